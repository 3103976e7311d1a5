// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ScreenCapture.h"

#include <QString>

#include <functional>

namespace kestrum {

class SimScreenCapture final : public ScreenCaptureAccess {
public:
    bool preflight() override
    {
        if (trace)
            trace(QStringLiteral("preflight"));
        return granted;
    }
    bool request() override
    {
        ++requests;
        if (trace)
            trace(QStringLiteral("request"));
        if (grantOnRequest)
            granted = true;
        return granted;
    }
    bool granted = true;
    // The user allows access when asked.
    bool grantOnRequest = false;
    int requests = 0;
    // Told of each check, for tests of the order of calls.
    std::function<void(const QString&)> trace;
};

} // namespace kestrum
