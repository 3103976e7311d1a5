// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Assembly.h"
#include "platform/HotKeys.h"
#include "platform/KeyMonitor.h"
#include "platform/Pointer.h"
#include "platform/Screens.h"
#include "platform/StatusItems.h"
#include "platform/Workspace.h"

namespace kestrum {

// The desktop facilities the panel needs besides the stores' platform. Assembled like Platform:
// once on X11 in app/, once simulated in platform/sim.
struct Windowing {
    Screens& screens;
    Pointer& pointer;
    Workspace& workspace;
    HotKeys& hotKeys;
    KeyMonitor& keyMonitor;
    StatusItems& statusItems;

    // This assembly with one facility replaced: `sim.windowing().with<HotKeys>(logged)`.
    template <class Facility> Windowing with(Facility& replacement) const
    {
        return withReplaced<Windowing>(
            std::tuple{&screens, &pointer, &workspace, &hotKeys, &keyMonitor, &statusItems}, replacement);
    }
};

} // namespace kestrum
