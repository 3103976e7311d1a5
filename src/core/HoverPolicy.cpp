// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/HoverPolicy.h"

namespace kestrum {

bool hoverBlocked(const HoverInputs& in)
{
    return in.introActive || (in.onboardingActive && in.expanded) || in.pinned || in.commandVisible
        || in.interactionLocks >= 1 || in.menuDepth >= 1 || in.pressedButtons != MouseButtons()
        || (in.expanded && in.now < in.repositioningUntil);
}

HoverDecision HoverPolicy::poll(const HoverInputs& in)
{
    if (!in.hover || in.captureBusy)
        return HoverDecision::none;
    const bool blocked = hoverBlocked(in);
    if (!in.pointerInside) {
        // Leaving the notch lifts the suppression even while hover is blocked.
        suppressed = false;
        if (blocked) {
            insideSince.reset();
            outsideSince.reset();
            return HoverDecision::none;
        }
        insideSince.reset();
        if (!in.expanded || !entered)
            return HoverDecision::none;
        if (!outsideSince)
            outsideSince = in.now;
        return in.now - *outsideSince >= in.closeDelay ? HoverDecision::collapse : HoverDecision::none;
    }
    if (blocked) {
        insideSince.reset();
        outsideSince.reset();
        return HoverDecision::none;
    }
    outsideSince.reset();
    if (in.expanded) {
        entered = true;
        insideSince.reset();
        return HoverDecision::none;
    }
    if (suppressed)
        return HoverDecision::none;
    if (!insideSince)
        insideSince = in.now;
    return in.now - *insideSince >= in.openDelay ? HoverDecision::expand : HoverDecision::none;
}

HoverPolicy HoverPolicy::afterExpand(bool pointerInside)
{
    return HoverPolicy{pointerInside, std::nullopt, std::nullopt, false};
}

HoverPolicy HoverPolicy::afterCollapse(bool pointerInside)
{
    return HoverPolicy{false, std::nullopt, std::nullopt, pointerInside};
}

std::optional<Page> pageForExpand(std::optional<Page> requested, bool onboardingActive, bool rememberPage)
{
    if (onboardingActive)
        return Page::onboarding;
    if (requested)
        return requested;
    if (!rememberPage)
        return Page::home;
    return std::nullopt;
}

} // namespace kestrum
