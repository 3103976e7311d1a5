// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FocusTimer.h"

#include <algorithm>
#include <cmath>

namespace kestrum {

namespace {

const QString kSavedDuration = QStringLiteral("focus.savedDuration");
const QString kSavedSeconds = QStringLiteral("focus.savedSeconds");
const QString kSavedDeadline = QStringLiteral("focus.savedDeadline");

// Whole seconds from now to `date`, rounded up, never below 0.
qint64 secondsUntil(const QDateTime& now, const QDateTime& date)
{
    const double s = std::ceil(double(now.msecsTo(date)) / 1000.0);
    return s > 0.0 ? qint64(s) : 0;
}

} // namespace

FocusTimer::FocusTimer(Defaults& defaults, const Clock& clock)
    : m_defaults(defaults)
    , m_clock(clock)
{
}

void FocusTimer::restore(qint64 focusMinutes)
{
    const QDateTime now = m_clock.now();
    // A stored length outside what the settings offer would overflow once multiplied.
    const qint64 minutes = std::clamp<qint64>(focusMinutes, 1, 120);
    m_duration = minutes * 60;
    m_seconds = m_duration;

    if (auto resume = m_defaults.date(kResumeDeadline); resume && *resume > now) {
        m_duration = std::max<qint64>(m_defaults.integer(kResumeDuration), 60);
        m_deadline = *resume;
        m_seconds = secondsUntil(now, *resume);
        m_running = true;
    }
    if (m_defaults.contains(kSavedDuration)) {
        m_duration = std::max<qint64>(m_defaults.integer(kSavedDuration), 60);
        m_seconds = std::max<qint64>(m_defaults.integer(kSavedSeconds), 0);
        m_deadline = m_defaults.date(kSavedDeadline);
        if (m_deadline) {
            m_seconds = secondsUntil(now, *m_deadline);
            m_running = m_seconds > 0;
            if (!m_running)
                m_deadline.reset();
        } else {
            // The saved state is a paused timer: a countdown without a deadline would never move.
            m_running = false;
        }
    }
    Q_EMIT durationChanged();
    Q_EMIT secondsChanged();
    Q_EMIT runningChanged();
}

bool FocusTimer::advance()
{
    if (!m_running || !m_deadline)
        return false;
    setSeconds(secondsUntil(m_clock.now(), *m_deadline));
    if (m_seconds != 0)
        return false;
    setRunning(false);
    m_deadline.reset();
    persist();
    return true;
}

void FocusTimer::setDuration(qint64 minutes)
{
    const qint64 m = std::clamp<qint64>(minutes, 1, 120);
    m_duration = m * 60;
    Q_EMIT durationChanged();
    setSeconds(m_duration);
    setRunning(false);
    m_deadline.reset();
    persist();
}

void FocusTimer::toggle()
{
    const QDateTime now = m_clock.now();
    if (m_running) {
        setSeconds(m_deadline ? secondsUntil(now, *m_deadline) : 0);
        m_deadline.reset();
        setRunning(false);
    } else {
        if (m_seconds == 0)
            setSeconds(m_duration);
        m_deadline = now.addMSecs(m_seconds * 1000);
        setRunning(true);
    }
    persist();
}

QString FocusTimer::timeText() const
{
    // Fixed digits, whatever the locale.
    return QStringLiteral("%1:%2")
        .arg(m_seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(m_seconds % 60, 2, 10, QLatin1Char('0'));
}

void FocusTimer::persist()
{
    m_defaults.setInteger(kSavedDuration, m_duration);
    m_defaults.setInteger(kSavedSeconds, m_seconds);
    if (m_deadline)
        m_defaults.setDate(kSavedDeadline, *m_deadline);
    else
        m_defaults.remove(kSavedDeadline);
}

void FocusTimer::keepForRestart()
{
    if (m_deadline && m_running) {
        m_defaults.setDate(kResumeDeadline, *m_deadline);
        m_defaults.setInteger(kResumeDuration, m_duration);
    }
}

// Published fields: every assignment notifies.

void FocusTimer::setSeconds(qint64 value)
{
    m_seconds = value;
    Q_EMIT secondsChanged();
}

void FocusTimer::assignDuration(qint64 value)
{
    m_duration = value;
    Q_EMIT durationChanged();
}

void FocusTimer::setRunning(bool value)
{
    m_running = value;
    Q_EMIT runningChanged();
}

} // namespace kestrum
