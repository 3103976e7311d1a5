// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SharingSession.h"

#include "core/InteractionLocks.h"

namespace kestrum {

namespace {

const QString kNoAnswer = QStringLiteral("Keine Antwort nach 5 Minuten.");

} // namespace

SharingSession::SharingSession(InteractionLocks& locks, Scheduler& scheduler, Sharing& s, Hooks hooks)
    : service(s)
    , m_hooks(std::move(hooks))
    , m_locks(&locks)
    , m_scheduler(scheduler)
{
    locks.raise();
}

SharingSession::~SharingSession()
{
    if (m_timeout)
        m_timeout->cancel();
}

void SharingSession::perform(const QList<QUrl>& urls)
{
    if (!m_open)
        return;
    const std::weak_ptr<SharingSession> weak = weak_from_this();
    m_timeout = m_scheduler.after(kTimeoutSeconds, [weak] {
        if (auto self = weak.lock())
            self->didFail(kNoAnswer);
    });
    service.share(urls, [weak](const ShareResult& result) {
        // Held for the call: ending the share drops the shelf's reference.
        auto self = weak.lock();
        if (!self)
            return;
        if (result.done)
            self->didShare();
        else
            self->didFail(result.description);
    });
}

void SharingSession::didShare()
{
    end();
}

void SharingSession::didFail(const QString& description)
{
    if (m_open && m_hooks.failed)
        m_hooks.failed(description);
    end();
}

void SharingSession::end()
{
    if (m_timeout)
        m_timeout->cancel();
    if (!m_open)
        return;
    m_open = false;
    if (m_locks)
        m_locks->lower();
    // Keeps this alive to the end of the call when the shelf held the last reference.
    const std::shared_ptr<SharingSession> keep = shared_from_this();
    if (m_hooks.ended)
        m_hooks.ended();
}

} // namespace kestrum
