// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Accessibility.h"
#include "platform/AppCatalog.h"
#include "platform/AppInstance.h"
#include "platform/Applications.h"
#include "platform/Assembly.h"
#include "platform/AudioDevices.h"
#include "platform/Cameras.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/Desktop.h"
#include "platform/FileDialogs.h"
#include "platform/FileIndex.h"
#include "platform/Geocoder.h"
#include "platform/Http.h"
#include "platform/Location.h"
#include "platform/LoginItems.h"
#include "platform/MenuExtras.h"
#include "platform/Pasteboard.h"
#include "platform/PlayerAutomation.h"
#include "platform/Players.h"
#include "platform/PowerSources.h"
#include "platform/Processes.h"
#include "platform/Scheduler.h"
#include "platform/ScreenCapture.h"
#include "platform/SerialQueue.h"
#include "platform/SessionEvents.h"
#include "platform/SettingsLinks.h"
#include "platform/Sharing.h"
#include "platform/Sounds.h"

namespace kestrum {

// One object per facility. main() installs the Linux assembly; tests and --self-test install the
// simulated one, with a member replaced where they need a real one. Stores reach the machine only
// through this.
struct Platform {
    DefaultsStore& defaults;
    Clock& clock;
    Scheduler& scheduler;
    QueueFactory& queues;
    Pasteboards& pasteboards;
    AppInstance& instance;
    Accessibility& accessibility;
    ScreenCaptureAccess& screenCapture;
    Sounds& sounds;
    LoginItems& loginItems;
    Location& location;
    Desktop& desktop;
    AppCatalog& appCatalog;
    PowerSources& power;
    AudioDevices& audio;
    Cameras& cameras;
    FileDialogs& fileDialogs;
    Sharing& sharing;
    FileIndex& fileIndex;
    Applications& applications;
    PlayerAutomation& automation;
    SettingsLinks& settingsLinks;
    Processes& processes;
    Players& players;
    Http& http;
    Geocoder& geocoder;
    MenuExtras& menuExtras;
    ScreenCaptureTool& captureTool;
    SessionEvents& sessionEvents;

    // This assembly with one facility replaced: `sim.platform().with<Http>(realHttp)`.
    template <class Facility> Platform with(Facility& replacement) const
    {
        return withReplaced<Platform>(
            std::tuple{&defaults, &clock, &scheduler, &queues, &pasteboards, &instance, &accessibility, &screenCapture,
                &sounds, &loginItems, &location, &desktop, &appCatalog, &power, &audio, &cameras, &fileDialogs,
                &sharing, &fileIndex, &applications, &automation, &settingsLinks, &processes, &players, &http,
                &geocoder, &menuExtras, &captureTool, &sessionEvents},
            replacement);
    }
};

} // namespace kestrum
