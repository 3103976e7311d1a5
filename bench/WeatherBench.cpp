// SPDX-License-Identifier: GPL-3.0-or-later
// The weather: decoding a full ten-day compact forecast and choosing the current hour (goal
// 2 ms), and one city search as it would run per keystroke over the offline city list (goal
// 20 ms).
#include "platform/linux/GeonamesGeocoder.h"
#include "platform/linux/ThreadQueueFactory.h"
#include "weather/WeatherForecast.h"

#include "main/BenchMain.h"
#include "support/ForecastSamples.h"

#include <benchmark/benchmark.h>

using namespace kestrum;

namespace {

// The service's shape: hourly for the first 60 hours, then every six hours to ten days, about
// 90 steps, each with the service's full set of details.
QByteArray tenDays(const QDateTime& start)
{
    std::vector<test::SampleStep> steps;
    for (int h = 0; h < 60; ++h)
        steps.push_back({test::isoTime(start.addSecs(3600 * h)), 4.0 + h % 7, QStringLiteral("partlycloudy_day")});
    for (int h = 60; h <= 240; h += 6)
        steps.push_back({test::isoTime(start.addSecs(3600 * h)), 3.0, std::nullopt});
    return test::forecastBody(steps);
}

void BM_DecodeTenDaysAndChooseTheCurrentHour(benchmark::State& state)
{
    const QDateTime start(QDate(2026, 9, 20), QTime(0, 0), Qt::UTC);
    const QByteArray body = tenDays(start);
    const QDateTime now = start.addSecs(30 * 3600 + 1200);
    std::size_t steps = 0;
    for (auto _ : state) {
        const auto forecast = METForecast::decode(body);
        if (!forecast || !forecast->current(now)) {
            state.SkipWithError("no current hour");
            return;
        }
        steps = forecast->timeseries.size();
        benchmark::DoNotOptimize(forecast);
    }
    state.counters["steps"] = double(steps);
    state.counters["bytes"] = double(body.size());
}
BENCHMARK(BM_DecodeTenDaysAndChooseTheCurrentHour)->Unit(benchmark::kMillisecond);

void BM_CitySearchPerKeystroke(benchmark::State& state)
{
    // The texts a user types on the way to "Köln": each prefix is one search.
    const QStringList prefixes = {QStringLiteral("Kö"), QStringLiteral("Köl"), QStringLiteral("Köln"),
        QStringLiteral("Be"), QStringLiteral("Ber"), QStringLiteral("Berl")};
    ThreadQueueFactory queues;
    GeonamesGeocoder geocoder(queues);
    geocoder.search(QStringLiteral("warm up")); // reads the city list once
    qsizetype i = 0;
    std::size_t found = 0;
    for (auto _ : state)
        found = geocoder.search(prefixes[i++ % prefixes.size()]).size();
    state.counters["results"] = double(found);
}
BENCHMARK(BM_CitySearchPerKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

const kestrum::bench::Register program([](kestrum::bench::Program& p) { p.app = kestrum::bench::App::core; });
