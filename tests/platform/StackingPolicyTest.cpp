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
StackedWindow dialog(std::uint32_t id, QRect geometry = QRect(700, 0, 500, 400))
{
    StackedWindow w = managed(id, geometry);
    w.ours = true;
    w.ownDialog = true;
    return w;
}

} // namespace

namespace kestrum {
void PrintTo(const StackingMove& move, std::ostream* os)
{
    const char* kinds[] = {"none", "raise", "belowDialog"};
    *os << kinds[int(move.kind)] << ' ' << move.sibling;
}
} // namespace kestrum

TEST(StackingPolicy, RaisesAboveCoversAndStandsUnderOwnDialogs)
{
    using Kind = StackingMove::Kind;
    StackedWindow hidden = managed(10);
    hidden.viewable = false;
    StackedWindow inputOnly = managed(10);
    inputOnly.inputOutput = false;
    StackedWindow frame = popup(10);
    frame.geometry = QRect(0, 0, 1920, 1080);
    frame.holdsManagedWindow = true;
    StackedWindow ownWindow = managed(10);
    ownWindow.ours = true;
    StackedWindow hiddenDialog = dialog(20);
    hiddenDialog.viewable = false;
    StackedWindow hiddenPanel = panel();
    hiddenPanel.viewable = false;

    struct Row {
        const char* name;
        std::vector<StackedWindow> bottomToTop;
        StackingMove move;
    };
    const Row rows[] = {
        {"alone on top", {managed(10), panel()}, {}},
        {"a managed window over the top of the screen", {panel(), managed(10)}, {Kind::raise, 0}},
        {"a managed window touching one corner", {panel(), managed(10, QRect(1039, 23, 300, 300))}, {Kind::raise, 0}},
        {"a managed window just below the notch", {panel(), managed(10, QRect(0, 24, 1920, 600))}, {}},
        {"an unmapped window", {panel(), hidden}, {}},
        {"an input-only window", {panel(), inputOnly}, {}},
        {"another program's popup", {panel(), popup(10)}, {}},
        {"a manager's override-redirect frame holding a client", {panel(), frame}, {Kind::raise, 0}},
        {"a window of this program", {panel(), ownWindow}, {}},
        {"the panel unmapped", {hiddenPanel, managed(10)}, {}},
        {"the panel not among the children", {managed(10)}, {}},
        {"own dialog above it, nothing between", {panel(), dialog(20)}, {}},
        {"own dialog below it", {dialog(20), panel()}, {Kind::belowDialog, 20}},
        {"own dialog below it, a cover above both", {dialog(20), panel(), managed(10)}, {Kind::belowDialog, 20}},
        {"a cover between it and the dialog above", {panel(), managed(10), dialog(20)}, {Kind::belowDialog, 20}},
        {"a popup between it and the dialog above", {panel(), popup(10), dialog(20)}, {}},
        {"another program's window over our dialog", {panel(), dialog(20), managed(10)}, {}},
        {"under the topmost of two dialogs", {dialog(21), dialog(20), panel()}, {Kind::belowDialog, 20}},
        {"between two dialogs", {dialog(21), panel(), dialog(20)}, {}},
        {"a dialog elsewhere on the screen", {dialog(20, QRect(0, 500, 400, 300)), panel(), managed(10)},
            {Kind::raise, 0}},
        {"a dialog that is not up", {hiddenDialog, panel(), managed(10)}, {Kind::raise, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decideStacking({row.bottomToTop, kPanel}), row.move);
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
    }
    EXPECT_EQ(holds, (std::vector<qint64>{1000, 2000, 4000, 8000, 8000}));
    EXPECT_EQ(starts, (std::vector<bool>{true, false, false, false, false}));

    // After a calm as long as the longest hold a new war starts short, with a line of its own.
    t += 8001;
    RestackBackoff::Hold hold;
    for (int i = 0; i < 4; ++i, t += 100)
        hold = backoff.restacked(t);
    EXPECT_EQ(hold.ms, 1000);
    EXPECT_TRUE(hold.startsWar);
}
