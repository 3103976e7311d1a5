// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayList>
#include <QObject>
#include <QString>

namespace kestrum {

// A system-wide index of file names. A query finds the paths whose file name contains a text,
// ignoring case. Several queries may run at once; each is named by an id its caller chooses, and
// every event carries that id, so a caller recognizes events of a query it no longer wants.
// Events arrive on the main thread; only `failed` may come from inside start().
class FileIndex : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts a query under `id` for the file names that contain `text`. False when the index is not
    // available (no index, no program to read it); then no event follows for this id.
    virtual bool start(quint64 id, const QString& text) = 0;
    // Ends the query; nothing more is reported for it. An unknown or finished id is ignored.
    virtual void stop(quint64 id) = 0;

signals:
    // Every result of the query so far, full paths ascending by file name; sent again whenever the
    // results change. The paths are the bytes the index holds, which need not be UTF-8 (see
    // NativePath.h).
    void resultsChanged(quint64 id, const QByteArrayList& paths);
    // Gathering is done; `paths` as above.
    void gatheringFinished(quint64 id, const QByteArrayList& paths);
    // The query broke off after it started (the index could not be read); no event follows.
    void failed(quint64 id);
};

} // namespace kestrum
