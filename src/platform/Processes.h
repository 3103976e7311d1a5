// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace kestrum {

// This program's own process, and children it leaves running on their own. Main thread.
class Processes {
public:
    virtual ~Processes() = default;
    // The path of the running program.
    virtual QString executablePath() = 0;
    virtual qint64 processId() = 0;
    // Starts a program with exactly these arguments, no shell in between, without waiting for it.
    // False when it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
    // Asks the application to quit through its normal teardown, once the current event is done.
    virtual void terminate() = 0;
};

} // namespace kestrum
