// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Sharing.h"

#include <QDBusConnection>
#include <QObject>

namespace kestrum {

// Shares files through the KDE Connect daemon on the session bus, to the first reachable paired
// device with the share plugin. Without the daemon or such a device nothing is available. The
// share is done once the daemon took every file; it sends them on by itself.
class KdeConnectSharing final : public QObject, public Sharing {
    Q_OBJECT

public:
    explicit KdeConnectSharing(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    bool available(const QList<QUrl>& urls) override;
    void share(const QList<QUrl>& urls, Completion completion) override;

    // Each question to the daemon waits at most this long: a daemon that hangs must not freeze the
    // panel.
    static constexpr int kCallTimeoutMs = 1000;

private:
    // The device to share to, or empty when there is none.
    QString device() const;

    QDBusConnection m_bus;
};

} // namespace kestrum
