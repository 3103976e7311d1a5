// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/TrackToastSettingsView.h"
#include "media/TrackToastSettings.h"
#include "platform/sim/SimDefaults.h"
#include "support/TestSupport.h"
#include "ui/kit/Kit.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

struct TrackToastSettingsViewTest : ::testing::Test {
    std::shared_ptr<SimDefaults> defaults = std::make_shared<SimDefaults>(QStringLiteral("t"));
    TrackToastSettings settings{defaults};
    int previews = 0;

    std::unique_ptr<TrackToastSettingsView> make(bool hasArtwork)
    {
        auto view = std::make_unique<TrackToastSettingsView>(
            settings, [this] { ++previews; }, hasArtwork);
        view->resize(420, 200);
        view->show();
        return view;
    }
};

TEST_F(TrackToastSettingsViewTest, ControlsShowAndStoreTheSettings)
{
    auto view = make(true);
    EXPECT_EQ(view->toggle()->accessibleName(), QStringLiteral("Songtitel und Cover links aus der Notch einblenden"));
    EXPECT_TRUE(view->toggle()->isChecked());
    QComboBox* picker = view->picker();
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(0), QStringLiteral("2 Sekunden"));
    EXPECT_EQ(picker->itemText(1), QStringLiteral("3 Sekunden"));
    EXPECT_EQ(picker->itemText(2), QStringLiteral("5 Sekunden"));
    EXPECT_EQ(picker->currentIndex(), 1);
    EXPECT_EQ(picker->accessibleName(), QStringLiteral("Einblenden für"));
    EXPECT_EQ(view->explanation()->text(),
        QStringLiteral("Das Feld fährt seitlich aus der geschlossenen Notch und bleibt genau so hoch wie sie. Ohne "
                       "Cover bleibt der Titel sichtbar. Beim Öffnen von Kestrum wird es geschlossen. Die Dauer gilt "
                       "auch für App-Hinweise."));

    QTest::mouseClick(view->toggle(), Qt::LeftButton);
    EXPECT_FALSE(settings.enabled());
    EXPECT_EQ(defaults->object(QStringLiteral("trackToast.enabled")), QVariant(false));
    picker->activated(2);
    EXPECT_EQ(settings.duration(), 5.0);
    EXPECT_EQ(defaults->object(QStringLiteral("trackToast.duration")), QVariant(5.0));

    // Changes made elsewhere show at once.
    settings.setEnabled(true);
    settings.setDuration(2.0);
    EXPECT_TRUE(view->toggle()->isChecked());
    EXPECT_EQ(picker->currentIndex(), 0);
    settings.setDuration(4.0);
    EXPECT_EQ(picker->currentIndex(), -1) << "a time not offered selects none";
    EXPECT_EQ(settings.duration(), 4.0) << "and is not replaced by the picker";
}

TEST_F(TrackToastSettingsViewTest, TheTestNeedsTheWingOnAndACover)
{
    const std::tuple<bool, bool, bool> cases[] = {
        {true, true, true},
        {true, false, false},
        {false, true, false},
        {false, false, false},
    };
    for (const auto& [enabled, artwork, available] : cases) {
        SCOPED_TRACE(testing::Message() << "enabled " << enabled << ", artwork " << artwork);
        settings.setEnabled(enabled);
        auto view = make(artwork);
        EXPECT_EQ(view->testButton()->isEnabled(), available);
        EXPECT_EQ(view->testButton()->accessibleName(), QStringLiteral("Einblendung mit aktuellem Song testen"));
        const int before = previews;
        QTest::mouseClick(view->testButton(), Qt::LeftButton);
        EXPECT_EQ(previews, before + (available ? 1 : 0));
    }
    settings.setEnabled(true);
    auto view = make(false);
    view->setHasArtwork(true);
    EXPECT_TRUE(view->testButton()->isEnabled()) << "a cover that arrives later enables it";
    settings.setEnabled(false);
    EXPECT_FALSE(view->testButton()->isEnabled());
}

} // namespace
} // namespace kestrum
