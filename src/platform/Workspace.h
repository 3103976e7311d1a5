// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace kestrum {

// A running application as the workspace lists it.
struct RunningApplication {
    qint64 pid = 0;
    QString name;
    // The window class the application announces; empty when unknown.
    QString id;
    bool operator==(const RunningApplication&) const = default;
};

// The desktop around the program: which application is in front, this process, motion settings.
class Workspace {
public:
    virtual ~Workspace() = default;
    // The application whose window is active; this process when one of its windows has the keyboard.
    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    virtual qint64 ownPid() const = 0;
    // The desktop asks for less motion (animations off).
    virtual bool reduceMotion() = 0;
};

} // namespace kestrum

namespace kestrum {

// Running applications by process id, for the menu commands. May be called from any thread.
class Applications {
public:
    virtual ~Applications() = default;
    // The application of that process; none when no such process runs.
    virtual std::optional<RunningApplication> application(qint64 pid) = 0;
    // The process has ended, or its id now belongs to another program.
    virtual bool isTerminated(const RunningApplication& app) = 0;
    // Brings the application's windows to the front; false when it has none or the desktop refuses.
    virtual bool activate(const RunningApplication& app) = 0;
    // The process id of the application in front.
    virtual std::optional<qint64> frontmostPid() = 0;
    // The name the application's desktop entry gives it in the user's language; none when no
    // installed entry is the application's. Reads other processes' files: never on the main thread.
    virtual std::optional<QString> localizedName(const RunningApplication& app) = 0;
    virtual qint64 ownPid() const = 0;
};

} // namespace kestrum

namespace kestrum {

// What the desktop session announces: the machine going to sleep, the user's session giving way
// to another one (a switch of user, a locked screen). Main thread.
class SessionEvents : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void willSleep();
    void sessionResignedActive();
};

} // namespace kestrum
