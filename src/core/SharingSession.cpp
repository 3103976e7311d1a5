// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SharingSession.h"

#include "core/Shelf.h"
#include "model/Model.h"

namespace kestrum {

namespace {

const QString kEnded = QStringLiteral("AirDrop beendet: ");
const QString kNoAnswer = QStringLiteral("Keine Antwort nach 5 Minuten.");

} // namespace

SharingSession::SharingSession(Model& m, Sharing& s)
    : model(&m)
    , service(s)
{
    m.raiseInteractionLock();
}

SharingSession::~SharingSession()
{
    if (m_timeout)
        m_timeout->cancel();
}

void SharingSession::perform(const QList<QUrl>& urls)
{
    if (!model)
        return;
    const std::weak_ptr<SharingSession> weak = weak_from_this();
    m_timeout = model->platform().scheduler.after(kTimeoutSeconds, [weak] {
        if (auto self = weak.lock())
            self->didFail(kNoAnswer);
    });
    service.share(urls, [weak](const ShareResult& result) {
        // Held for the call: ending the share drops the model's reference.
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
    if (model)
        model->setMessage(kEnded + description);
    end();
}

void SharingSession::end()
{
    if (m_timeout)
        m_timeout->cancel();
    QPointer<Model> m = model;
    if (!m)
        return;
    m->lowerInteractionLock();
    model = nullptr;
    // Keeps this alive to the end of the call when the model held the last reference.
    const std::shared_ptr<SharingSession> keep = m->shelf().sharingSession();
    m->shelf().shareEnded();
}

} // namespace kestrum
