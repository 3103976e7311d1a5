// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

namespace kestrum {

// How a share ended.
struct ShareResult {
    bool done = false;
    // Why it failed, for the person; empty when done.
    QString description;

    static ShareResult succeeded() { return {true, {}}; }
    static ShareResult failed(const QString& description) { return {false, description}; }
    bool operator==(const ShareResult&) const = default;
};

// Handing files to a nearby device.
class Sharing {
public:
    using Completion = std::function<void(ShareResult)>;
    virtual ~Sharing() = default;
    // Whether a share of these URLs can start now; false when there is no way to share at all.
    virtual bool available(const QList<QUrl>& urls) = 0;
    // Starts the share; the completion runs once on the main thread when it ends.
    virtual void share(const QList<QUrl>& urls, Completion completion) = 0;
};

} // namespace kestrum
