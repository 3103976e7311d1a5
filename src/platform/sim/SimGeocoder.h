// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geocoder.h"

#include <deque>

namespace kestrum {

// Keeps every request until the test answers it, in any order.
class SimGeocoder final : public Geocoder {
public:
    struct Request {
        bool reverse = false;
        QString address;
        GeoCoordinate location;
        QString locale;
        GeocodeDone done;
        WorkItemHandle item;
    };

    WorkItemHandle geocode(const QString& address, const QString& locale, GeocodeDone done) override
    {
        auto item = std::make_shared<WorkItem>();
        requests.push_back(Request{false, address, {}, locale, std::move(done), item});
        return item;
    }
    WorkItemHandle reverseGeocode(GeoCoordinate location, const QString& locale, GeocodeDone done) override
    {
        auto item = std::make_shared<WorkItem>();
        requests.push_back(Request{true, {}, location, locale, std::move(done), item});
        return item;
    }

    // Answers the request at `index` and removes it; a cancelled one is removed unanswered.
    // False when there is no such request.
    bool answer(std::size_t index, const std::vector<Placemark>& placemarks, bool error = false)
    {
        if (index >= requests.size())
            return false;
        Request r = std::move(requests[index]);
        requests.erase(requests.begin() + std::ptrdiff_t(index));
        if (!r.item->isCancelled())
            r.done(placemarks, error);
        return true;
    }

    std::deque<Request> requests;
};

} // namespace kestrum
