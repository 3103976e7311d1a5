// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace kestrum {

// Seconds between 1970-01-01 and 2001-01-01 00:00:00 UTC, the reference date of stored dates.
inline constexpr double kReferenceDateOffset = 978307200.0;

inline double secondsSinceReference(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0 - kReferenceDateOffset;
}

// An invalid QDateTime for NaN and for values beyond what a date can hold.
inline QDateTime dateFromReferenceSeconds(double seconds)
{
    const double ms = std::round((seconds + kReferenceDateOffset) * 1000.0);
    // Converting a double outside the range of qint64 is undefined behaviour.
    if (!(std::fabs(ms) < 9.0e18))
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC);
}

// How far from the reference date a stored date may lie, in seconds: far beyond any real date,
// and well inside the milliseconds a QDateTime holds.
inline constexpr double kLargestReferenceSeconds = 1e15;

// Always a valid date: beyond kLargestReferenceSeconds either way the limit itself. NaN names no
// moment at all and gives the distant past, where a list newest first puts it last, as SQLite
// orders the NULL it keeps for NaN.
inline QDateTime clampedDateFromReferenceSeconds(double seconds)
{
    if (std::isnan(seconds))
        return dateFromReferenceSeconds(-kLargestReferenceSeconds);
    return dateFromReferenceSeconds(std::clamp(seconds, -kLargestReferenceSeconds, kLargestReferenceSeconds));
}

// Wall-clock dates and monotonic uptime.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Seconds since an arbitrary fixed point; never goes backwards.
    virtual double uptime() const = 0;
};

} // namespace kestrum
