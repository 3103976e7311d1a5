// SPDX-License-Identifier: GPL-3.0-or-later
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

} // namespace kestrum
