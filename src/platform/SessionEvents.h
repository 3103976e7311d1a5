// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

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
