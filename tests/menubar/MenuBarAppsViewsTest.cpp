// SPDX-License-Identifier: GPL-3.0-or-later
#include "menubar/MenuBarApps.h"
#include "menubar/ui/ExtraMenu.h"
#include "menubar/ui/MenuBarAppsPane.h"
#include "menubar/ui/MenuBarAppsSettings.h"
#include "platform/sim/FakeClock.h"
#include "platform/sim/ManualQueue.h"
#include "platform/sim/SimDefaults.h"
#include "platform/sim/SimMenuExtras.h"
#include "platform/sim/SimWindowing.h"
#include "support/TestSupport.h"
#include "ui/kit/Kit.h"
#include "ui/kit/Switch.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using namespace menuappsui;

struct MenuBarAppsViewsTest : ::testing::Test {
    std::shared_ptr<SimDefaults> defaults = std::make_shared<SimDefaults>(QStringLiteral("views"));
    ManualQueueFactory queues;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    SimMenuExtras extras;
    SimStatusItems items;
    std::unique_ptr<MenuBarApps> store;

    void SetUp() override
    {
        const auto add = [this](qint64 pid, const QString& id, const QString& name, MenuExtraReading reading) {
            MenuExtraApp a;
            a.pid = pid;
            a.bundleId = id;
            a.name = name;
            extras.apps.append(a);
            extras.bars[pid] = QList<MenuExtraReading>{reading};
        };
        MenuExtraReading chat = SimMenuExtras::pressable(QStringLiteral("chat"), QStringLiteral("3 unread messages"));
        add(1, QStringLiteral("org.example.Chat"), QStringLiteral("Chat"), chat);
        add(2, QStringLiteral("org.example.Mail"), QStringLiteral("Mail"),
            SimMenuExtras::pressable(QStringLiteral("mail"), QStringLiteral("Mail")));
        add(3, QStringLiteral("org.example.Clock"), QStringLiteral("Clock"),
            SimMenuExtras::pressable(QStringLiteral("clock"), QStringLiteral("12:30")));
        extras.icons[QStringLiteral("org.example.Chat")] = QStringLiteral(KESTRUM_SOURCE_ICON);
        store = std::make_unique<MenuBarApps>(defaults, extras, scheduler, queues);
        store->setStatusItems(&items);
        store->setStarted(true);
    }
    void finishWork()
    {
        queues.runAll();
        QCoreApplication::processEvents();
    }
    void enable()
    {
        store->setEnabled(true);
        finishWork();
    }
    static void keep(QWidget& widget, const QString& name)
    {
        kit::applyDarkStyle(&widget);
        widget.setAttribute(Qt::WA_StyledBackground);
        widget.setAutoFillBackground(true);
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Window, kit::panelGround());
        widget.setPalette(palette);
        widget.show();
        QCoreApplication::processEvents();
        const QString folder = QStringLiteral(KESTRUM_BUILD_DIR) + QStringLiteral("/e2e-artifacts/menubar");
        QDir().mkpath(folder);
        EXPECT_TRUE(widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
};

TEST_F(MenuBarAppsViewsTest, TileColumnsFollowTheWidth)
{
    const std::pair<int, int> cases[] = {{0, 1}, {104, 1}, {105, 1}, {217, 1}, {218, 2}, {331, 3}, {600, 5}};
    for (const auto& [width, columns] : cases)
        EXPECT_EQ(tileColumns(width), columns) << width;
}

TEST_F(MenuBarAppsViewsTest, PaneShowsTheChosenIconsAndOpensThem)
{
    MenuBarAppsPane pane(*store);
    pane.resize(460, 260);
    // The feature off: the hint and the last text; showing the page scans nothing.
    keep(pane, QStringLiteral("page-off"));
    EXPECT_TRUE(pane.hint()->isVisible());
    EXPECT_EQ(pane.hint()->text(), kChooseFirst);
    EXPECT_EQ(pane.status()->text(), store->message());
    EXPECT_TRUE(pane.tiles().isEmpty());

    enable();
    store->setSelected(QStringLiteral("org.example.Mail:item-0"), true);
    store->setSelected(QStringLiteral("org.example.Chat:item-0"), true);
    store->setSelected(QStringLiteral("org.gone:item-0"), true);
    QCoreApplication::processEvents();
    ASSERT_EQ(pane.tiles().size(), 2);
    EXPECT_FALSE(pane.hint()->isVisible());
    EXPECT_EQ(pane.tiles()[0]->entry().name, QStringLiteral("Chat"));
    EXPECT_TRUE(pane.tiles()[0]->hasIcon());
    EXPECT_FALSE(pane.tiles()[1]->hasIcon()) << "no installed application, no icon";
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.tiles()[1]->height(), pane.tiles()[0]->height()) << "a tile without icon is as tall";
    EXPECT_EQ(pane.tiles()[1]->toolTip(), QStringLiteral("Mail"));
    EXPECT_EQ(pane.status()->text(), QStringLiteral("3 bedienbare Symbole gefunden."));
    keep(pane, QStringLiteral("page-tiles"));

    // Shown again: a scan, and the refresh button waits for it. A tile with the keyboard keeps it
    // through the scan, on the tile that takes its place.
    pane.hide();
    pane.show();
    QApplication::setActiveWindow(&pane);
    pane.tiles()[1]->setFocus(Qt::TabFocusReason);
    const MenuBarTile* before = pane.tiles()[1];
    EXPECT_TRUE(store->scanning());
    EXPECT_FALSE(pane.refreshButton()->isEnabled());
    finishWork();
    EXPECT_TRUE(pane.refreshButton()->isEnabled());
    ASSERT_EQ(pane.tiles().size(), 2);
    EXPECT_NE(pane.tiles()[1], before) << "the tiles are made anew";
    EXPECT_TRUE(pane.tiles()[1]->hasFocus());

    QTest::mouseClick(pane.tiles()[0], Qt::LeftButton);
    scheduler.advance(0.25);
    finishWork();
    EXPECT_EQ(extras.presses, QStringList{QStringLiteral("chat AXPress")});
    EXPECT_EQ(pane.status()->text(), menuapps::kOpenedText);
}

TEST_F(MenuBarAppsViewsTest, SettingsOffShowOnlyTheSwitchAndTheIntro)
{
    MenuBarAppsSettings settings(*store);
    settings.resize(420, 200);
    keep(settings, QStringLiteral("settings-off"));
    EXPECT_FALSE(settings.masterSwitch()->isChecked());
    EXPECT_FALSE(settings.enabledPart()->isVisible());
    QTest::mouseClick(settings.masterSwitch(), Qt::LeftButton);
    EXPECT_TRUE(store->enabled());
    EXPECT_TRUE(settings.enabledPart()->isVisible());
    EXPECT_EQ(settings.scanButton()->text(), kScanning) << "switching on scans";
    EXPECT_FALSE(settings.scanButton()->isEnabled());
    EXPECT_FALSE(settings.adoptButton()->isEnabled());
    EXPECT_TRUE(settings.revealButton()->isEnabled());
    finishWork();
    EXPECT_EQ(settings.scanButton()->text(), kScan);
    EXPECT_TRUE(settings.scanButton()->isEnabled());
    EXPECT_EQ(settings.status()->text(), QStringLiteral("3 bedienbare Symbole gefunden."));
    // A screen reader toggles the switch without a click.
    settings.masterSwitch()->toggle();
    EXPECT_FALSE(store->enabled());
    EXPECT_FALSE(settings.enabledPart()->isVisible());
}

TEST_F(MenuBarAppsViewsTest, SettingsRowsChooseIconsAndTheirNotices)
{
    enable();
    MenuBarAppsSettings settings(*store);
    settings.resize(420, 700);
    settings.show();
    const auto rowOf = [&settings](const QString& id) { return settings.rows()->findChild<QWidget*>(id); };
    const auto switches = [&](const QString& id) { return rowOf(id)->findChildren<kit::Switch*>(); };
    const auto texts = [&](const QString& id) {
        QStringList out;
        for (const QLabel* l : rowOf(id)->findChildren<QLabel*>())
            out.append(l->text());
        return out;
    };
    const QString chat = QStringLiteral("org.example.Chat:item-0");
    const QString mail = QStringLiteral("org.example.Mail:item-0");
    ASSERT_NE(rowOf(chat), nullptr);
    EXPECT_EQ(texts(chat), (QStringList{QStringLiteral("Chat"), QStringLiteral("3 unread messages")}));
    EXPECT_EQ(texts(mail), QStringList{QStringLiteral("Mail")}) << "a detail equal to the name is not repeated";
    ASSERT_EQ(switches(chat).size(), 1);

    QTest::mouseClick(switches(chat)[0], Qt::LeftButton);
    QCoreApplication::processEvents(); // the old rows go
    EXPECT_TRUE(store->selected().contains(chat));
    EXPECT_FALSE(settings.noticesHelp()->isVisible());
    EXPECT_EQ(switches(chat).size(), 1) << "notices off: no notice switch";

    QTest::mouseClick(settings.noticesSwitch(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(store->notificationsEnabled());
    EXPECT_TRUE(settings.noticesHelp()->isVisible());
    ASSERT_EQ(switches(chat).size(), 2);
    EXPECT_EQ(switches(chat)[1]->accessibleName(), QStringLiteral("Hinweise für Chat"));
    EXPECT_TRUE(texts(chat).contains(kCounterSeen));
    EXPECT_EQ(switches(mail).size(), 1) << "not selected: only the selection switch";

    switches(mail)[0]->toggle(); // as a screen reader does
    QCoreApplication::processEvents();
    EXPECT_TRUE(store->selected().contains(mail));
    EXPECT_TRUE(texts(mail).contains(kNoCounter));
    QTest::mouseClick(switches(chat)[1], Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(store->notificationSelection(), QSet<QString>{chat});
    finishWork();
    keep(settings, QStringLiteral("settings-block"));

    // Hiding cannot be done by a tray here: the block says so.
    items.hiding = false;
    QTest::mouseClick(settings.adoptButton(), Qt::LeftButton);
    EXPECT_EQ(settings.status()->text(), menuapps::kHidingUnsupportedText);
}

TEST(ExtraMenuTest, MenuOfAnotherApp)
{
    const std::pair<QString, QString> labels[] = {
        {QStringLiteral("_Open"), QStringLiteral("&Open")},
        {QStringLiteral("Save __as"), QStringLiteral("Save _as")},
        {QStringLiteral("Fish & Chips"), QStringLiteral("Fish && Chips")},
    };
    for (const auto& [label, text] : labels)
        EXPECT_EQ(extraMenuLabel(label), text) << label.toStdString();

    MenuExtraMenuItem root;
    const auto item = [](int id, const QString& label) {
        MenuExtraMenuItem m;
        m.id = id;
        m.label = label;
        return m;
    };
    MenuExtraMenuItem sub = item(3, QStringLiteral("More"));
    sub.children.append(item(4, QStringLiteral("Deep")));
    MenuExtraMenuItem separator;
    separator.separator = true;
    MenuExtraMenuItem hidden = item(5, QStringLiteral("Hidden"));
    hidden.visible = false;
    MenuExtraMenuItem check = item(6, QStringLiteral("Muted"));
    check.toggleType = QStringLiteral("checkmark");
    check.toggleState = 1;
    root.children = {item(1, QStringLiteral("_Open")), separator, sub, hidden, check};
    QList<int> chosen;
    std::unique_ptr<QMenu> menu(buildExtraMenu(root, [&chosen](int id) { chosen.append(id); }));
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[1]->isSeparator());
    ASSERT_NE(actions[2]->menu(), nullptr);
    EXPECT_TRUE(actions[3]->isChecked());
    actions[2]->menu()->actions()[0]->trigger();
    actions[0]->trigger();
    EXPECT_EQ(chosen, (QList<int>{4, 1}));
}

} // namespace
} // namespace kestrum
