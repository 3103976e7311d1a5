// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/common/KeyMonitorTable.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace kestrum;

namespace {

const KeyEvent kKeyDown{KeyEventType::keyDown, MacKeyCode::v, 0, 0};
const KeyEvent kFlags{KeyEventType::flagsChanged, MacKeyCode::command, ModifierFlag::command, 0};
constexpr quint64 kBoth = KeyEventMask::keyDown | KeyEventMask::flagsChanged;

} // namespace

TEST(KeyMonitorTable, EventsReachTheMonitorsOfTheirKindAndMaskInOrder)
{
    KeyMonitorTable table;
    QStringList seen;
    table.addGlobal(KeyEventMask::flagsChanged, [&](const KeyEvent&) { seen.append(QStringLiteral("g-flags")); });
    table.addLocal(kBoth, [&](const KeyEvent&) {
        seen.append(QStringLiteral("l-both"));
        return KeyDisposition::passOn;
    });
    table.addGlobal(kBoth, [&](const KeyEvent&) { seen.append(QStringLiteral("g-both")); });
    table.addLocal(KeyEventMask::keyDown, [&](const KeyEvent&) {
        seen.append(QStringLiteral("l-down swallows"));
        return KeyDisposition::swallow;
    });
    table.addLocal(kBoth, [&](const KeyEvent&) {
        seen.append(QStringLiteral("l-after"));
        return KeyDisposition::passOn;
    });
    EXPECT_EQ(table.globalCount(), 2);
    EXPECT_EQ(table.localCount(), 3);

    table.dispatchGlobal(kKeyDown);
    EXPECT_EQ(seen, QStringList{QStringLiteral("g-both")});
    seen.clear();
    table.dispatchGlobal(kFlags);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("g-flags"), QStringLiteral("g-both")}));
    seen.clear();
    EXPECT_EQ(table.dispatchLocal(kKeyDown), KeyDisposition::swallow);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("l-both"), QStringLiteral("l-down swallows")}));
    seen.clear();
    EXPECT_EQ(table.dispatchLocal(kFlags), KeyDisposition::passOn);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("l-both"), QStringLiteral("l-after")}));
}

TEST(KeyMonitorTable, AHandlerMayRemoveAndAddMonitorsWhileItRuns)
{
    KeyMonitorTable table;
    QStringList seen;
    KeyMonitorTable::Token self = 0;
    KeyMonitorTable::Token later = 0;
    self = table.addGlobal(kBoth, [&](const KeyEvent&) {
        seen.append(QStringLiteral("first"));
        // Removing itself and a monitor not reached yet; the new one waits for the next event.
        EXPECT_TRUE(table.remove(self));
        EXPECT_TRUE(table.remove(later));
        table.addGlobal(kBoth, [&](const KeyEvent&) { seen.append(QStringLiteral("added")); });
    });
    later = table.addGlobal(kBoth, [&](const KeyEvent&) { seen.append(QStringLiteral("removed")); });
    table.addGlobal(kBoth, [&](const KeyEvent&) { seen.append(QStringLiteral("last")); });

    table.dispatchGlobal(kKeyDown);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("first"), QStringLiteral("last")}));
    seen.clear();
    table.dispatchGlobal(kKeyDown);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("last"), QStringLiteral("added")}));
    EXPECT_FALSE(table.remove(self));
    EXPECT_EQ(table.globalCount(), 2);
}
