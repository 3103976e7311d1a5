// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Defaults.h"
#include "platform/Platform.h"

#include <memory>

namespace kestrum {

class MenuBarApps;

namespace selftest {

// The steps of the preference group that check the weather client, the screenshot tool's
// arguments, the menu bar apps, the wing, the track toast and the onboarding. Each calls the
// product's own types with fixed inputs; nothing goes to the network and nothing is started.

// The current forecast hour of a fixed two-step forecast.
void checkForecastHour();
// The cached record, the request for a place and the pauses the service asks for.
void checkWeatherExchange();
// The screenshot tool's argument list for a path with blanks and quotes.
void checkCaptureArguments();
// Switching the weather off forgets the place and the record in the suite.
void checkWeatherSwitchOff(const std::shared_ptr<Defaults>& suite, const Platform& platform);

// The menu bar integration's choices on a fresh suite and across instances; returns the first
// instance, which the notice checks go on with.
std::unique_ptr<MenuBarApps> checkMenuBarChoices(const std::shared_ptr<Defaults>& suite, const Platform& platform);
// The wing beside closed notches of 24, 32 and 37 points on an offset display.
void checkWingGeometry();
// The system-menu filter, the notice choices, the unread counters and the notice rule.
void checkMenuNotices(MenuBarApps& first, const std::shared_ptr<Defaults>& suite, const Platform& platform);
// The track toast's settings and what counts as a change of track.
void checkTrackToast(const std::shared_ptr<Defaults>& suite);
// The onboarding's progress across instances.
void checkOnboarding(const std::shared_ptr<Defaults>& suite);

} // namespace selftest
} // namespace kestrum
