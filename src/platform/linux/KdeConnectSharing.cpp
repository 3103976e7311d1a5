// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/KdeConnectSharing.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <memory>

namespace kestrum {

namespace {

const QString kService = QStringLiteral("org.kde.kdeconnect");
const QString kDaemonPath = QStringLiteral("/modules/kdeconnect");
const QString kDaemonInterface = QStringLiteral("org.kde.kdeconnect.daemon");
const QString kDeviceInterface = QStringLiteral("org.kde.kdeconnect.device");
const QString kShareInterface = QStringLiteral("org.kde.kdeconnect.device.share");
const QString kSharePlugin = QStringLiteral("kdeconnect_share");

bool allLocalFiles(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        return false;
    for (const QUrl& url : urls)
        if (!url.isLocalFile())
            return false;
    return true;
}

} // namespace

KdeConnectSharing::KdeConnectSharing(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

QString KdeConnectSharing::device() const
{
    if (!m_bus.isConnected() || !m_bus.interface() || !m_bus.interface()->isServiceRegistered(kService))
        return {};
    QDBusMessage ask
        = QDBusMessage::createMethodCall(kService, kDaemonPath, kDaemonInterface, QStringLiteral("devices"));
    ask.setArguments({true, true}); // reachable and paired only
    const QDBusMessage devices = m_bus.call(ask, QDBus::Block, kCallTimeoutMs);
    if (devices.type() != QDBusMessage::ReplyMessage || devices.arguments().isEmpty())
        return {};
    for (const QString& id : devices.arguments().constFirst().toStringList()) {
        if (id.isEmpty())
            continue;
        QDBusMessage plugin = QDBusMessage::createMethodCall(
            kService, kDaemonPath + QStringLiteral("/devices/") + id, kDeviceInterface, QStringLiteral("hasPlugin"));
        plugin.setArguments({kSharePlugin});
        const QDBusMessage has = m_bus.call(plugin, QDBus::Block, kCallTimeoutMs);
        if (has.type() == QDBusMessage::ReplyMessage && !has.arguments().isEmpty()
            && has.arguments().constFirst().toBool())
            return id;
    }
    return {};
}

bool KdeConnectSharing::available(const QList<QUrl>& urls)
{
    return allLocalFiles(urls) && !device().isEmpty();
}

void KdeConnectSharing::share(const QList<QUrl>& urls, Completion completion)
{
    // Shared by the replies: the first failure or the last success calls back, once.
    struct State {
        Completion completion;
        qsizetype left = 0;
        bool ended = false;
        void end(const ShareResult& result)
        {
            if (ended)
                return;
            ended = true;
            completion(result);
        }
    };
    auto state = std::make_shared<State>();
    state->completion = std::move(completion);
    const QString id = allLocalFiles(urls) ? device() : QString();
    if (id.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [state] { state->end(ShareResult::failed(QStringLiteral("Kein Gerät erreichbar."))); },
            Qt::QueuedConnection);
        return;
    }
    state->left = urls.size();
    for (const QUrl& url : urls) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService,
            kDaemonPath + QStringLiteral("/devices/") + id + QStringLiteral("/share"), kShareInterface,
            QStringLiteral("shareUrl"));
        call.setArguments({url.toString()});
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [state](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<> reply = *w;
            if (reply.isError())
                state->end(ShareResult::failed(reply.error().message()));
            else if (--state->left == 0)
                state->end(ShareResult::succeeded());
        });
    }
}

} // namespace kestrum
