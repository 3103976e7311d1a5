// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RecordingStop.h"
#include "platform/sim/SimWindowing.h"
#include "ui/kit/PushButton.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWidget>

using namespace kestrum;

TEST(RecordingStop, TheTraysItemWhereATrayRunsElseAButtonOfOurOwnWithTheSameOutcome)
{
    for (const bool tray : {true, false}) {
        SCOPED_TRACE(tray ? "with a tray host" : "without a tray host");
        SimStatusItems items;
        int stops = 0;
        int asked = 0;
        auto item = makeRecordingStop(
            items,
            [&] {
                ++asked;
                return tray;
            },
            [&] { ++stops; });
        ASSERT_TRUE(item);
        EXPECT_EQ(asked, 1) << "asked when the recording starts";
        QWidget* window = recordingStopWindow(*item);
        if (tray) {
            EXPECT_EQ(window, nullptr);
            EXPECT_EQ(items.descriptions, QStringList{kStopRecordingTitle});
            EXPECT_EQ(items.symbols, QStringList{QStringLiteral("stop.circle")});
            items.click();
        } else {
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(items.descriptions.isEmpty()) << "nothing put into a tray no one shows";
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
            EXPECT_TRUE(window->windowFlags() & Qt::X11BypassWindowManagerHint);
            // At the top centre of the primary screen, where the hidden notch would be.
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            EXPECT_EQ(window->geometry().top(), screen.top());
            EXPECT_NEAR(window->geometry().center().x(), screen.center().x(), 1);
            auto* button = window->findChild<kit::PushButton*>();
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), kStopRecordingTitle);
            EXPECT_EQ(button->accessibleName(), kStopRecordingTitle);
            EXPECT_NE(button->focusPolicy(), Qt::NoFocus);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        EXPECT_EQ(stops, 1);
        // Released when the recording ends: the button goes with it.
        const QPointer<QWidget> gone(window);
        item.reset();
        EXPECT_TRUE(gone.isNull());
    }
}
