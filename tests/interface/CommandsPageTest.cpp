// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MenuCommands.h"
#include "interface/CommandsPage.h"
#include "interface/PanelStack.h"
#include "interface/RootView.h"
#include "setup/ui/PermissionRefresh.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"
#include "ui/kit/Kit.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

CommandItem item(const char* name, const char* keys, bool enabled = true)
{
    return {QUuid::createUuid(), QString::fromUtf8(name), QString::fromUtf8(keys), 1, 42, enabled};
}

QStringList names(const QList<CommandItem>& items)
{
    QStringList out;
    for (const CommandItem& i : items)
        out << i.name;
    return out;
}

TEST(CommandsTexts, ViewHeaderAndHelp)
{
    using V = commands::View;
    EXPECT_EQ(commands::viewFor(false, true), V::accessibilityHint);
    EXPECT_EQ(commands::viewFor(false, false), V::list) << "a list from an earlier read stays usable";
    EXPECT_EQ(commands::viewFor(true, true), V::list);
    EXPECT_EQ(commands::headerText(true, QStringLiteral("12 Befehle")), QStringLiteral("Wird gelesen …"));
    EXPECT_EQ(commands::headerText(false, QStringLiteral("12 Befehle")), QStringLiteral("12 Befehle"));
    EXPECT_EQ(commands::rowHelp(true), QStringLiteral("Befehl in der ursprünglichen App ausführen"));
    EXPECT_EQ(commands::rowHelp(false), QStringLiteral("In der App derzeit nicht verfügbar"));
}

TEST(CommandsTexts, SearchMatchesNamesOnly)
{
    const QList<CommandItem> items{item("Ablage › Neu", "⌘ N"), item("Ablage › Exportieren › PDF", "⇧ ⌘ E"),
        item("Bearbeiten › Kopieren", "⌘ C"), item("Fenster", "")};
    const std::pair<QString, QStringList> cases[] = {
        {{}, {"Ablage › Neu", "Ablage › Exportieren › PDF", "Bearbeiten › Kopieren", "Fenster"}},
        {QStringLiteral("ablage"), {"Ablage › Neu", "Ablage › Exportieren › PDF"}},
        {QStringLiteral("⌘"), {}},
        {QStringLiteral(" "), {"Ablage › Neu", "Ablage › Exportieren › PDF", "Bearbeiten › Kopieren"}},
        {QStringLiteral("PDF"), {"Ablage › Exportieren › PDF"}},
    };
    for (const auto& [search, expected] : cases)
        EXPECT_EQ(names(commands::matching(items, search)), expected) << search.toStdString();
}

class CommandsPageTest : public ::testing::Test, public ModelFixture {
protected:
    std::unique_ptr<Model> model = make();
    std::unique_ptr<RootView> view;

    void SetUp() override
    {
        view = std::make_unique<RootView>(*model);
        view->resize(620, 466);
        model->setPage(Page::commands);
        model->setExpanded(true);
        view->show();
    }
    CommandsPage* page() { return view->panelStack()->pageWidget()->findChild<CommandsPage*>(); }
};

TEST_F(CommandsPageTest, HintWithoutTrustThenTheList)
{
    model->setTrusted(false);
    model->menuCommands().setCommands({});
    ASSERT_NE(page(), nullptr);
    EXPECT_FALSE(page()->hint()->isHidden());
    EXPECT_FALSE(page()->searchField()->isVisibleTo(page()));

    model->setTrusted(true);
    EXPECT_TRUE(page()->hint()->isHidden());
    EXPECT_TRUE(page()->searchField()->isVisibleTo(page()));
    EXPECT_FALSE(page()->emptyState()->isHidden());
    model->menuCommands().setStatus(QStringLiteral("Keine Menübefehle gefunden."));
    QStringList texts;
    for (QLabel* l : page()->emptyState()->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(CommandsPage::kEmptyTitle));
    EXPECT_TRUE(texts.contains(QStringLiteral("Keine Menübefehle gefunden."))) << texts.join('|').toStdString();

    model->menuCommands().setCommands({item("Ablage › Neu", "⌘ N"), item("Ablage › Drucken", "⌘ P", false)});
    EXPECT_TRUE(page()->emptyState()->isHidden());
    EXPECT_EQ(page()->list()->count(), 2);
    model->setTrusted(false);
    EXPECT_TRUE(page()->hint()->isHidden()) << "the list read earlier stays";
}

// The heartbeat asks for the permissions every few seconds. While nothing changed, the rows stay
// the same, so the row a person or a screen reader is on does not go away under them.
TEST_F(CommandsPageTest, RowsStayWhileThePermissionsAreUnchanged)
{
    sim.accessibility.trusted = true;
    model->refreshPermissions();
    model->menuCommands().setCommands({item("Ablage › Neu", "⌘ N")});
    QWidget* row = page()->list()->rowAt(0);
    ASSERT_NE(row, nullptr);
    for (int i = 0; i < 3; ++i)
        model->refreshPermissions();
    EXPECT_EQ(page()->list()->rowAt(0), row);
    sim.accessibility.trusted = false;
    model->refreshPermissions();
    EXPECT_FALSE(model->trusted()) << "a change still arrives";
}

TEST_F(CommandsPageTest, LoadingExecutingAndTheSharedSearch)
{
    model->setTrusted(true);
    model->menuCommands().setCommands(
        {item("Ablage › Neu", "⌘ N"), item("Ablage › Drucken", "⌘ P", false), item("Bearbeiten › Kopieren", "⌘ C")});
    model->menuCommands().setLoading(true);
    EXPECT_EQ(page()->headerLabel()->text(), QStringLiteral("Wird gelesen …"));
    EXPECT_FALSE(page()->reloadButton()->isEnabled());
    model->menuCommands().setLoading(false);
    EXPECT_TRUE(page()->reloadButton()->isEnabled());

    EXPECT_TRUE(page()->list()->rowAt(0)->isEnabled());
    EXPECT_FALSE(page()->list()->rowAt(1)->isEnabled()) << "a disabled entry is never pressable";
    EXPECT_EQ(page()->list()->rowAt(1)->toolTip(), kit::tooltipText(commands::rowHelp(false)));
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(page()->list()->rowAt(0));
    EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("Ablage › Neu"));
    EXPECT_EQ(row->text(QAccessible::Description), QStringLiteral("⌘ N")) << "a screen reader hears the keys";
    model->menuCommands().setExecuting(true);
    EXPECT_FALSE(page()->list()->rowAt(0)->isEnabled()) << "no row while a press is in flight";
    model->menuCommands().setExecuting(false);
    EXPECT_TRUE(page()->list()->rowAt(0)->isEnabled());

    QTest::keyClicks(page()->searchField(), QStringLiteral("ablage"));
    EXPECT_EQ(view->search(), QStringLiteral("ablage"));
    EXPECT_EQ(names(page()->shown()), (QStringList{"Ablage › Neu", "Ablage › Drucken"}));
    QTest::keyClick(page()->searchField(), Qt::Key_Return);
    EXPECT_FALSE(model->menuCommands().executing()) << "Return runs nothing";
    view->setSearch(QStringLiteral("zzz"));
    EXPECT_TRUE(page()->shown().isEmpty());
    EXPECT_TRUE(page()->emptyState()->isHidden()) << "no empty state for a search without hits";
}

TEST_F(CommandsPageTest, HintButtonsGrantAndReveal)
{
    int closes = 0;
    model->close = [&closes] { ++closes; };
    ASSERT_NE(page(), nullptr);
    ASSERT_FALSE(page()->hint()->isHidden());
    EXPECT_TRUE(page()->permissionRefresh()->isVisibleTo(page()));
    EXPECT_FALSE(page()->permissionRefresh()->restartBlock()->isHidden()) << "Accessibility is missing";

    QTest::mouseClick(page()->revealButton(), Qt::LeftButton);
    ASSERT_EQ(sim.desktop.calls.size(), 1);
    EXPECT_EQ(sim.desktop.calls.constFirst().urls, QList<QUrl>{QUrl::fromLocalFile(sim.processes.path)});
    EXPECT_EQ(closes, 0);

    sim.accessibility.trusted = true;
    QTest::mouseClick(page()->grantButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(sim.accessibility.prompts, 1);
    ASSERT_EQ(sim.settingsLinks.opened.size(), 1);
    EXPECT_TRUE(model->trusted());
}

} // namespace
