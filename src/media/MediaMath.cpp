// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MediaMath.h"

#include <algorithm>
#include <cmath>

namespace kestrum::MediaMath {

QString timestamp(double seconds)
{
    const double clamped = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 86'400'000.0) : 0.0;
    const qint64 n = qint64(std::trunc(clamped));
    return QStringLiteral("%1:%2").arg(n / 60).arg(n % 60, 2, 10, QLatin1Char('0'));
}

QString literal(const QString& text)
{
    QString out = text;
    // The backslash first, or the escapes added after it would be doubled.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    out.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

} // namespace kestrum::MediaMath
