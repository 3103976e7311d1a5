// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SharingSession.h"

#include "core/InteractionLocks.h"
#include "core/Shelf.h"

namespace kestrum {

namespace {

const QString kNoAnswer = QStringLiteral("Keine Antwort nach 5 Minuten.");

} // namespace

SharingSession::SharingSession(Shelf& owner, InteractionLocks& locks, Scheduler& scheduler, Sharing& s)
    : shelf(&owner)
    , service(s)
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
    if (!shelf)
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
    if (shelf)
        shelf->shareFailed(description);
    end();
}

void SharingSession::end()
{
    if (m_timeout)
        m_timeout->cancel();
    QPointer<Shelf> s = shelf;
    if (!s)
        return;
    if (m_locks)
        m_locks->lower();
    shelf = nullptr;
    // Keeps this alive to the end of the call when the shelf held the last reference.
    const std::shared_ptr<SharingSession> keep = s->sharingSession();
    s->shareEnded();
}

} // namespace kestrum
