// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Desktop.h"

#include <QHash>
#include <QStringList>

#include <functional>

namespace kestrum {

// A desktop that records what it is asked and answers as a test scripts it. Completions wait
// until finishPending(), as the real desktop answers later too.
class SimDesktop final : public Desktop {
public:
    enum class Request { launch, open, reveal };
    struct Call {
        Request request;
        // The desktop entry of a launch; empty otherwise.
        QString entryPath;
        // The files handed to a launch, the one URL opened, or the items revealed.
        QList<QUrl> urls;
        bool operator==(const Call&) const = default;
    };

    void launch(const QString& entryPath, const QList<QUrl>& urls, DesktopDone done = {}) override;
    void open(const QUrl& url, DesktopDone done = {}) override;
    void reveal(const QList<QUrl>& urls, DesktopDone done = {}) override;
    QIcon icon(const QString& path) override;

    // Runs the waiting completions in the order of their requests, also those that they queue.
    void finishPending();
    qsizetype pendingCount() const { return m_pending.size(); }

    QList<Call> calls;
    // Requests that fail, with their reason: by entry path for a launch, by URL (toString()) for
    // an open, and a reveal when any of its items is listed. Everything else succeeds.
    QHash<QString, QString> failures;
    // Icons by path; any other path gets a grey square of 16 points.
    QHash<QString, QIcon> icons;
    // The paths whose icons were asked for, in order.
    QStringList iconRequests;

private:
    void answer(DesktopDone done, const QStringList& keys);

    QList<std::function<void()>> m_pending;
};

} // namespace kestrum
