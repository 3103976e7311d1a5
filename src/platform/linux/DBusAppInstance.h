// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AppInstance.h"

#include <QObject>

namespace kestrum {

// The single instance as a well-known name on the session bus. A later start calls Activate on
// the holder, which takes no arguments and does nothing but bring the running instance forward.
class DBusAppInstance final : public QObject, public AppInstance {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kestrum.Kestrum")

public:
    explicit DBusAppInstance(QString serviceName = kApplicationId);
    ~DBusAppInstance() override;
    Claim claim() override;
    void setActivationHandler(std::function<void()> handler) override { m_handler = std::move(handler); }

public Q_SLOTS:
    Q_SCRIPTABLE void Activate();

private:
    QString m_service;
    bool m_registered = false;
    std::function<void()> m_handler;
};

} // namespace kestrum
