// SPDX-License-Identifier: GPL-3.0-or-later
// The forecast service's document, and the cached copy of it.

#include "FuzzSupport.h"

#include "weather/WeatherForecast.h"
#include "weather/WeatherHTTP.h"

#include <QDateTime>

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = fuzz::bytes(data, size);
    if (const auto forecast = METForecast::decode(body)) {
        const QDateTime at = forecast->timeseries.empty()
            ? QDateTime::currentDateTimeUtc()
            : QDateTime::fromMSecsSinceEpoch(forecast->timeseries.front().timeMs, Qt::UTC).addSecs(60);
        forecast->current(at);
    }
    WeatherCache cache;
    cache.data = body;
    cache.current(QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC));
    return 0;
}
