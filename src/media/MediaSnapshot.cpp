#include "media/MediaSnapshot.h"

#include <algorithm>
#include <cmath>

namespace kestrum {

double MediaSnapshot::elapsed(const QDateTime& date) const
{
    double p = position;
    if (playing)
        p += std::max(0.0, double(receivedAt.msecsTo(date)) / 1000.0);
    if (!std::isfinite(p))
        return 0.0;
    if (!(duration > 0.0))
        return 0.0;
    return std::clamp(p, 0.0, duration);
}

QString MediaMath::timestamp(double seconds)
{
    const double s = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 86400000.0) : 0.0;
    const auto n = qint64(s);
    return QString::number(n / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(n % 60, 2, 10, QLatin1Char('0'));
}

} // namespace kestrum
