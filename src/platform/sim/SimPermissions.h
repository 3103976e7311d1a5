// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PlayerAutomation.h"
#include "platform/Processes.h"
#include "platform/SettingsLinks.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QUrl>

namespace kestrum {

// Players as a test scripts them: which run, and what the probe of each answers.
class SimPlayerAutomation final : public PlayerAutomation {
public:
    QSet<QString> runningPlayers() override
    {
        QMutexLocker lock(&m_lock);
        return running;
    }
    int probe(const QString& playerId) override
    {
        QMutexLocker lock(&m_lock);
        probes.append(playerId);
        return answers.value(playerId, automation::kAllowed);
    }
    QList<QString> probed()
    {
        QMutexLocker lock(&m_lock);
        return probes;
    }

    QSet<QString> running;
    QHash<QString, int> answers;

private:
    QMutex m_lock;
    QList<QString> probes;
};

// Records each link and answers as set.
class SimSettingsLinks final : public SettingsLinks {
public:
    bool open(const QUrl& link) override
    {
        opened.append(link);
        return opens;
    }
    bool hasPane(const QString& anchor) const override { return !withoutPane.contains(anchor); }
    QList<QUrl> opened;
    bool opens = true;
    // Anchors this desktop has no pane for.
    QStringList withoutPane;
};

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
