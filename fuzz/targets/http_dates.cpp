// SPDX-License-Identifier: GPL-3.0-or-later
// HTTP dates and the headers that set the forecast's expiry and back-off: the input's lines are
// a status, then "Name: value" headers.

#include "FuzzSupport.h"

#include "weather/WeatherHTTP.h"

#include <QDateTime>

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QList<QByteArray> lines = input.split('\n');
    WeatherHTTP::date(QString::fromUtf8(lines.first()));

    HttpResponse response;
    bool ok = false;
    const int status = lines.first().trimmed().toInt(&ok);
    if (ok)
        response.status = status;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            response.headers.append({lines[i].left(colon), lines[i].mid(colon + 1).trimmed()});
    }
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);
    WeatherHTTP::expiry(response, now);
    const QDateTime retry = WeatherHTTP::retryDate(response, now);
    if (retry.isValid() && retry > now.addSecs(WeatherHTTP::kLongestBackOffSeconds))
        qFatal("a back-off past the longest one allowed");
    WeatherHTTP::retryDate(std::nullopt, now);
    return 0;
}
