// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

namespace kestrum {

inline const QString kApplicationId = QStringLiteral("org.kestrum.Kestrum");

// Keeps one running instance per application id.
class AppInstance {
public:
    enum class Claim {
        primary, // this process is the one instance now
        activatedOther, // another instance runs and was asked to come to the front
        unavailable, // no way to tell (no session bus): run without the check
    };

    virtual ~AppInstance() = default;
    virtual Claim claim() = 0;
    // Called on the main thread when a later start asks this instance to activate.
    virtual void setActivationHandler(std::function<void()> handler) = 0;
};

} // namespace kestrum
