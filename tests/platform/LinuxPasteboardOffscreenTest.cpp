// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxPasteboard.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

namespace kestrum {
namespace {

// Without an X server the board holds what this process writes, and nothing else moves its count.
TEST(LinuxPasteboardOffscreenTest, KeepsOwnWritesAndCountsOnlyThem)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    LinuxPasteboard board;
    EXPECT_FALSE(board.watchesOtherClients());
    EXPECT_EQ(board.changeCount(), 0);
    EXPECT_TRUE(board.types().isEmpty());

    EXPECT_EQ(board.clearContents(), 1);
    EXPECT_TRUE(board.setString(QStringLiteral("Grüße")));
    EXPECT_TRUE(board.setData({}, PasteboardType::concealed));
    EXPECT_EQ(board.changeCount(), 1);
    EXPECT_EQ(board.types(), (QStringList{PasteboardType::string, PasteboardType::concealed}));
    EXPECT_EQ(board.string(), QStringLiteral("Grüße"));
    EXPECT_EQ(board.data(PasteboardType::string), QStringLiteral("Grüße").toUtf8());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Grüße"));

    QGuiApplication::clipboard()->setText(QStringLiteral("anderswo"));
    QCoreApplication::processEvents();
    EXPECT_EQ(board.changeCount(), 1);
    EXPECT_EQ(board.string(), QStringLiteral("Grüße"));
}

} // namespace
} // namespace kestrum
