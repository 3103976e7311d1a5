// SPDX-License-Identifier: GPL-3.0-or-later
#include "selftest/SubsystemChecks.h"

#include "capture/CaptureKind.h"
#include "core/CommandAccess.h"
#include "core/NotchGeometry.h"
#include "media/MediaSnapshot.h"
#include "media/TrackChangePolicy.h"
#include "media/TrackToastSettings.h"
#include "menubar/MenuBarApps.h"
#include "menubar/MenuNoticePolicy.h"
#include "selftest/SelfTestSupport.h"
#include "setup/OnboardingState.h"
#include "weather/WeatherForecast.h"
#include "weather/WeatherHTTP.h"
#include "weather/WeatherStore.h"

#include <QDateTime>
#include <QSet>

#include <optional>

namespace kestrum::selftest {

namespace {

// A compact forecast of two hours: a snowy night hour, then a clear day hour.
const QByteArray kSampleForecast
    = R"({"properties":{"timeseries":[)"
      R"({"time":"2026-09-20T01:00:00Z","data":{"instant":{"details":)"
      R"({"air_temperature":-2.3}},"next_1_hours":{"summary":{"symbol_code":"snow_night"}}}},)"
      R"({"time":"2026-09-20T02:00:00Z","data":{"instant":{"details":)"
      R"({"air_temperature":4}},"next_1_hours":{"summary":{"symbol_code":"clearsky_day"}}}})"
      R"(]}})";

const QString kLastModified = QStringLiteral("Sun, 20 Sep 2026 01:00:00 GMT");

// Half an hour after the first forecast step.
QDateTime sampleNow()
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-09-20T01:30:00Z"), Qt::ISODate);
    expect(now.isValid(), "the sample time parses");
    return now;
}

METForecast sampleForecast()
{
    const auto forecast = METForecast::decode(kSampleForecast);
    expect(forecast.has_value(), "the sample forecast decodes");
    return *forecast;
}

WeatherCache sampleCache(const QDateTime& now)
{
    return WeatherCache{QStringLiteral("52.52,13.40"), kSampleForecast, now.addSecs(600), kLastModified, now};
}

HttpResponse response(int status, const char* header, const char* value)
{
    return HttpResponse{status, {qMakePair(QByteArray(header), QByteArray(value))}, {}, false};
}

std::optional<QByteArray> header(const HttpRequest& request, const QByteArray& name)
{
    for (const auto& [key, value] : request.headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

// An icon of a tray app under a domain kept for examples.
const QString kSampleEntry = QStringLiteral("org.example.tray:item-0");

} // namespace

void checkForecastHour()
{
    const METForecast forecast = sampleForecast();
    const QDateTime now = sampleNow();
    const auto current = forecast.current(now);
    expect(current.has_value(), "the current hour is chosen");
    expect(current->temperature_2m == -2.3, "the current hour's temperature");
    expect(WeatherCode::description(current->weather_code) == QStringLiteral("Schnee"), "snow is worded");
    expect(current->is_day == 0, "a night symbol makes a night hour");
    expect(!forecast.current(now.addSecs(-7200)).has_value(), "a forecast that lies ahead gives no current hour");
    expect(!forecast.current(now.addSecs(14400)).has_value(), "a stale forecast gives no current hour");
    const auto later = forecast.current(now.addSecs(3600));
    expect(later.has_value() && later->weather_code == 0, "an hour later the clear hour is current");
}

void checkWeatherExchange()
{
    const QDateTime now = sampleNow();
    const auto encoded = sampleCache(now).encode();
    expect(encoded.has_value(), "the weather record encodes");
    const auto decoded = WeatherCache::decode(*encoded);
    expect(decoded.has_value(), "the weather record decodes");
    const auto cached = decoded->current(now);
    expect(cached.has_value() && cached->temperature_2m == -2.3, "the stored record gives the current hour");

    // The endpoint the program is configured with; only its path and query are fixed.
    const WeatherService service = WeatherService::fromEnvironment();
    const HttpRequest near = WeatherHTTP::request(52.52001, 13.40001, *decoded, service);
    expect(near.url.toString()
            == service.base.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString()
                + QStringLiteral("/weatherapi/locationforecast/2.0/compact?lat=52.52&lon=13.40"),
        "the forecast request names the place with two decimals");
    const auto agent = header(near, "User-Agent");
    expect(agent.has_value() && agent->startsWith("Kestrum/"), "the request names the program");
    expect(header(near, "If-Modified-Since") == kLastModified.toUtf8(), "a cached place is asked conditionally");
    const HttpRequest other = WeatherHTTP::request(48.14, 11.58, *decoded, service);
    expect(!header(other, "If-Modified-Since").has_value(), "another place is asked unconditionally");
    expect(other.url.isValid(), "the request has an address");

    expect(WeatherHTTP::retryDate(response(429, "Retry-After", "7200"), now) == now.addSecs(7200),
        "a long pause asked for after too many requests is kept");
    expect(WeatherHTTP::expiry(response(200, "Expires", "Sun, 20 Sep 2026 03:00:00 GMT"), now) == now.addSecs(5400),
        "the answer's expiry date");
    expect(
        WeatherHTTP::retryDate(response(503, "Retry-After", "Sun, 20 Sep 2026 03:00:00 GMT"), now) == now.addSecs(5400),
        "a pause given as a date");
}

void checkCaptureArguments()
{
    const QString path = QStringLiteral("/tmp/Spaces and 'quotes'/test.mov");
    const QUrl destination = QUrl::fromLocalFile(path);
    const QStringList video = capture::arguments(CaptureKind::video, destination);
    expect(!video.isEmpty() && video.last() == path, "the recording's path is its last argument, unchanged");
    expect(video.contains(QStringLiteral("video")), "a recording asks for video");
    expect(!video.contains(QStringLiteral("-v")), "a recording is not verbose");
    const QStringList screenshot = capture::arguments(CaptureKind::screenshot, destination);
    expect(!screenshot.contains(QStringLiteral("-v")), "a screenshot is not verbose");
}

void checkWeatherSwitchOff(const std::shared_ptr<Defaults>& suite, const Platform& platform)
{
    WeatherStore store(suite, platform, false);
    expect(!store.place() && !store.automatic() && !store.current(), "the weather starts without a place");
    const auto encoded = sampleCache(sampleNow()).encode();
    expect(encoded.has_value(), "the weather record encodes");
    suite->setData(kWeatherCacheKey, *encoded);
    store.disable();
    expect(!suite->data(kWeatherPlaceKey) && !suite->data(kWeatherCacheKey),
        "switching the weather off forgets the place and the record");
}

std::unique_ptr<MenuBarApps> checkMenuBarChoices(const std::shared_ptr<Defaults>& suite, const Platform& platform)
{
    auto first = std::make_unique<MenuBarApps>(suite, platform.menuExtras, platform.scheduler, platform.queues);
    expect(!first->enabled() && first->selected().isEmpty() && first->entries().isEmpty() && !first->hidden(),
        "the menu bar integration starts off, with nothing chosen");
    first->setSelected(kSampleEntry, true);
    MenuBarApps second(suite, platform.menuExtras, platform.scheduler, platform.queues);
    expect(second.selected() == QSet<QString>{kSampleEntry} && !second.enabled(), "a chosen icon is remembered");
    second.setSelected(kSampleEntry, false);
    expect(second.selected().isEmpty(), "an icon can be unchosen");
    return first;
}

void checkWingGeometry()
{
    const QRectF display(1440, 100, 1512, 982);
    for (const double h : {24.0, 32.0, 37.0}) {
        const QRectF notch(2100, topEdge(display) - h, 184, h);
        const auto wing = wingFrame(display, notch);
        expect(wing.has_value(), "the wing fits beside the notch");
        expect(wing->x() == 1872 && wing->width() == 230, "the wing's width and place");
        expect(wing->height() == notch.height() && wing->y() == notch.y() && topEdge(*wing) == topEdge(notch),
            "the wing is exactly as high as the closed notch");
        expect(rightEdge(*wing) == notch.x() + 2, "the wing reaches 2 points under the notch");
        expect(wing->x() >= display.x(), "the wing stays on the display");
    }
}

void checkMenuNotices(MenuBarApps& first, const std::shared_ptr<Defaults>& suite, const Platform& platform)
{
    expect(isSystemMenuTitle(QStringLiteral("Apple")) && isSystemMenuTitle(QString(QChar(0xF8FF))),
        "the system menu is skipped");
    expect(!isSystemMenuTitle(QStringLiteral("Safari")) && !isSystemMenuTitle(QStringLiteral("Finder")),
        "application menus are read");

    expect(!first.notificationsEnabled() && first.notificationSelection().isEmpty(), "notices start off");
    first.setNotifications(kSampleEntry, true);
    MenuBarApps third(suite, platform.menuExtras, platform.scheduler, platform.queues);
    expect(third.notificationSelection() == QSet<QString>{kSampleEntry}, "a watched icon is remembered");

    const struct {
        const char* label;
        std::optional<qint64> count;
    } counts[] = {
        {"Battery 90%", std::nullopt},
        {"Spotify 3:42", std::nullopt},
        {"3 neue Nachrichten", 3},
        {"Unread messages: 4", 4},
    };
    for (const auto& row : counts)
        expect(MenuNoticePolicy::count(QString::fromUtf8(row.label)) == row.count, row.label);

    const QString key = QStringLiteral("app");
    const struct {
        const char* label;
        std::optional<qint64> notice;
        bool renew = false;
    } readings[] = {
        {"2 unread messages", std::nullopt},
        {"2 unread messages", std::nullopt},
        {"3 unread messages", 3},
        {"0 unread messages", std::nullopt},
        {"1 unread message", 1},
        {"App", std::nullopt},
        {"4 unread messages", std::nullopt},
        {"5 unread messages", std::nullopt, true},
    };
    MenuNoticePolicy policy;
    for (const auto& row : readings) {
        if (row.renew)
            policy = MenuNoticePolicy{};
        expect(policy.observe(key, QString::fromUtf8(row.label)) == row.notice, row.label);
        if (QString::fromUtf8(row.label) == QStringLiteral("App"))
            expect(!policy.counts.contains(key), "a label without a counter forgets the baseline");
    }
}

void checkTrackToast(const std::shared_ptr<Defaults>& suite)
{
    {
        TrackToastSettings first(suite);
        expect(first.enabled() && first.duration() == 3.0, "the toast's defaults");
        first.setEnabled(false);
        first.setDuration(5.0);
    }
    TrackToastSettings second(suite);
    expect(!second.enabled() && second.duration() == 5.0, "the toast's settings are stored");

    MediaSnapshot sample;
    sample.title = QStringLiteral("A");
    sample.artist = QStringLiteral("Test");
    sample.app = QStringLiteral("Spotify");
    sample.trackID = QStringLiteral("a");
    sample.playing = true;
    sample.duration = 120;
    sample.position = 0;
    sample.receivedAt = QDateTime::currentDateTimeUtc();

    const auto with = [](MediaSnapshot s, auto change) {
        change(s);
        return s;
    };
    const MediaSnapshot seeked = with(sample, [](MediaSnapshot& s) { s.position = 30; });
    const MediaSnapshot paused = with(seeked, [](MediaSnapshot& s) { s.playing = false; });
    const MediaSnapshot resumed = with(paused, [](MediaSnapshot& s) { s.playing = true; });
    const MediaSnapshot next = with(resumed, [](MediaSnapshot& s) { s.trackID = QStringLiteral("b"); });
    const MediaSnapshot music = with(next, [](MediaSnapshot& s) { s.app = QStringLiteral("Music"); });
    const MediaSnapshot pausedNew = with(music, [](MediaSnapshot& s) {
        s.playing = false;
        s.trackID = QStringLiteral("c");
    });
    const struct {
        const char* what;
        std::optional<MediaSnapshot> snapshot;
        std::optional<QString> toast;
    } rows[] = {
        {"the track at start-up is no change", sample, std::nullopt},
        {"a seek is no change", seeked, std::nullopt},
        {"a pause is no change", paused, std::nullopt},
        {"resuming is no change", resumed, std::nullopt},
        {"another track is a change", next, QStringLiteral("Spotify:b")},
        {"a player gone away is no change", std::nullopt, std::nullopt},
        {"the same track back is no change", next, std::nullopt},
        {"another player's track is a change", music, QStringLiteral("Music:b")},
        {"a new track that is paused is no change", pausedNew, std::nullopt},
    };
    TrackChangePolicy policy;
    for (const auto& row : rows)
        expect(policy.changed(row.snapshot) == row.toast, row.what);
}

void checkOnboarding(const std::shared_ptr<Defaults>& suite)
{
    {
        OnboardingState first(suite);
        expect(!first.completed() && first.step() == 0, "the setup starts at its first step");
        first.setStep(3);
    }
    {
        OnboardingState second(suite);
        expect(!second.completed() && second.step() == 3, "an interrupted setup resumes where it stopped");
        second.setStep(OnboardingState::kLastStep + 1);
        expect(second.step() == 5, "the setup ends at its last step");
        second.finish();
    }
    OnboardingState third(suite);
    expect(third.completed() && third.step() == 0, "a completed setup stays completed");
}

} // namespace kestrum::selftest
