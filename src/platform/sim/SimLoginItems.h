// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/LoginItems.h"

namespace kestrum {

// A login item whose status and failures a test sets. A successful registration turns the status
// to `statusAfterRegister`, an unregistration to not registered.
class SimLoginItems final : public LoginItems {
public:
    LoginItemStatus status() override { return current; }
    std::optional<QString> registerMainApp() override
    {
        ++registerCount;
        if (failure)
            return failure;
        current = statusAfterRegister;
        return std::nullopt;
    }
    std::optional<QString> unregisterMainApp() override
    {
        ++unregisterCount;
        if (failure)
            return failure;
        current = LoginItemStatus::notRegistered;
        return std::nullopt;
    }
    QUrl managementLocation() override { return location; }

    LoginItemStatus current = LoginItemStatus::notRegistered;
    LoginItemStatus statusAfterRegister = LoginItemStatus::enabled;
    // When set, both calls fail with this description and change nothing.
    std::optional<QString> failure;
    int registerCount = 0;
    int unregisterCount = 0;
    QUrl location = QUrl::fromLocalFile(QStringLiteral("/home/test/.config/autostart"));
};

} // namespace kestrum
