// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/LoginItemStore.h"

namespace kestrum {

LoginItemStore::LoginItemStore(LoginItems& items, QObject* parent)
    : QObject(parent)
    , m_items(items)
    , m_status(items.status())
{
}

void LoginItemStore::setStatus(LoginItemStatus status)
{
    m_status = status;
    Q_EMIT statusChanged();
}

void LoginItemStore::setErrorMessage(std::optional<QString> message)
{
    m_errorMessage = std::move(message);
    Q_EMIT errorMessageChanged();
}

bool LoginItemStore::enabled() const
{
    return m_status == LoginItemStatus::enabled || m_status == LoginItemStatus::requiresApproval;
}

void LoginItemStore::configureInitialLaunch(Defaults& defaults)
{
    setStatus(m_items.status());
    if (!defaults.boolValue(kLoginItemConfiguredKey))
        setEnabled(true, defaults);
}

void LoginItemStore::setEnabled(bool on, Defaults& defaults)
{
    setErrorMessage(std::nullopt);
    setStatus(m_items.status());
    std::optional<QString> failure;
    if (on && !enabled())
        failure = m_items.registerMainApp();
    else if (!on && m_status != LoginItemStatus::notRegistered)
        failure = m_items.unregisterMainApp();
    if (failure)
        setErrorMessage(kLoginItemErrorPrefix + *failure);
    else
        defaults.setBool(kLoginItemConfiguredKey, true);
    setStatus(m_items.status());
}

} // namespace kestrum
