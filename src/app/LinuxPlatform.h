// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Platform.h"
#include "platform/linux/AtSpiAccessibility.h"
#include "platform/linux/AtSpiFrontmost.h"
#include "platform/linux/CanberraSounds.h"
#include "platform/linux/DBusAppInstance.h"
#include "platform/linux/DBusPlayerAutomation.h"
#include "platform/linux/DesktopSettingsLinks.h"
#include "platform/linux/GeoClueLocation.h"
#include "platform/linux/GeonamesGeocoder.h"
#include "platform/linux/KdeConnectSharing.h"
#include "platform/linux/LinuxDefaults.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/LinuxPasteboard.h"
#include "platform/linux/LinuxProcesses.h"
#include "platform/linux/LogindSessionEvents.h"
#include "platform/linux/MprisPlayers.h"
#include "platform/linux/PlocateFileIndex.h"
#include "platform/linux/PortalCaptureTool.h"
#include "platform/linux/ProcCameras.h"
#include "platform/linux/PulseAudioDevices.h"
#include "platform/linux/QtHttp.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/SniMenuExtras.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/ThreadQueueFactory.h"
#include "platform/linux/UPowerSources.h"
#include "platform/linux/X11Applications.h"
#include "platform/linux/X11CaptureTool.h"
#include "platform/linux/X11ScreenCapture.h"
#include "platform/linux/Xcb.h"
#include "platform/linux/XdgAppCatalog.h"
#include "platform/linux/XdgAutostartLoginItems.h"

namespace kestrum {

// The real machine, for the normal run; LinuxWindowing beside it holds the panel's desktop
// facilities. Needs the Qt application to exist.
struct LinuxPlatform {
    JsonFileDefaultsStore defaults;
    SystemClock clock;
    QtScheduler scheduler;
    ThreadQueueFactory queues;
    LinuxPasteboards pasteboards;
    DBusAppInstance instance;
    AtSpiAccessibility accessibility;
    X11ScreenCapture screenCapture;
    CanberraSounds sounds;
    XdgAutostartLoginItems loginItems;
    GeoClueLocation location;
    LinuxDesktop desktop;
    XdgAppCatalog appCatalog;
    UPowerSources power;
    PulseAudioDevices audio;
    ProcCameras cameras;
    KdeConnectSharing sharing;
    PlocateFileIndex fileIndex;
    // The application in front where X cannot tell.
    AtSpiFrontmost frontmost{queues};
    X11Applications applications{&frontmost};
    DBusPlayerAutomation automation;
    DesktopSettingsLinks settingsLinks;
    LinuxProcesses processes;
    MprisPlayers players;
    QtHttp http;
    GeonamesGeocoder geocoder{queues};
    SniMenuExtras menuExtras;
    X11CaptureTool captureTool;
    // Where X shows none of the desktop (XWayland), the desktop's portals take the pictures.
    PortalCaptureTool portalCapture;
    LogindSessionEvents sessionEvents;

    // The open panels are widgets that the caller owns and ends before the rest.
    Platform platform(FileDialogs& fileDialogs)
    {
        return Platform{defaults, clock, scheduler, queues, pasteboards, instance, accessibility, screenCapture, sounds,
            loginItems, location, desktop, appCatalog, power, audio, cameras, fileDialogs, sharing, fileIndex,
            applications, automation, settingsLinks, processes, players, http, geocoder, menuExtras,
            xwaylandServer() ? static_cast<ScreenCaptureTool&>(portalCapture) : captureTool, sessionEvents};
    }
};

} // namespace kestrum
