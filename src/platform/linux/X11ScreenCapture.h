// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ScreenCapture.h"

namespace kestrum {

// X11 lets every client read the screen.
class X11ScreenCapture final : public ScreenCaptureAccess {
public:
    bool preflight() override { return true; }
    bool request() override { return true; }
};

} // namespace kestrum
