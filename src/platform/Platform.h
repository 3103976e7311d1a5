#pragma once

#include "platform/Accessibility.h"
#include "platform/AppCatalog.h"
#include "platform/AppInstance.h"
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
#include "platform/Pasteboard.h"
#include "platform/PlayerAutomation.h"
#include "platform/Players.h"
#include "platform/PowerSources.h"
#include "platform/Processes.h"
#include "platform/Scheduler.h"
#include "platform/ScreenCapture.h"
#include "platform/SerialQueue.h"
#include "platform/SettingsLinks.h"
#include "platform/Sharing.h"
#include "platform/Sounds.h"
#include "platform/Workspace.h"

namespace kestrum {

// One object per facility. main() installs the Linux assembly; tests and --self-test install a
// simulated one (or a mix). Stores reach the machine only through this.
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
};

} // namespace kestrum
