// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/StackingPolicy.h"

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

constexpr std::uint32_t kPanel = 1;
const QRect kNotch(880, 0, 160, 24);

StackedWindow managed(std::uint32_t id, QRect geometry = QRect(0, 0, 1920, 600))
{
    StackedWindow w;
    w.id = id;
    w.geometry = geometry;
    w.viewable = true;
    return w;
}
StackedWindow panel()
{
    StackedWindow w = managed(kPanel, kNotch);
    w.overrideRedirect = true;
    w.ours = true;
    return w;
}
StackedWindow popup(std::uint32_t id)
{
    StackedWindow w = managed(id, QRect(900, 10, 200, 300));
    w.overrideRedirect = true;
    return w;
}
// A frame holding one of our dialogs.
StackedWindow dialog(std::uint32_t id)
{
    StackedWindow w = managed(id, QRect(700, 0, 500, 400));
    w.ours = true;
    return w;
}

} // namespace

TEST(StackingPolicy, RaisesAboveManagedWindowsAndManagersFramesOnly)
{
    StackedWindow hidden = managed(10);
    hidden.viewable = false;
    StackedWindow inputOnly = managed(10);
    inputOnly.inputOutput = false;
    StackedWindow frame = popup(10);
    frame.geometry = QRect(0, 0, 1920, 1080);
    frame.holdsManagedWindow = true;
    StackedWindow hiddenPanel = panel();
    hiddenPanel.viewable = false;

    struct Row {
        const char* name;
        std::vector<StackedWindow> bottomToTop;
        bool raise;
    };
    const Row rows[] = {
        {"alone on top", {managed(10), panel()}, false},
        {"a managed window over the top of the screen", {panel(), managed(10)}, true},
        {"a managed window touching one corner", {panel(), managed(10, QRect(1039, 23, 300, 300))}, true},
        {"a managed window just below the notch", {panel(), managed(10, QRect(0, 24, 1920, 600))}, false},
        {"an unmapped window", {panel(), hidden}, false},
        {"an input-only window", {panel(), inputOnly}, false},
        {"another program's popup", {panel(), popup(10)}, false},
        {"a manager's override-redirect frame holding a client", {panel(), frame}, true},
        {"a cover under a popup", {panel(), managed(10), popup(11)}, true},
        {"our own dialog in its frame", {panel(), dialog(20)}, false},
        {"a cover under our dialog", {panel(), managed(10), dialog(20)}, true},
        {"the panel unmapped", {hiddenPanel, managed(10)}, false},
        {"the panel not among the children", {managed(10)}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(mustRaise({row.bottomToTop, kPanel}), row.raise);
    }
}

TEST(StackingPolicy, HoldsOffInARaiseWarDoublingUpToTheLongestHold)
{
    RestackLimits limits;
    limits.longestHoldMs = 8000;
    RestackBackoff backoff(limits);
    // Three raises a second are no war.
    for (qint64 t = 0; t < 10000; t += 340)
        ASSERT_EQ(backoff.restacked(t).ms, 0) << t;
    EXPECT_FALSE(backoff.holding(10000));
    EXPECT_FALSE(backoff.atWar(10000));

    // Four within a second are: 1 s, then 2, 4, 8 and 8 s while it goes on, logged once.
    qint64 t = 20000;
    std::vector<qint64> holds;
    std::vector<bool> starts;
    for (int war = 0; war < 5; ++war) {
        RestackBackoff::Hold hold;
        for (int i = 0; i < 4; ++i, t += 100)
            hold = backoff.restacked(t);
        holds.push_back(hold.ms);
        starts.push_back(hold.startsWar);
        EXPECT_TRUE(backoff.holding(t));
        t = backoff.heldUntil();
        EXPECT_FALSE(backoff.holding(t));
        EXPECT_TRUE(backoff.atWar(t));
    }
    EXPECT_EQ(holds, (std::vector<qint64>{1000, 2000, 4000, 8000, 8000}));
    EXPECT_EQ(starts, (std::vector<bool>{true, false, false, false, false}));

    // After a calm as long as the longest hold a new war starts short, with a line of its own.
    EXPECT_TRUE(backoff.atWar(t + 8000));
    t += 8001;
    EXPECT_FALSE(backoff.atWar(t));
    RestackBackoff::Hold hold;
    for (int i = 0; i < 4; ++i, t += 100)
        hold = backoff.restacked(t);
    EXPECT_EQ(hold.ms, 1000);
    EXPECT_TRUE(hold.startsWar);
}
