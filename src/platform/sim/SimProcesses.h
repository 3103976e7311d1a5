// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Processes.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrum {

// Records the children started and whether the app was asked to quit.
class SimProcesses final : public Processes {
public:
    struct Start {
        QString program;
        QStringList arguments;
        bool operator==(const Start&) const = default;
    };

    QString executablePath() override { return path; }
    qint64 processId() override { return pid; }
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        started.append({program, arguments});
        return starts;
    }
    void terminate() override { ++terminations; }

    QString path = QStringLiteral("/opt/Kestrum/bin/kestrum");
    qint64 pid = 4242;
    bool starts = true;
    QList<Start> started;
    int terminations = 0;
};

} // namespace kestrum
