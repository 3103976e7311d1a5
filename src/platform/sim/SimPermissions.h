// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PlayerAutomation.h"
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

} // namespace kestrum
