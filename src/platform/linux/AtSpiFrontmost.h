// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SerialQueue.h"
#include "platform/Workspace.h"

#include <QDBusMessage>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kestrum {

// The application in front as the accessibility bus tells it: the one whose window announced
// itself active last (window:activate), until that window is deactivated. GTK and Qt send these
// events for their windows under Wayland too, where X names no active window for a native
// Wayland client. Connecting, registering for the events and the first look for an active frame
// run on a queue of its own; events are taken on the main thread, and what they need to know
// (the sender's process and name) is asked asynchronously. Nothing here waits on another process
// on the main thread.
class AtSpiFrontmost final : public QObject {
    Q_OBJECT

public:
    explicit AtSpiFrontmost(QueueFactory& queues, QObject* parent = nullptr);
    ~AtSpiFrontmost() override;
    AtSpiFrontmost(const AtSpiFrontmost&) = delete;
    AtSpiFrontmost& operator=(const AtSpiFrontmost&) = delete;

    // Any thread.
    std::optional<RunningApplication> current() const;

    // The process id in a D-Bus reply of GetConnectionUnixProcessID; 0 when it holds none.
    static qint64 pidOf(const QDBusMessage& reply);
    // The text in a reply of Properties.Get; empty when it holds none.
    static QString textOf(const QDBusMessage& reply);

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void onActivate(const QDBusMessage& message);
    void onDeactivate(const QDBusMessage& message);

private:
    struct Front {
        QString sender;
        RunningApplication app;
    };
    // Runs on the queue: connects, registers and looks for the active frame.
    void start();
    // Main thread.
    void set(std::optional<Front> front);
    void resolve(const QString& sender, quint64 generation);

    std::unique_ptr<SerialQueue> m_queue;
    QString m_connectionName;
    mutable QMutex m_lock;
    std::optional<Front> m_front;
    // Main thread only.
    quint64 m_generation = 0;
    QHash<QString, RunningApplication> m_known;
};

} // namespace kestrum
