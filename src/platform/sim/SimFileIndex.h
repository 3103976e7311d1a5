// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileIndex.h"

#include <QFile>
#include <QList>
#include <QSet>
#include <QStringList>

namespace kestrum {

// Answers only when the test says so. Events for any id can be sent, also for a stopped query.
class SimFileIndex final : public FileIndex {
    Q_OBJECT

public:
    struct Start {
        quint64 id;
        QString text;
        bool operator==(const Start&) const = default;
    };

    bool start(quint64 id, const QString& text) override
    {
        starts.append({id, text});
        if (!available)
            return false;
        running.insert(id);
        return true;
    }
    void stop(quint64 id) override
    {
        stops.append(id);
        running.remove(id);
    }

    // The id of the query started last; 0 when none started.
    quint64 lastId() const { return starts.isEmpty() ? 0 : starts.constLast().id; }
    void sendBatch(quint64 id, const QStringList& paths) { emit resultsChanged(id, native(paths)); }
    void finish(quint64 id, const QStringList& paths) { emit gatheringFinished(id, native(paths)); }
    void finishNative(quint64 id, const QByteArrayList& paths) { emit gatheringFinished(id, paths); }
    void fail(quint64 id) { emit failed(id); }

    static QByteArrayList native(const QStringList& paths)
    {
        QByteArrayList out;
        for (const QString& path : paths)
            out.append(QFile::encodeName(path));
        return out;
    }

    bool available = true;
    QList<Start> starts;
    QList<quint64> stops;
    QSet<quint64> running;
};

} // namespace kestrum
