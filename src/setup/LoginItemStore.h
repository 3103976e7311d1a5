// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Defaults.h"
#include "platform/LoginItems.h"

#include <QObject>

#include <memory>
#include <optional>

namespace kestrum {

inline const QString kLoginItemConfiguredKey = QStringLiteral("loginItem.configured.v1");
inline const QString kLoginItemErrorPrefix = QStringLiteral("Autostart konnte nicht geändert werden: ");

// Launch at login: mirrors the registration status and the last error.
class LoginItemStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(LoginItemStatus status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    // Reads the current status; changes nothing.
    explicit LoginItemStore(LoginItems& items, QObject* parent = nullptr);

    LoginItemStatus status() const { return m_status; }
    // The delegate assigns the system's current status on every activation.
    void setStatus(LoginItemStatus status);
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    // What the system says now, without assigning it.
    LoginItemStatus currentStatus() const { return m_items.status(); }
    // Where the user looks after the session's login items.
    QUrl managementLocation() const { return m_items.managementLocation(); }
    // On, also while the user still has to approve it.
    bool enabled() const;

    // Once per launch: turns launch at login on unless a switch has succeeded before.
    void configureInitialLaunch(Defaults& defaults);
    // Records in `defaults` that a switch succeeded (also when there was nothing to do); a failure
    // leaves its text in `errorMessage` and the key alone, so the first launch tries again.
    void setEnabled(bool enabled, Defaults& defaults);

Q_SIGNALS:
    void statusChanged();
    void errorMessageChanged();

private:
    void setErrorMessage(std::optional<QString> message);

    LoginItems& m_items;
    LoginItemStatus m_status;
    std::optional<QString> m_errorMessage;
};

} // namespace kestrum
