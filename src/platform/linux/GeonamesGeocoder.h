// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geocoder.h"
#include "platform/SerialQueue.h"

#include <QObject>

#include <memory>
#include <vector>

namespace kestrum {

// Offline geocoding over the city list that libgeonames carries (about 24,000 towns of some
// 15,000 people and more). A search finds the towns whose names have words beginning with each
// word of the text, in the process's language or in the list's own English, biggest towns first;
// the name of a position is that of the nearest town within kNearestLimitKm. Names come in the
// process's language, which the constructor sets to the preferred locale's: the library takes its
// translations from gettext. The list is read into memory on first use (the library's own query
// takes some 100 ms each); queries run one at a time on a queue of their own.
class GeonamesGeocoder final : public Geocoder {
public:
    static constexpr std::size_t kMaxResults = 10;
    static constexpr double kNearestLimitKm = 100.0;

    GeonamesGeocoder(QueueFactory& queues, const QString& preferredLocale = QStringLiteral("de_DE"));
    ~GeonamesGeocoder() override;

    WorkItemHandle geocode(const QString& address, const QString& locale, GeocodeDone done) override;
    WorkItemHandle reverseGeocode(GeoCoordinate location, const QString& locale, GeocodeDone done) override;

    // The same lookups, synchronously on the calling thread (the queue's, or a benchmark's while
    // the queue is idle).
    std::vector<Placemark> search(const QString& address);
    std::vector<Placemark> nearest(GeoCoordinate location);

private:
    struct Index;
    const Index& index();
    void answer(const WorkItemHandle& item, GeocodeDone done, std::vector<Placemark> placemarks);

    QObject m_context; // answers are delivered through it, on the main thread
    std::unique_ptr<Index> m_index; // touched only on the queue
    std::unique_ptr<SerialQueue> m_queue;
};

} // namespace kestrum
