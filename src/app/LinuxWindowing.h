// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/AppDelegate.h"
#include "app/TrayStatusItems.h"
#include "platform/Windowing.h"
#include "platform/linux/QtScreens.h"
#include "platform/linux/X11HotKeys.h"
#include "platform/linux/X11KeyMonitor.h"
#include "platform/linux/X11Pointer.h"
#include "platform/linux/X11Workspace.h"

#include <QPointer>

namespace kestrum {

class AtSpiFrontmost;
class NotchPanel;

// The desktop facilities of the panel, on X11, and the windows that show it.
struct LinuxWindowing {
    LinuxWindowing(const Clock& clock, const AtSpiFrontmost& frontmost);
    ~LinuxWindowing();

    QtScreens screens;
    X11Pointer pointer;
    X11Workspace workspace;
    X11HotKeys hotKeys;
    X11KeyMonitor keyMonitor;
    TrayStatusItems statusItems;

    Windowing windowing();
    PanelWindows windows();
    // The panel the wing stands beside, once built.
    QPointer<NotchPanel> notch;
};

} // namespace kestrum
