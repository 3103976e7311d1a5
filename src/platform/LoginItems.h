// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace kestrum {

// Whether the program starts when the user logs in, as the system reports it.
enum class LoginItemStatus {
    notRegistered = 0,
    enabled = 1,
    // Registered, but the user still has to allow it.
    requiresApproval = 2,
    // The system cannot find the program to start.
    notFound = 3,
};

// The program's own login item.
class LoginItems {
public:
    virtual ~LoginItems() = default;
    virtual LoginItemStatus status() = 0;
    // Both give nothing on success and the error's description on failure.
    virtual std::optional<QString> registerMainApp() = 0;
    virtual std::optional<QString> unregisterMainApp() = 0;
    // Where the user looks after the login items of the session, to open in the file manager.
    virtual QUrl managementLocation() = 0;
};

} // namespace kestrum
