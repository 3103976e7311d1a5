// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/GeonamesGeocoder.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <libintl.h>
#include <numeric>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <geonames.h>
#pragma pop_macro("signals")

namespace kestrum {

namespace {

constexpr double kRadians = M_PI / 180.0;
constexpr double kEarthRadiusKm = 6371.0;

std::optional<QString> text(const gchar* value)
{
    if (!value || !*value)
        return std::nullopt;
    return QString::fromUtf8(value);
}

// The words of a name, case-folded: what a search text's words must begin.
void addWords(const QString& name, std::vector<QString>& words)
{
    const QString folded = name.toCaseFolded();
    qsizetype start = -1;
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        const bool letter = i < folded.size() && folded[i].isLetterOrNumber();
        if (letter && start < 0)
            start = i;
        if (!letter && start >= 0) {
            words.push_back(folded.mid(start, i - start));
            start = -1;
        }
    }
}

} // namespace

// The city list read once: names in the process's language, their words in that language and in
// the list's own (English) names, so "Köln" and "Cologne" both find the city.
struct GeonamesGeocoder::Index {
    struct City {
        Placemark placemark;
        quint32 population = 0;
        double latitude = 0.0; // radians
        double longitude = 0.0;
        std::vector<QString> words;
    };
    std::vector<City> cities;

    Index()
    {
        const int n = std::max(geonames_get_n_cities(), 0);
        cities.resize(std::size_t(n));
        // Without its translations the library gives the list's own names; with them, the
        // process's language's. Only this domain's binding changes, and only for this read.
        const char* bound = bindtextdomain("geonames", nullptr);
        const std::string directory = bound ? bound : "";
        bindtextdomain("geonames", "/nonexistent/kestrum-untranslated");
        for (int i = 0; i < n; ++i)
            if (GeonamesCity* city = geonames_get_city(i)) {
                if (const auto name = text(geonames_city_get_name(city)))
                    addWords(*name, cities[std::size_t(i)].words);
                geonames_city_free(city);
            }
        bindtextdomain("geonames", directory.empty() ? nullptr : directory.c_str());
        for (int i = 0; i < n; ++i) {
            GeonamesCity* city = geonames_get_city(i);
            if (!city)
                continue;
            City& c = cities[std::size_t(i)];
            Placemark& p = c.placemark;
            p.location = GeoCoordinate{geonames_city_get_latitude(city), geonames_city_get_longitude(city)};
            p.locality = text(geonames_city_get_name(city));
            p.name = p.locality;
            p.administrativeArea = text(geonames_city_get_state(city));
            p.country = text(geonames_city_get_country(city));
            c.population = geonames_city_get_population(city);
            c.latitude = p.location->latitude * kRadians;
            c.longitude = p.location->longitude * kRadians;
            if (p.locality)
                addWords(*p.locality, c.words);
            geonames_city_free(city);
        }
    }
};

GeonamesGeocoder::GeonamesGeocoder(QueueFactory& queues, const QString& preferredLocale)
    : m_queue(queues.make(QStringLiteral("Kestrum.geocoder")))
{
    // libgeonames translates its names through gettext, which follows LANGUAGE. This happens
    // while the platform is assembled, before the queues run.
    const QString language = preferredLocale.section(QLatin1Char('_'), 0, 0);
    if (!language.isEmpty())
        qputenv("LANGUAGE", language.toUtf8());
}

GeonamesGeocoder::~GeonamesGeocoder()
{
    m_queue.reset(); // waits for the query that runs
}

const GeonamesGeocoder::Index& GeonamesGeocoder::index()
{
    if (!m_index)
        m_index = std::make_unique<Index>();
    return *m_index;
}

std::vector<Placemark> GeonamesGeocoder::search(const QString& address)
{
    std::vector<QString> query;
    addWords(address, query);
    if (query.empty())
        return {};
    const Index& idx = index();
    // Every word of the text begins a word of the name; the biggest towns first.
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < idx.cities.size(); ++i) {
        const auto& words = idx.cities[i].words;
        const bool all = std::all_of(query.begin(), query.end(), [&](const QString& q) {
            return std::any_of(words.begin(), words.end(), [&](const QString& w) { return w.startsWith(q); });
        });
        if (all)
            found.push_back(i);
    }
    const auto bigger = [&](std::size_t a, std::size_t b) {
        return idx.cities[a].population != idx.cities[b].population
            ? idx.cities[a].population > idx.cities[b].population
            : a < b;
    };
    const std::size_t keep = std::min(found.size(), kMaxResults);
    std::partial_sort(found.begin(), found.begin() + std::ptrdiff_t(keep), found.end(), bigger);
    std::vector<Placemark> placemarks;
    for (std::size_t k = 0; k < keep; ++k)
        placemarks.push_back(idx.cities[found[k]].placemark);
    return placemarks;
}

std::vector<Placemark> GeonamesGeocoder::nearest(GeoCoordinate location)
{
    if (!std::isfinite(location.latitude) || !std::isfinite(location.longitude))
        return {};
    const Index& idx = index();
    const double lat = location.latitude * kRadians, lon = location.longitude * kRadians;
    const double sinLat = std::sin(lat), cosLat = std::cos(lat);
    // The greatest cosine of the central angle is the nearest town.
    double best = -2.0;
    const Index::City* nearest = nullptr;
    for (const Index::City& c : idx.cities) {
        if (!c.placemark.location)
            continue;
        const double cosine
            = sinLat * std::sin(c.latitude) + cosLat * std::cos(c.latitude) * std::cos(lon - c.longitude);
        if (cosine > best) {
            best = cosine;
            nearest = &c;
        }
    }
    if (!nearest || std::acos(std::clamp(best, -1.0, 1.0)) * kEarthRadiusKm > kNearestLimitKm)
        return {};
    return {nearest->placemark};
}

void GeonamesGeocoder::answer(const WorkItemHandle& item, GeocodeDone done, std::vector<Placemark> placemarks)
{
    QMetaObject::invokeMethod(
        &m_context,
        [item, done = std::move(done), placemarks = std::move(placemarks)] {
            if (!item->isCancelled())
                done(placemarks, false);
        },
        Qt::QueuedConnection);
}

WorkItemHandle GeonamesGeocoder::geocode(const QString& address, const QString& /*locale*/, GeocodeDone done)
{
    auto item = std::make_shared<WorkItem>();
    // The handle is read on the main thread only, where the answer arrives.
    m_queue->async(
        [this, item, address, done = std::move(done)]() mutable { answer(item, std::move(done), search(address)); });
    return item;
}

WorkItemHandle GeonamesGeocoder::reverseGeocode(GeoCoordinate location, const QString& /*locale*/, GeocodeDone done)
{
    auto item = std::make_shared<WorkItem>();
    m_queue->async(
        [this, item, location, done = std::move(done)]() mutable { answer(item, std::move(done), nearest(location)); });
    return item;
}

} // namespace kestrum
