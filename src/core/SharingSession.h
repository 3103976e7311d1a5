// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Scheduler.h"
#include "platform/Sharing.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace kestrum {

class InteractionLocks;

// The one running share of the shelf. It holds one interaction lock from its construction until
// the share ends, and gives it back at most once, however often and however late the service
// calls back.
class SharingSession : public QObject, public std::enable_shared_from_this<SharingSession> {
    Q_OBJECT

public:
    // A share that has not ended after this long is taken as failed, so that a service that never
    // answers cannot keep the panel open for good. Choosing a receiver and having it accept takes
    // a person a minute or two; five are far beyond that.
    static constexpr double kTimeoutSeconds = 300.0;

    // What the shelf hears of the share: that it failed, with the service's description, and that
    // it has ended, once.
    struct Hooks {
        std::function<void(const QString&)> failed;
        std::function<void()> ended;
    };

    SharingSession(InteractionLocks& locks, Scheduler& scheduler, Sharing& service, Hooks hooks);
    ~SharingSession() override;

    // Hands the URLs to the service and starts the time bound.
    void perform(const QList<QUrl>& urls);
    // The service's answers.
    void didShare();
    void didFail(const QString& description);

    // Until the share has ended.
    bool open() const { return m_open; }
    Sharing& service;

private:
    void end();

    bool m_open = true;
    Hooks m_hooks;
    QPointer<InteractionLocks> m_locks;
    Scheduler& m_scheduler;
    WorkItemHandle m_timeout;
};

} // namespace kestrum
