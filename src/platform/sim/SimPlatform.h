// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Platform.h"
#include "platform/sim/FakeClock.h"
#include "platform/sim/ManualQueue.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimAppCatalog.h"
#include "platform/sim/SimApplications.h"
#include "platform/sim/SimAudioDevices.h"
#include "platform/sim/SimCameras.h"
#include "platform/sim/SimCaptureTool.h"
#include "platform/sim/SimDefaults.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimFileDialogs.h"
#include "platform/sim/SimFileIndex.h"
#include "platform/sim/SimGeocoder.h"
#include "platform/sim/SimHttp.h"
#include "platform/sim/SimLocation.h"
#include "platform/sim/SimLoginItems.h"
#include "platform/sim/SimMenuExtras.h"
#include "platform/sim/SimPasteboard.h"
#include "platform/sim/SimPermissions.h"
#include "platform/sim/SimPlayers.h"
#include "platform/sim/SimPowerSources.h"
#include "platform/sim/SimProcesses.h"
#include "platform/sim/SimScreenCapture.h"
#include "platform/sim/SimSharing.h"
#include "platform/sim/SimSounds.h"
#include "platform/sim/SimSystem.h"

namespace kestrum {

// Every facility simulated, for unit tests and the self-test. Members are public so a test can
// script them.
struct SimPlatform {
    SimDefaultsStore defaults;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    ManualQueueFactory queues;
    SimPasteboards pasteboards;
    SimInstanceRegistry instances;
    SimAppInstance instance{instances};
    SimAccessibility accessibility;
    SimScreenCapture screenCapture;
    SimSounds sounds;
    SimLoginItems loginItems;
    SimLocation location;
    SimDesktop desktop;
    SimAppCatalog appCatalog;
    SimPowerSources power;
    SimAudioDevices audio;
    SimCameras cameras;
    SimFileDialogs fileDialogs;
    SimSharing sharing;
    SimFileIndex fileIndex;
    SimApplications applications;
    SimPlayerAutomation automation;
    SimSettingsLinks settingsLinks;
    SimProcesses processes;
    SimPlayers players;
    SimHttp http;
    SimGeocoder geocoder;
    SimMenuExtras menuExtras;
    SimCaptureTool captureTool;
    SessionEvents sessionEvents;

    Platform platform()
    {
        return Platform{defaults, clock, scheduler, queues, pasteboards, instance, accessibility, screenCapture, sounds,
            loginItems, location, desktop, appCatalog, power, audio, cameras, fileDialogs, sharing, fileIndex,
            applications, automation, settingsLinks, processes, players, http, geocoder, menuExtras, captureTool,
            sessionEvents};
    }
};

} // namespace kestrum
