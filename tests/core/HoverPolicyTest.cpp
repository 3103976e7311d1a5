// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/HoverPolicy.h"
#include "core/NotchGeometry.h"
#include "platform/sim/SimScreens.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace kestrum;

namespace {

// Times are multiples of 1/32 s, about one poll, so sums and differences are exact.

enum class At {
    far,
    notch,
    zoneCorner, // bottom right corner of the activation rectangle
    panel, // inside the open panel, well below the notch
};

QPointF pointAt(At at)
{
    switch (at) {
    case At::far:
        return {100, 100};
    case At::notch:
        return {960, 1070};
    case At::zoneCorner:
        return {1044, 1050};
    case At::panel:
        return {960, 800};
    }
    return {};
}

struct Blockers {
    bool hoverOff = false;
    bool capture = false;
    bool intro = false;
    bool onboarding = false;
    bool pinned = false;
    bool command = false;
    int locks = 0;
    int menus = 0;
    MouseButtons buttons = {};
};

enum class Act {
    poll,
    hotKey, // an opening that is not from hover, then no poll
    collapse, // an explicit close (Escape, status item), then no poll
    relayout, // the open panel switches page, then a poll
};

struct Step {
    double t;
    At at;
    HoverDecision expect = HoverDecision::none;
    Blockers block = {};
    Act act = Act::poll;
};

// The delegate's side of hover on one plain 1920 x 1080 screen: it applies the poll's decisions as
// expand and collapse do (placement, settle time, hover reset).
class Desk {
public:
    Desk(double openDelay, double closeDelay)
        : m_openDelay(openDelay)
        , m_closeDelay(closeDelay)
    {
        reposition(-10.0);
    }

    bool expanded() const { return m_expanded; }
    const HoverPolicy& hover() const { return m_hover; }

    HoverDecision run(const Step& s)
    {
        const QPointF p = pointAt(s.at);
        switch (s.act) {
        case Act::hotKey:
            expand(s.t, p);
            return HoverDecision::none;
        case Act::collapse:
            collapse(s.t, p);
            return HoverDecision::none;
        case Act::relayout:
            m_page = m_page == Page::home ? Page::clipboard : Page::home;
            reposition(s.t);
            break;
        case Act::poll:
            break;
        }
        HoverInputs in;
        in.now = s.t;
        in.pointerInside = inside(p);
        in.expanded = m_expanded;
        in.hover = !s.block.hoverOff;
        in.openDelay = m_openDelay;
        in.closeDelay = m_closeDelay;
        in.captureBusy = s.block.capture;
        in.introActive = s.block.intro;
        in.onboardingActive = s.block.onboarding;
        in.pinned = s.block.pinned;
        in.commandVisible = s.block.command;
        in.interactionLocks = s.block.locks;
        in.menuDepth = s.block.menus;
        in.pressedButtons = s.block.buttons;
        in.repositioningUntil = m_repositioningUntil;
        const HoverDecision d = m_hover.poll(in);
        if (d == HoverDecision::expand)
            expand(s.t, p);
        else if (d == HoverDecision::collapse)
            collapse(s.t, p);
        return d;
    }

private:
    void reposition(double now)
    {
        const auto g = placePanel(m_screens, 0, false, PanelState{false, m_expanded, m_page, false, m_layout});
        if (g->frame != m_geometry.frame)
            m_repositioningUntil = now + kRepositionSettle;
        m_geometry = *g;
    }
    bool inside(const QPointF& p) const
    {
        return pointerInside(p, m_geometry.activation, m_expanded, m_geometry.frame);
    }
    void expand(double now, const QPointF& p)
    {
        m_expanded = true;
        reposition(now);
        m_hover = HoverPolicy::afterExpand(inside(p));
    }
    void collapse(double now, const QPointF& p)
    {
        m_expanded = false;
        reposition(now);
        m_hover = HoverPolicy::afterCollapse(inside(p));
    }

    QList<ScreenInfo> m_screens{plainScreen(QRectF(0, 0, 1920, 1080))};
    double m_openDelay;
    double m_closeDelay;
    bool m_expanded = false;
    Page m_page = Page::home;
    PanelLayout m_layout = PanelLayout::balanced;
    NotchGeometry m_geometry;
    double m_repositioningUntil = -std::numeric_limits<double>::infinity();
    HoverPolicy m_hover;
};

const char* name(HoverDecision d)
{
    switch (d) {
    case HoverDecision::none:
        return "none";
    case HoverDecision::expand:
        return "expand";
    case HoverDecision::collapse:
        return "collapse";
    }
    return "?";
}

struct Sequence {
    std::string name;
    double openDelay;
    double closeDelay;
    std::vector<Step> steps;
};

void play(const Sequence& seq)
{
    SCOPED_TRACE(seq.name);
    Desk desk(seq.openDelay, seq.closeDelay);
    for (std::size_t i = 0; i < seq.steps.size(); ++i) {
        const Step& s = seq.steps[i];
        const HoverDecision d = desk.run(s);
        EXPECT_EQ(d, s.expect) << "step " << i << " at t = " << s.t << ": got " << name(d) << ", expected "
                               << name(s.expect);
    }
}

constexpr auto none = HoverDecision::none;
constexpr auto expand = HoverDecision::expand;
constexpr auto collapse = HoverDecision::collapse;

} // namespace

TEST(HoverPolicy, OpeningAndClosingSequences)
{
    const Blockers left{.buttons = MouseButton::left};
    const Blockers right{.buttons = MouseButton::right};
    const std::vector<Sequence> sequences = {
        {"open delay 0 opens on the first poll on the notch", 0, 0.5, {{0, At::far}, {0.03125, At::notch, expand}}},
        {"the zone's corner is on the notch", 0, 0.5, {{0, At::zoneCorner, expand}}},
        {"the open delay must pass on the notch", 0.25, 0.5,
            {{0, At::notch}, {0.125, At::notch}, {0.25, At::notch, expand}}},
        {"leaving before the open delay opens nothing; coming back restarts the timing", 0.25, 0.5,
            {{0, At::notch}, {0.125, At::far}, {0.1875, At::notch}, {0.375, At::notch}, {0.4375, At::notch, expand}}},
        {"closes after the close delay outside once visited; reopens at once", 0, 0.5,
            {{0, At::notch, expand}, {0.25, At::panel}, {0.375, At::far}, {0.75, At::far}, {0.875, At::far, collapse},
                {0.90625, At::notch, expand}}},
        {"coming back before the close delay restarts it", 0, 0.5,
            {{0, At::notch, expand}, {0.25, At::far}, {0.5, At::panel}, {0.75, At::far}, {1.125, At::far},
                {1.25, At::far, collapse}}},
        {"closed on the notch: stays closed until the pointer has left the zone", 0, 0.5,
            {{0, At::notch, expand}, {0.25, At::notch}, {0.5, At::notch, none, {}, Act::collapse}, {0.53125, At::notch},
                {1.5, At::notch}, {1.53125, At::zoneCorner}, {1.5625, At::far}, {1.59375, At::notch, expand}}},
        {"closed by hover, then back on the notch: opens again", 0, 0.5,
            {{0, At::notch, expand}, {0.25, At::far}, {0.75, At::far, collapse}, {0.78125, At::notch, expand}}},
        {"a held button outside keeps the panel open; the close timing restarts on release", 0, 0.5,
            {{0, At::notch, expand}, {0.25, At::panel}, {0.375, At::far}, {0.75, At::far, none, left},
                {1.5, At::far, none, left}, {1.53125, At::far}, {2.0, At::far}, {2.03125, At::far, collapse}}},
        {"a held button on the notch does not open", 0, 0.5,
            {{0, At::notch, none, left}, {0.5, At::notch, none, right}, {0.53125, At::notch, expand}}},
        {"the 0.2 s after opening neither close nor start the close timing", 0, 0.5,
            {{0, At::notch, expand}, {0.0625, At::far}, {0.1875, At::far}, {0.21875, At::far}, {0.5625, At::far},
                {0.71875, At::far, collapse}}},
        {"a page switch while open blocks hover for 0.2 s", 0, 0.5,
            {{0, At::notch, expand}, {0.25, At::panel}, {0.375, At::far}, {0.5, At::far, none, {}, Act::relayout},
                {0.6875, At::far}, {0.71875, At::far}, {0.875, At::far}, {1.21875, At::far, collapse}}},
        {"a hot-key opening far from the notch stays open until the pointer has visited the panel", 0, 0.5,
            {{0, At::far, none, {}, Act::hotKey}, {0.25, At::far}, {5, At::far}, {5.03125, At::panel},
                {5.0625, At::far}, {5.5, At::far}, {5.5625, At::far, collapse}}},
        {"a hot-key opening under the pointer counts as a visit", 0, 0.5,
            {{0, At::panel, none, {}, Act::hotKey}, {0.25, At::far}, {0.75, At::far, collapse}}},
        {"hover off: the poll neither opens nor closes", 0, 0.5,
            {{0, At::notch, none, {.hoverOff = true}}, {1, At::notch, none, {.hoverOff = true}},
                {1.5, At::notch, none, {}, Act::hotKey}, {1.75, At::panel, none, {.hoverOff = true}},
                {2, At::far, none, {.hoverOff = true}}, {10, At::far, none, {.hoverOff = true}}, {10.03125, At::far},
                {10.5, At::far}, {10.53125, At::far, collapse}}},
        {"during a capture the poll does nothing", 0, 0.5,
            {{0, At::notch, none, {.capture = true}}, {1, At::notch, none, {.capture = true}},
                {1.03125, At::notch, expand}}},
        {"an active onboarding keeps the open panel from closing but not the closed one from opening", 0, 0.5,
            {{0, At::notch, expand, {.onboarding = true}}, {0.25, At::panel, none, {.onboarding = true}},
                {0.375, At::far, none, {.onboarding = true}}, {3, At::far, none, {.onboarding = true}},
                {3.03125, At::far}, {3.53125, At::far, collapse}}},
    };
    for (const auto& seq : sequences)
        play(seq);
}

TEST(HoverPolicy, EveryBlockerStopsOpeningAndClosingAndRestartsTheTiming)
{
    struct Case {
        const char* name;
        Blockers block;
    };
    const Case cases[] = {
        {"an interaction lock", {.locks = 1}},
        {"two interaction locks", {.locks = 2}},
        {"an open menu", {.menus = 1}},
        {"the left button", {.buttons = MouseButton::left}},
        {"the middle button", {.buttons = MouseButton::middle}},
        {"the pin", {.pinned = true}},
        {"the hold-Command view", {.command = true}},
        {"the intro", {.intro = true}},
    };
    for (const auto& c : cases) {
        play({std::string(c.name) + ", closed", 0, 0.5,
            {{0, At::notch, none, c.block}, {1, At::notch, none, c.block}, {1.03125, At::notch, expand}}});
        play({std::string(c.name) + ", open", 0, 0.5,
            {{0, At::notch, expand}, {0.25, At::panel}, {0.375, At::far, none, c.block}, {2, At::far, none, c.block},
                {2.03125, At::far}, {2.5, At::far}, {2.53125, At::far, collapse}}});
    }
}

TEST(HoverPolicy, BlockedWhen)
{
    struct Case {
        const char* name;
        HoverInputs in;
        bool blocked;
    };
    auto with = [](auto edit) {
        HoverInputs in;
        in.now = 10;
        edit(in);
        return in;
    };
    const Case cases[] = {
        {"nothing", with([](HoverInputs&) {}), false},
        {"intro", with([](HoverInputs& in) { in.introActive = true; }), true},
        {"onboarding, collapsed", with([](HoverInputs& in) { in.onboardingActive = true; }), false},
        {"onboarding, expanded", with([](HoverInputs& in) { in.onboardingActive = in.expanded = true; }), true},
        {"pinned", with([](HoverInputs& in) { in.pinned = true; }), true},
        {"hold-Command view", with([](HoverInputs& in) { in.commandVisible = true; }), true},
        {"lock", with([](HoverInputs& in) { in.interactionLocks = 1; }), true},
        {"menu", with([](HoverInputs& in) { in.menuDepth = 1; }), true},
        {"right button", with([](HoverInputs& in) { in.pressedButtons = MouseButton::right; }), true},
        {"settling, collapsed", with([](HoverInputs& in) { in.repositioningUntil = 10.1; }), false},
        {"settling, expanded", with([](HoverInputs& in) {
             in.repositioningUntil = 10.1;
             in.expanded = true;
         }),
            true},
        {"settled at the very moment", with([](HoverInputs& in) {
             in.repositioningUntil = 10;
             in.expanded = true;
         }),
            false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hoverBlocked(c.in), c.blocked);
    }
}

TEST(HoverPolicy, HoverOffAndCaptureLeaveTheStateAlone)
{
    const HoverPolicy before{true, 3.0, 4.0, true};
    for (const bool capture : {false, true}) {
        SCOPED_TRACE(capture ? "capture" : "hover off");
        for (const bool inside : {false, true}) {
            HoverPolicy p = before;
            HoverInputs in;
            in.now = 100;
            in.pointerInside = inside;
            in.expanded = true;
            in.hover = capture;
            in.captureBusy = capture;
            EXPECT_EQ(p.poll(in), HoverDecision::none);
            EXPECT_EQ(p, before);
        }
    }
}

TEST(HoverPolicy, PollStateChanges)
{
    HoverInputs outsideBlocked;
    outsideBlocked.now = 5;
    outsideBlocked.interactionLocks = 1;
    HoverPolicy p{false, 1.0, std::nullopt, true};
    EXPECT_EQ(p.poll(outsideBlocked), HoverDecision::none);
    // Leaving lifts the suppression even while blocked; blocked polls drop both times.
    EXPECT_EQ(p, (HoverPolicy{false, std::nullopt, std::nullopt, false}));

    HoverInputs insideOpen;
    insideOpen.now = 6;
    insideOpen.pointerInside = true;
    insideOpen.expanded = true;
    p = HoverPolicy{false, 2.0, 3.0, false};
    EXPECT_EQ(p.poll(insideOpen), HoverDecision::none);
    EXPECT_EQ(p, (HoverPolicy{true, std::nullopt, std::nullopt, false}));

    HoverInputs insideClosed;
    insideClosed.now = 7;
    insideClosed.pointerInside = true;
    insideClosed.openDelay = 1;
    p = HoverPolicy{false, std::nullopt, 3.0, true};
    EXPECT_EQ(p.poll(insideClosed), HoverDecision::none);
    EXPECT_EQ(p, (HoverPolicy{false, std::nullopt, std::nullopt, true}));
    p.suppressed = false;
    EXPECT_EQ(p.poll(insideClosed), HoverDecision::none);
    EXPECT_EQ(p.insideSince, 7.0);

    EXPECT_EQ(HoverPolicy::afterExpand(true), (HoverPolicy{true, std::nullopt, std::nullopt, false}));
    EXPECT_EQ(HoverPolicy::afterExpand(false), (HoverPolicy{false, std::nullopt, std::nullopt, false}));
    EXPECT_EQ(HoverPolicy::afterCollapse(true), (HoverPolicy{false, std::nullopt, std::nullopt, true}));
    EXPECT_EQ(HoverPolicy::afterCollapse(false), HoverPolicy{});
}

TEST(HoverPolicy, ARestingStateIsOneThatNoPollChanges)
{
    // Every state with the pointer in or out and the panel open or closed: where the policy says
    // polls may wait for motion, a poll at any later time and under any blocker must change
    // nothing; for the closed panel, every other state has some poll that changes it or decides.
    // (The open panel always keeps polling.)
    const std::optional<double> times[] = {std::nullopt, 1.0};
    std::vector<HoverInputs> polls;
    for (const bool blocked : {false, true})
        for (const double now : {1.0, 100.0}) {
            HoverInputs in;
            in.now = now;
            in.interactionLocks = blocked ? 1 : 0;
            polls.push_back(in);
        }
    int resting = 0;
    for (const bool entered : {false, true})
        for (const auto& insideSince : times)
            for (const auto& outsideSince : times)
                for (const bool suppressed : {false, true})
                    for (const bool inside : {false, true})
                        for (const bool expanded : {false, true}) {
                            const HoverPolicy state{entered, insideSince, outsideSince, suppressed};
                            SCOPED_TRACE(testing::Message() << "entered " << entered << ", inside since "
                                                            << insideSince.has_value() << ", outside since "
                                                            << outsideSince.has_value() << ", suppressed "
                                                            << suppressed << ", pointer in " << inside
                                                            << ", expanded " << expanded);
                            bool changes = false;
                            for (HoverInputs in : polls) {
                                in.pointerInside = inside;
                                in.expanded = expanded;
                                HoverPolicy p = state;
                                changes = p.poll(in) != HoverDecision::none || p != state || changes;
                            }
                            const bool rests = state.restsUntilMotion(inside, expanded);
                            if (rests) {
                                EXPECT_FALSE(changes);
                            } else if (!expanded) {
                                EXPECT_TRUE(changes);
                            }
                            resting += rests;
                        }
    // Closed with no timing: away from the notch, or on it while suppressed (entered either way).
    EXPECT_EQ(resting, 4);
}

TEST(HoverPolicy, PageChosenOnExpand)
{
    using P = std::optional<Page>;
    struct Case {
        const char* name;
        P requested;
        bool onboarding;
        bool rememberPage;
        P expected;
    };
    const Case cases[] = {
        {"no page, remembering: keep the current page", P(), false, true, P()},
        {"no page, not remembering: home", P(), false, false, P(Page::home)},
        {"a page, remembering", P(Page::clipboard), false, true, P(Page::clipboard)},
        {"a page, not remembering", P(Page::commands), false, false, P(Page::commands)},
        {"home asked for is written, not kept", P(Page::home), false, true, P(Page::home)},
        {"onboarding wins over no page", P(), true, true, P(Page::onboarding)},
        {"onboarding wins over a page", P(Page::settings), true, false, P(Page::onboarding)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pageForExpand(c.requested, c.onboarding, c.rememberPage), c.expected);
    }
}
