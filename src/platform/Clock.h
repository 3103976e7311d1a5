#pragma once

#include <QDateTime>

namespace kestrum {

// Seconds between 1970-01-01 and 2001-01-01 00:00:00 UTC, the reference date of stored dates.
inline constexpr double kReferenceDateOffset = 978307200.0;

inline double secondsSinceReference(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0 - kReferenceDateOffset;
}

inline QDateTime dateFromReferenceSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround((seconds + kReferenceDateOffset) * 1000.0)), Qt::UTC);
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
