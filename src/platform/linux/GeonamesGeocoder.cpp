#include "platform/linux/GeonamesGeocoder.h"

#include <QMetaObject>

#include <cmath>
#include <limits>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <geonames.h>
#pragma pop_macro("signals")

namespace kestrum {

struct GeonamesGeocoder::Index {
    std::vector<double> latitude; // radians
    std::vector<double> longitude;
};

namespace {

std::optional<QString> text(const gchar* value)
{
    if (!value || !*value)
        return std::nullopt;
    return QString::fromUtf8(value);
}

Placemark placemark(int index)
{
    GeonamesCity* city = geonames_get_city(index);
    Placemark p;
    if (!city)
        return p;
    p.location = GeoCoordinate{geonames_city_get_latitude(city), geonames_city_get_longitude(city)};
    p.locality = text(geonames_city_get_name(city));
    p.name = p.locality;
    p.administrativeArea = text(geonames_city_get_state(city));
    p.country = text(geonames_city_get_country(city));
    geonames_city_free(city);
    return p;
}

constexpr double kRadians = M_PI / 180.0;
constexpr double kEarthRadiusKm = 6371.0;

} // namespace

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

std::vector<Placemark> GeonamesGeocoder::search(const QString& address, bool* error)
{
    guint length = 0;
    GError* failure = nullptr;
    const QByteArray query = address.toUtf8();
    gint* indices = geonames_query_cities_sync(query.constData(), GEONAMES_QUERY_DEFAULT, &length, nullptr, &failure);
    if (error)
        *error = failure != nullptr;
    if (failure)
        g_error_free(failure);
    std::vector<Placemark> placemarks;
    for (guint i = 0; indices && i < length && placemarks.size() < kMaxResults; ++i)
        placemarks.push_back(placemark(indices[i]));
    g_free(indices);
    return placemarks;
}

std::vector<Placemark> GeonamesGeocoder::nearest(GeoCoordinate location)
{
    if (!m_index) {
        m_index = std::make_unique<Index>();
        const int n = geonames_get_n_cities();
        m_index->latitude.reserve(std::size_t(std::max(n, 0)));
        m_index->longitude.reserve(std::size_t(std::max(n, 0)));
        for (int i = 0; i < n; ++i) {
            GeonamesCity* city = geonames_get_city(i);
            m_index->latitude.push_back(city ? geonames_city_get_latitude(city) * kRadians : 1e9);
            m_index->longitude.push_back(city ? geonames_city_get_longitude(city) * kRadians : 1e9);
            if (city)
                geonames_city_free(city);
        }
    }
    if (!std::isfinite(location.latitude) || !std::isfinite(location.longitude))
        return {};
    const double lat = location.latitude * kRadians, lon = location.longitude * kRadians;
    const double sinLat = std::sin(lat), cosLat = std::cos(lat);
    // The greatest cosine of the central angle is the nearest town.
    double best = -2.0;
    int bestIndex = -1;
    for (std::size_t i = 0; i < m_index->latitude.size(); ++i) {
        const double c = sinLat * std::sin(m_index->latitude[i])
            + cosLat * std::cos(m_index->latitude[i]) * std::cos(lon - m_index->longitude[i]);
        if (c > best) {
            best = c;
            bestIndex = int(i);
        }
    }
    if (bestIndex < 0 || std::acos(std::clamp(best, -1.0, 1.0)) * kEarthRadiusKm > kNearestLimitKm)
        return {};
    return {placemark(bestIndex)};
}

void GeonamesGeocoder::answer(
    const WorkItemHandle& item, GeocodeDone done, std::vector<Placemark> placemarks, bool error)
{
    QMetaObject::invokeMethod(
        &m_context,
        [item, done = std::move(done), placemarks = std::move(placemarks), error] {
            if (!item->isCancelled())
                done(placemarks, error);
        },
        Qt::QueuedConnection);
}

WorkItemHandle GeonamesGeocoder::geocode(const QString& address, const QString& /*locale*/, GeocodeDone done)
{
    auto item = std::make_shared<WorkItem>();
    // The handle is read on the main thread only, where the answer arrives.
    m_queue->async([this, item, address, done = std::move(done)]() mutable {
        bool error = false;
        auto placemarks = search(address, &error);
        answer(item, std::move(done), std::move(placemarks), error);
    });
    return item;
}

WorkItemHandle GeonamesGeocoder::reverseGeocode(GeoCoordinate location, const QString& /*locale*/, GeocodeDone done)
{
    auto item = std::make_shared<WorkItem>();
    m_queue->async([this, item, location, done = std::move(done)]() mutable {
        answer(item, std::move(done), nearest(location), false);
    });
    return item;
}

} // namespace kestrum
