// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Page.h"
#include "platform/Pointer.h"

#include <limits>
#include <optional>

namespace kestrum {

enum class HoverDecision {
    none,
    expand, // open with no page, from hover
    collapse,
};

// What one pointer poll looks at. The delegate fills it from the model, the preferences, its own
// counters and the pointer; times are uptime seconds.
struct HoverInputs {
    double now = 0.0;
    // pointerInside(): on the notch, or on the open panel.
    bool pointerInside = false;
    bool expanded = false;

    // Preferences.
    bool hover = true;
    double openDelay = 0.0;
    double closeDelay = 0.5;

    // What keeps hover from acting.
    bool captureBusy = false;
    bool introActive = false;
    bool onboardingActive = false;
    bool pinned = false;
    bool commandVisible = false;
    int interactionLocks = 0;
    int menuDepth = 0;
    MouseButtons pressedButtons;
    // The panel's frame is settling until then (uptime, so a clock change cannot stretch it).
    double repositioningUntil = -std::numeric_limits<double>::infinity();
};

// Whether anything keeps hover from opening or closing the panel now.
bool hoverBlocked(const HoverInputs& in);

// The hover state of the delegate.
struct HoverPolicy {
    // The pointer has been inside the open panel since it opened; only then does leaving close it.
    bool entered = false;
    // When the pointer was first seen inside while the panel was closed.
    std::optional<double> insideSince;
    // When the pointer was first seen outside while the panel was open.
    std::optional<double> outsideSince;
    // Hover opening is off until the pointer has left the notch once.
    bool suppressed = false;

    bool operator==(const HoverPolicy&) const = default;

    // One poll: moves the timing on and tells the delegate whether to open or close.
    HoverDecision poll(const HoverInputs& in);

    // The state after an opening: entered when the pointer already is on the notch or the new frame.
    static HoverPolicy afterExpand(bool pointerInside);
    // The state after a closing: suppressed while the pointer is still on the notch.
    static HoverPolicy afterCollapse(bool pointerInside);

    // Whether a poll with the pointer where it is now would change nothing and decide nothing, so
    // polls can wait for the pointer to move: the panel is closed, no timing runs, and the pointer
    // is away from the notch (with nothing left to clear) or on it with hover opening suppressed.
    bool restsUntilMotion(bool pointerInside, bool expanded) const
    {
        if (expanded || insideSince || outsideSince)
            return false;
        return pointerInside ? suppressed : !suppressed;
    }
};

// The page an opening assigns to Model.page; nothing keeps the current page untouched.
std::optional<Page> pageForExpand(std::optional<Page> requested, bool onboardingActive, bool rememberPage);

} // namespace kestrum
