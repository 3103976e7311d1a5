// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clock.h"
#include "platform/Defaults.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

namespace kestrum {

// A running focus timer carried across a restart of the program.
inline const QString kResumeDeadline = QStringLiteral("focus.resumeDeadline");
inline const QString kResumeDuration = QStringLiteral("focus.resumeDuration");

// The focus timer: a length, the seconds left and, while it runs, the date it ends. Its state is
// stored on every start, pause and end, so it survives the program. Main thread only.
class FocusTimer : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 seconds READ seconds WRITE setSeconds NOTIFY secondsChanged)
    Q_PROPERTY(qint64 duration READ duration WRITE assignDuration NOTIFY durationChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)

public:
    FocusTimer(Defaults& defaults, const Clock& clock);

    // The length the settings give in minutes, then a timer that was running at a restart or
    // saved at its last change.
    void restore(qint64 focusMinutes);
    // Counts a running timer down to now; true when this ended it.
    bool advance();
    // A new length in minutes (1 to 120): the timer stops, full.
    void setDuration(qint64 minutes);
    // Starts a stopped timer (a run-out one from its full length) or pauses a running one.
    void toggle();
    // The seconds left as minutes and seconds, "25:00".
    QString timeText() const;
    void persist();
    // Keeps a running timer for the next start of the program.
    void keepForRestart();

    // The remaining focus seconds.
    qint64 seconds() const { return m_seconds; }
    void setSeconds(qint64 value);
    // The focus length in seconds as it is; setDuration() takes minutes and resets the timer.
    qint64 duration() const { return m_duration; }
    void assignDuration(qint64 value);
    bool running() const { return m_running; }
    void setRunning(bool value);
    // When the running timer ends; none while it is paused or stopped.
    const std::optional<QDateTime>& deadline() const { return m_deadline; }

Q_SIGNALS:
    void secondsChanged();
    void durationChanged();
    void runningChanged();

private:
    Defaults& m_defaults;
    const Clock& m_clock;
    qint64 m_seconds = 1500;
    qint64 m_duration = 1500;
    bool m_running = false;
    std::optional<QDateTime> m_deadline;
};

} // namespace kestrum
