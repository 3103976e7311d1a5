// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/WeatherForecast.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace kestrum {

namespace {

constexpr qint64 kStaleMs = 5400 * 1000;

int digits(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + int(c - u'0');
    }
    return value;
}

bool decodeStep(const QJsonValue& value, METForecast::Step& step)
{
    if (!value.isObject())
        return false;
    const QJsonObject o = value.toObject();
    const QJsonValue time = o.value(QLatin1String("time"));
    if (!time.isString())
        return false;
    const auto ms = METForecast::parseTime(time.toString());
    if (!ms)
        return false;
    step.timeMs = *ms;

    const QJsonValue data = o.value(QLatin1String("data"));
    if (!data.isObject())
        return false;
    const QJsonObject d = data.toObject();
    const QJsonValue instant = d.value(QLatin1String("instant"));
    if (!instant.isObject())
        return false;
    const QJsonValue details = instant.toObject().value(QLatin1String("details"));
    if (!details.isObject())
        return false;
    const QJsonValue temperature = details.toObject().value(QLatin1String("air_temperature"));
    // A number too large for a double reads as infinite here; the platform decoder refuses it.
    if (!temperature.isDouble() || !std::isfinite(temperature.toDouble()))
        return false;
    step.airTemperature = temperature.toDouble();

    const QJsonValue next = d.value(QLatin1String("next_1_hours"));
    if (next.isUndefined() || next.isNull())
        return true;
    if (!next.isObject())
        return false;
    const QJsonValue summary = next.toObject().value(QLatin1String("summary"));
    if (!summary.isObject())
        return false;
    const QJsonValue code = summary.toObject().value(QLatin1String("symbol_code"));
    if (!code.isString())
        return false;
    step.symbolCode = code.toString();
    return true;
}

} // namespace

std::optional<qint64> METForecast::parseTime(QStringView text)
{
    if (text.size() != 20 && text.size() != 25)
        return std::nullopt;
    const auto at = [&](qsizetype i, char16_t c) { return text[i].unicode() == c; };
    if (!at(4, u'-') || !at(7, u'-') || !at(10, u'T') || !at(13, u':') || !at(16, u':'))
        return std::nullopt;
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    int offsetSeconds = 0;
    if (text.size() == 20) {
        if (!at(19, u'Z'))
            return std::nullopt;
    } else {
        const bool plus = at(19, u'+');
        if ((!plus && !at(19, u'-')) || !at(22, u':'))
            return std::nullopt;
        const int oh = digits(text, 20, 2), om = digits(text, 23, 2);
        if (oh < 0 || om < 0 || oh > 23 || om > 59)
            return std::nullopt;
        offsetSeconds = (plus ? 1 : -1) * (oh * 3600 + om * 60);
    }
    const QDate date(year, month, day);
    const QTime clock(hour, minute, second);
    if (!date.isValid() || !clock.isValid())
        return std::nullopt;
    const QDateTime utc(date, clock, Qt::UTC);
    return utc.toMSecsSinceEpoch() - qint64(offsetSeconds) * 1000;
}

std::optional<METForecast> METForecast::decode(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue properties = doc.object().value(QLatin1String("properties"));
    if (!properties.isObject())
        return std::nullopt;
    const QJsonValue series = properties.toObject().value(QLatin1String("timeseries"));
    if (!series.isArray())
        return std::nullopt;
    const QJsonArray steps = series.toArray();
    METForecast forecast;
    forecast.timeseries.reserve(std::size_t(steps.size()));
    for (const QJsonValue& value : steps) {
        Step step;
        if (!decodeStep(value, step))
            return std::nullopt;
        forecast.timeseries.push_back(std::move(step));
    }
    return forecast;
}

std::optional<WeatherResponse::Current> METForecast::current(const QDateTime& date) const
{
    const qint64 now = date.toMSecsSinceEpoch();
    const Step* chosen = nullptr;
    for (const Step& step : timeseries)
        if (step.timeMs <= now && (!chosen || step.timeMs > chosen->timeMs))
            chosen = &step;
    if (!chosen || now - chosen->timeMs >= kStaleMs)
        return std::nullopt;
    if (!std::isfinite(chosen->airTemperature) || !chosen->symbolCode)
        return std::nullopt;
    const WeatherCode::Mapped mapped = WeatherCode::fromSymbol(*chosen->symbolCode);
    return WeatherResponse::Current{chosen->airTemperature, mapped.code, mapped.isDay};
}

namespace WeatherCode {

Mapped fromSymbol(QStringView symbolCode)
{
    const qsizetype underscore = symbolCode.indexOf(u'_');
    const QStringView base = underscore < 0 ? symbolCode : symbolCode.left(underscore);
    const int isDay = symbolCode.endsWith(u"_night") ? 0 : 1;
    const auto has = [&](const char16_t* part) { return base.contains(QStringView(part)); };
    int code = -1;
    if (has(u"thunder"))
        code = 95;
    else if (has(u"snow") || has(u"sleet"))
        code = 71;
    else if (has(u"rain"))
        code = has(u"showers") ? 80 : 61;
    else if (base == u"clearsky")
        code = 0;
    else if (base == u"fair")
        code = 1;
    else if (base == u"partlycloudy")
        code = 2;
    else if (base == u"cloudy")
        code = 3;
    else if (base == u"fog")
        code = 45;
    return {code, isDay};
}

QString description(int code)
{
    if (code == 0)
        return QStringLiteral("Klar");
    if (code == 1 || code == 2)
        return QStringLiteral("Heiter bis wolkig");
    if (code == 3)
        return QStringLiteral("Bewölkt");
    if (code == 45 || code == 48)
        return QStringLiteral("Nebel");
    if (code >= 51 && code <= 57)
        return QStringLiteral("Nieselregen");
    if (code >= 61 && code <= 67)
        return QStringLiteral("Regen");
    if (code >= 71 && code <= 77)
        return QStringLiteral("Schnee");
    if (code >= 80 && code <= 82)
        return QStringLiteral("Regenschauer");
    if (code == 85 || code == 86)
        return QStringLiteral("Schneeschauer");
    if (code >= 95 && code <= 99)
        return QStringLiteral("Gewitter");
    return QStringLiteral("Wetter");
}

QString symbol(int code, bool day)
{
    if (code == 0)
        return day ? QStringLiteral("sun.max.fill") : QStringLiteral("moon.stars.fill");
    if (code == 1 || code == 2)
        return day ? QStringLiteral("cloud.sun.fill") : QStringLiteral("cloud.moon.fill");
    if (code == 3)
        return QStringLiteral("cloud.fill");
    if (code == 45 || code == 48)
        return QStringLiteral("cloud.fog.fill");
    if ((code >= 51 && code <= 67) || (code >= 80 && code <= 82))
        return QStringLiteral("cloud.rain.fill");
    if ((code >= 71 && code <= 77) || code == 85 || code == 86)
        return QStringLiteral("cloud.snow.fill");
    if (code >= 95 && code <= 99)
        return QStringLiteral("cloud.bolt.rain.fill");
    return QStringLiteral("cloud");
}

} // namespace WeatherCode

} // namespace kestrum
