// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <mutex>

namespace kestrum {

// The players' names on a bus (org.mpris.MediaPlayer2.…): listed once, then kept by the bus's
// NameOwnerChanged, so which players run is known without asking. Made on the thread that
// hears the changes; read from any thread.
class MprisBusNames final : public QObject {
    Q_OBJECT

public:
    explicit MprisBusNames(QDBusConnection bus, int timeoutMs, QObject* parent = nullptr);

    QStringList names() const;
    // The error of the first listing when the bus refused it (the names then hold only those that
    // changed since); empty when it answered.
    QString listError() const;

private Q_SLOTS:
    void ownerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    mutable std::mutex m_mutex;
    QStringList m_names;
    QString m_listError;
};

} // namespace kestrum
