// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FocusTimer.h"
#include "core/HardwareMonitor.h"
#include "core/MenuCommands.h"
#include "core/NotchGeometry.h"
#include "core/Preferences.h"
#include "interface/ActivityPage.h"
#include "interface/EmptyState.h"
#include "interface/PanelStack.h"
#include "interface/RootView.h"
#include "interface/StatusRow.h"
#include "menubar/MenuBarApps.h"
#include "platform/sim/SimWindowing.h"
#include "productivity/Productivity.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"
#include "ui/kit/Capsule.h"
#include "ui/kit/ClampedText.h"
#include "ui/kit/Kit.h"
#include "ui/kit/LazyList.h"
#include "ui/kit/SegmentedControl.h"
#include "ui/kit/SliderRow.h"
#include "ui/kit/Switch.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/TabButton.h"

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

QString accessibleName(QWidget* w)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// What a tooltip shows once Qt has rendered it as rich text.
TEST(PanelChromeTexts, TitlePerPage)
{
    const std::pair<Page, QString> cases[] = {
        {Page::menuApps, QStringLiteral("Deine Menüleisten-Apps")},
        {Page::search, QStringLiteral("Auf deinem Mac suchen")},
        {Page::notes, QStringLiteral("Schnellnotizen")},
        {Page::workspaces, QStringLiteral("Deine Arbeitsbereiche")},
        {Page::home, QStringLiteral("Alles an seinem Platz.")},
        {Page::shelf, QStringLiteral("Kurz hier ablegen.")},
        {Page::clipboard, QStringLiteral("Schon kopiert.")},
        {Page::commands, QStringLiteral("Safari")},
        {Page::events, QStringLiteral("Nichts verpassen.")},
        {Page::settings, QStringLiteral("Mach\u2019s zu deinem.")},
        {Page::weather, QStringLiteral("Dein Ort. Dein Wetter.")},
        {Page::capture, QStringLiteral("Festhalten und teilen.")},
    };
    for (const auto& [page, title] : cases)
        EXPECT_EQ(chrome::pageTitle(page, QStringLiteral("Safari")), title) << rawValue(page).toStdString();
}

TEST(PanelChromeTexts, FooterPerShortcutAndMessage)
{
    struct Case {
        QString message;
        HistoryShortcut shortcut;
        QString footer;
    };
    const Case cases[] = {
        {{}, HistoryShortcut::controlV, QStringLiteral("⌃ V  Verlauf · ⌘ halten  Befehle")},
        {{}, HistoryShortcut::controlShiftV, QStringLiteral("⌃ ⇧ V  Verlauf · ⌘ halten  Befehle")},
        {{}, HistoryShortcut::optionV, QStringLiteral("⌥ V  Verlauf · ⌘ halten  Befehle")},
        {{}, HistoryShortcut::off, QStringLiteral("Verlauf über den Tab öffnen · ⌘ halten  Befehle")},
        {QStringLiteral("Kopiert"), HistoryShortcut::controlV, QStringLiteral("Kopiert")},
        {QStringLiteral("Kopiert"), HistoryShortcut::off, QStringLiteral("Kopiert")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chrome::footerText(c.message, c.shortcut), c.footer) << c.footer.toStdString();
}

TEST(PanelChromeTexts, TabLabelsPerLayout)
{
    const std::tuple<bool, PanelLayout, bool> cases[] = {
        {true, PanelLayout::wide, true},
        {false, PanelLayout::wide, true},
        {true, PanelLayout::balanced, true},
        {false, PanelLayout::balanced, false},
        {true, PanelLayout::tall, true},
        {false, PanelLayout::tall, false},
    };
    for (const auto& [selected, layout, shown] : cases)
        EXPECT_EQ(chrome::tabShowsLabel(selected, layout), shown) << selected << rawValue(layout).toStdString();
}

class PanelChromeTest : public ::testing::Test, public ModelFixture {
protected:
    std::unique_ptr<Model> model = make();
    SimWorkspace workspace;
    int resizes = 0;
    int closes = 0;
    std::unique_ptr<RootView> view;

    void SetUp() override
    {
        model->resize = [this] { ++resizes; };
        model->close = [this] { ++closes; };
        view = std::make_unique<RootView>(*model, &workspace);
        view->resize(620, 466);
        model->setExpanded(true);
        view->show();
    }

    PanelStack& stack() { return *view->panelStack(); }
    void setLayout(PanelLayout layout)
    {
        model->preferences().update([layout](PreferenceValues& v) { v.layout = layout; });
    }
    kit::TabButton* tab(Page page)
    {
        for (kit::TabButton* t : stack().tabs()) {
            if (t->text() == rawValue(page))
                return t;
        }
        return nullptr;
    }
};

TEST_F(PanelChromeTest, SevenTabsNamedByTheirPages)
{
    ASSERT_NE(view->panelStack(), nullptr);
    QStringList names;
    for (kit::TabButton* t : stack().tabs())
        names << accessibleName(t);
    EXPECT_EQ(names,
        (QStringList{QStringLiteral("Übersicht"), QStringLiteral("Suche"), QStringLiteral("Ablage"),
            QStringLiteral("Verlauf"), QStringLiteral("Notizen"), QStringLiteral("Bereiche"),
            QStringLiteral("Befehle")}));
    // A screen reader sees page tabs, the selected one as selected, and can press them.
    QAccessibleInterface* verlauf = QAccessible::queryAccessibleInterface(tab(Page::clipboard));
    ASSERT_NE(verlauf, nullptr);
    EXPECT_EQ(verlauf->role(), QAccessible::PageTab);
    EXPECT_FALSE(verlauf->state().selected);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(tab(Page::home))->state().selected);
    ASSERT_NE(verlauf->actionInterface(), nullptr);
    verlauf->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(model->page(), Page::clipboard);
    EXPECT_TRUE(verlauf->state().selected);
    EXPECT_EQ(accessibleName(stack().title()), QStringLiteral("Schon kopiert."));
    EXPECT_EQ(accessibleName(stack().closeButton()), QStringLiteral("Schließen · Escape"));
    EXPECT_EQ(accessibleName(stack().pinButton()), QStringLiteral("Panel offen halten"));
}

TEST_F(PanelChromeTest, TabClickAssignsThePageAndEmptiesTheSearch)
{
    view->setSearch(QStringLiteral("foo"));
    QTest::mouseClick(tab(Page::clipboard), Qt::LeftButton);
    EXPECT_EQ(model->page(), Page::clipboard);
    EXPECT_EQ(view->search(), QString());
    EXPECT_EQ(stack().title()->text(), QStringLiteral("Schon kopiert."));
    EXPECT_TRUE(tab(Page::clipboard)->selected());
    EXPECT_FALSE(tab(Page::home)->selected());
    EXPECT_EQ(suite->string(QStringLiteral("lastPage")), QStringLiteral("Verlauf"));
}

TEST_F(PanelChromeTest, PressingTheSelectedTabKeepsThePageButRunsTheHandler)
{
    QTest::mouseClick(tab(Page::shelf), Qt::LeftButton);
    QWidget* page = stack().pageWidget();
    PanelStack* before = view->panelStack();
    const int resized = resizes;
    suite->remove(QStringLiteral("lastPage"));
    view->setSearch(QStringLiteral("bar"));

    QTest::mouseClick(tab(Page::shelf), Qt::LeftButton);
    EXPECT_EQ(stack().pageWidget(), page) << "the same page is not built again";
    EXPECT_EQ(view->panelStack(), before);
    EXPECT_EQ(resizes, resized + 1) << "the change handler resized again";
    EXPECT_EQ(suite->string(QStringLiteral("lastPage")), QStringLiteral("Ablage"));
    EXPECT_EQ(view->search(), QString());
    EXPECT_TRUE(tab(Page::shelf)->isChecked()) << "a click never unchecks the selected tab";
}

TEST_F(PanelChromeTest, ANewPageOrAReopenedPanelBuildsThePageAfresh)
{
    QPointer<QWidget> home = stack().pageWidget();
    QTest::mouseClick(tab(Page::notes), Qt::LeftButton);
    EXPECT_NE(stack().pageWidget(), home.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(home.isNull()) << "the old page goes";

    QPointer<QWidget> notes = stack().pageWidget();
    model->setExpanded(false);
    model->setExpanded(true);
    EXPECT_NE(stack().pageWidget(), notes.data());
}

TEST_F(PanelChromeTest, CommandsTabReadsTheFrontmostApplicationEveryTime)
{
    // Both run, so the read takes them as its target.
    sim.applications.add(77, QStringLiteral("Editor"));
    sim.applications.add(78, QStringLiteral("Mail"));
    workspace.frontmost = RunningApplication{77, QStringLiteral("Editor"), QStringLiteral("editor")};
    QTest::mouseClick(tab(Page::commands), Qt::LeftButton);
    ASSERT_TRUE(model->menuCommands().target().has_value());
    EXPECT_EQ(model->menuCommands().target()->pid, 77);
    workspace.frontmost = RunningApplication{78, QStringLiteral("Mail"), QStringLiteral("mail")};
    QTest::mouseClick(tab(Page::commands), Qt::LeftButton);
    EXPECT_EQ(model->menuCommands().target()->pid, 78);
    // The title follows the app whose menus are listed, while the page shows.
    model->menuCommands().setApp(QStringLiteral("Mail"));
    EXPECT_EQ(stack().title()->text(), QStringLiteral("Mail"));
}

TEST_F(PanelChromeTest, PinAndCloseActOnTheModel)
{
    QTest::mouseClick(stack().pinButton(), Qt::LeftButton);
    EXPECT_TRUE(model->panelPinned());
    EXPECT_EQ(stack().pinButton()->symbolName(), QStringLiteral("pin.fill"));
    EXPECT_EQ(stack().pinButton()->tint(), kit::accent());
    // Cleared elsewhere (a collapse, the end of the onboarding): the pin follows.
    model->setPanelPinned(false);
    EXPECT_EQ(stack().pinButton()->symbolName(), QStringLiteral("pin"));
    EXPECT_EQ(stack().pinButton()->tint(), kit::grey());
    QTest::mouseClick(stack().closeButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    model->close = nullptr;
    QTest::mouseClick(stack().closeButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 1) << "a close without a handler is skipped";
}

TEST_F(PanelChromeTest, MenuBarAppsButtonFollowsTheStoreWithoutReopening)
{
    model->menuApps().setEnabled(false);
    PanelStack* before = view->panelStack();
    EXPECT_FALSE(stack().menuAppsButton()->isVisible());
    model->menuApps().setEnabled(true);
    EXPECT_EQ(view->panelStack(), before);
    EXPECT_TRUE(stack().menuAppsButton()->isVisible());
    // Between the pin and the capture button.
    EXPECT_GT(stack().menuAppsButton()->x(), stack().pinButton()->x());
    QTest::mouseClick(stack().menuAppsButton(), Qt::LeftButton);
    EXPECT_EQ(model->page(), Page::menuApps);
    EXPECT_EQ(stack().title()->text(), QStringLiteral("Deine Menüleisten-Apps"));
}

TEST_F(PanelChromeTest, MiniButtonSwitchesToTheOverviewInMiniMode)
{
    QTest::mouseClick(tab(Page::clipboard), Qt::LeftButton);
    const int resized = resizes;
    QTest::mouseClick(stack().miniButton(), Qt::LeftButton);
    EXPECT_TRUE(model->productivity().mini());
    EXPECT_EQ(model->page(), Page::home);
    EXPECT_GE(resizes, resized + 2) << "the page's handler and the button itself";
    EXPECT_EQ(view->face(), RootView::Face::mini);
}

TEST_F(PanelChromeTest, OverflowMenuNavigates)
{
    QMenu* menu = stack().overflowMenu();
    QTest::mouseClick(stack().overflowButton(), Qt::LeftButton);
    EXPECT_TRUE(menu->isVisible()) << "a press pops the menu up without a nested loop";
    menu->hide();
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[2]->text(), QStringLiteral("Beenden"));
    const std::pair<int, Page> cases[] = {{0, Page::events}, {1, Page::settings}};
    for (const auto& [index, page] : cases) {
        view->setSearch(QStringLiteral("kept"));
        menu->actions()[index]->trigger();
        EXPECT_EQ(model->page(), page);
        EXPECT_EQ(view->search(), QStringLiteral("kept")) << "only tabs empty the search";
    }
}

TEST_F(PanelChromeTest, PageAreaHeightAndTabLabelsFollowTheLayout)
{
    const std::pair<PanelLayout, int> widths[] = {
        {PanelLayout::wide, 800}, {PanelLayout::balanced, 620}, {PanelLayout::tall, 520}};
    for (const auto& [layout, width] : widths) {
        setLayout(layout);
        view->resize(width, view->height());
        // The long labels too ("Verlauf", "Übersicht"), in the narrowest layout too.
        for (Page page : {Page::home, Page::clipboard, Page::events, Page::workspaces}) {
            model->setPage(page);
            QCoreApplication::processEvents();
            EXPECT_EQ(stack().pageArea()->height(), int(pageAreaHeight(layout, page)))
                << rawValue(layout).toStdString() << " " << rawValue(page).toStdString();
            int labelled = 0;
            for (kit::TabButton* t : stack().tabs()) {
                labelled += t->labelShown() ? 1 : 0;
                if (t->labelShown()) {
                    EXPECT_EQ(t->shownLabel(), t->text()) << rawValue(layout).toStdString() << ": the label is cut";
                }
            }
            const bool tabbed = page != Page::events;
            EXPECT_EQ(labelled, layout == PanelLayout::wide ? 7 : (tabbed ? 1 : 0));
        }
    }
}

TEST_F(PanelChromeTest, FooterShowsTheMessageUntilItIsCleared)
{
    EXPECT_EQ(stack().footer()->text(), QStringLiteral("⌃ V  Verlauf · ⌘ halten  Befehle"));
    model->setMessage(QStringLiteral("Gespeichert"));
    EXPECT_EQ(stack().footer()->text(), QStringLiteral("Gespeichert"));
    model->setMessage(QString());
    model->preferences().update([](PreferenceValues& v) { v.shortcut = HistoryShortcut::off; });
    EXPECT_EQ(stack().footer()->text(), QStringLiteral("Verlauf über den Tab öffnen · ⌘ halten  Befehle"));
}

TEST_F(PanelChromeTest, ActivityPageListsANewNoticeAtTheTopAtOnce)
{
    model->addNotice(QStringLiteral("Erster"), QStringLiteral("eins"));
    model->setPage(Page::events);
    auto* page = stack().pageWidget()->findChild<ActivityPage*>();
    ASSERT_NE(page, nullptr);
    const int before = page->list()->count();
    EXPECT_EQ(before, model->notices().size());
    model->addNotice(QStringLiteral("Zweiter"), QStringLiteral("zwei"));
    ASSERT_EQ(page->list()->count(), before + 1);
    QStringList texts;
    for (QLabel* l : page->list()->rowAt(0)->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Zweiter"))) << texts.join(QLatin1Char('|')).toStdString();
    const auto direct = page->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(direct.size(), 1);
    EXPECT_EQ(direct.first()->text(), ActivityPage::kHint);
}

TEST_F(PanelChromeTest, OutsideTextIsShownLiterallyEverywhere)
{
    const QString markup = QStringLiteral("<b>x</b>");
    model->setMessage(markup);
    EXPECT_EQ(stack().footer()->textFormat(), Qt::PlainText);
    EXPECT_EQ(stack().footer()->text(), markup);
    model->addNotice(markup, markup);
    model->setPage(Page::events);
    auto* page = stack().pageWidget()->findChild<ActivityPage*>();
    ASSERT_NE(page, nullptr);
    int shown = 0;
    for (QLabel* l : page->list()->rowAt(0)->findChildren<QLabel*>()) {
        if (l->text() != markup)
            continue;
        ++shown;
        EXPECT_EQ(l->textFormat(), Qt::PlainText);
    }
    EXPECT_EQ(shown, 2) << "title and detail";

    QWidget host;
    QLabel* plain = kit::plainLabel(markup, &host);
    QLabel* styled = kit::plainLabel(markup, 11, QFont::Normal, kit::grey(), &host);
    std::unique_ptr<QWidget> empty(emptyState(QStringLiteral("tray"), markup, markup));
    auto* button = new kit::SymbolButton(QStringLiteral("pin"), markup, &host);
    auto* tabButton = new kit::TabButton(QStringLiteral("tray"), markup, &host);
    auto* capsule = new kit::Capsule(markup, &host);
    auto* toggle = new kit::Switch(markup, &host);
    QList<QLabel*> labels{plain, styled};
    labels += empty->findChildren<QLabel*>();
    for (QLabel* l : labels) {
        if (l->text().isEmpty())
            continue; // a symbol
        EXPECT_EQ(l->textFormat(), Qt::PlainText);
        EXPECT_EQ(l->text(), markup);
    }
    EXPECT_EQ(labels.size(), 5) << "two labels, and the empty state's symbol, title and subtitle";
    for (QWidget* w : std::initializer_list<QWidget*>{button, tabButton})
        EXPECT_EQ(shownToolTip(w->toolTip()), markup);
    EXPECT_EQ(shownToolTip(kit::tooltipText(markup)), markup);
    for (QWidget* w : std::initializer_list<QWidget*>{button, tabButton, capsule, toggle})
        EXPECT_EQ(accessibleName(w), markup);
}

TEST(StatusRowTexts, TimerOnlyInTheWideLayoutWithoutMini)
{
    const std::tuple<bool, PanelLayout, bool, bool> cases[] = {
        {true, PanelLayout::wide, false, true},
        {true, PanelLayout::wide, true, false},
        {true, PanelLayout::balanced, false, false},
        {true, PanelLayout::tall, false, false},
        {false, PanelLayout::wide, false, false},
    };
    for (const auto& [running, layout, mini, shown] : cases)
        EXPECT_EQ(StatusRow::showsTimer(running, layout, mini), shown) << running << mini;
}

TEST(StatusRowTexts, ClockInTheUsersLocale)
{
    struct Case {
        const char* locale;
        QTime time;
        QString text;
    };
    const QDate day(2026, 12, 7);
    const Case cases[] = {
        {"de_DE", QTime(9, 41), QStringLiteral("09:41 · 07.12.")},
        {"de_DE", QTime(21, 5), QStringLiteral("21:05 · 07.12.")},
        {"en_US", QTime(21, 5), QStringLiteral("09:05 · 12/07")},
        {"en_GB", QTime(9, 41), QStringLiteral("09:41 · 07/12")},
        {"sv_SE", QTime(9, 41), QStringLiteral("09:41 · 12-07")},
    };
    for (const Case& c : cases) {
        const QDateTime at(day, c.time);
        EXPECT_EQ(StatusRow::clockText(at, QLocale(QString::fromLatin1(c.locale))), c.text) << c.locale;
    }
    const QString help = StatusRow::clockHelp(QDateTime(day, QTime(9, 41)), QLocale(QStringLiteral("de_DE")));
    EXPECT_TRUE(help.contains(QStringLiteral("Dezember 2026"))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("09:41"))) << help.toStdString();
}

TEST(ActivityTexts, TimeOfDayWithoutDayOrSeconds)
{
    const QDateTime yesterday(QDate::currentDate().addDays(-1), QTime(21, 5, 33));
    const std::pair<const char*, QString> cases[] = {
        {"de_DE", QStringLiteral("21:05")},
        {"C", QStringLiteral("21:05")},
        {"en_US", QStringLiteral("9:05\u202fPM")},
    };
    for (const auto& [locale, text] : cases) {
        const QString got = ActivityPage::timeText(yesterday, QLocale(QString::fromLatin1(locale)));
        EXPECT_TRUE(got == text || got == QString(text).replace(QChar(0x202f), QLatin1Char(' ')))
            << locale << ": " << got.toStdString();
    }
}

TEST(StatusRowTexts, MicrophoneAndBattery)
{
    EXPECT_EQ(StatusRow::micHelp(true), QStringLiteral("Mikrofonaktivität am Standard-Eingabegerät erkannt"));
    EXPECT_EQ(StatusRow::micHelp(false), QStringLiteral("Keine Mikrofonaktivität am Standard-Eingabegerät erkannt"));
    EXPECT_EQ(StatusRow::micLabel(true), QStringLiteral("Mikrofon aktiv"));
    EXPECT_EQ(StatusRow::micLabel(false), QStringLiteral("Keine Mikrofonaktivität erkannt"));
    EXPECT_EQ(StatusRow::batterySymbol(true), QStringLiteral("battery.100percent.bolt"));
    EXPECT_EQ(StatusRow::batterySymbol(false), QStringLiteral("battery.75percent"));
}

TEST_F(PanelChromeTest, StatusRowFollowsTheModel)
{
    StatusRow* row = view->statusRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->height(), StatusRow::kHeight);
    EXPECT_EQ(row->gap()->width(), StatusRow::gapWidth(model->notchWidth()));
    model->setNotchWidth(200);
    EXPECT_EQ(row->gap()->width(), 208);

    setLayout(PanelLayout::wide);
    model->focusTimer().setRunning(true);
    EXPECT_FALSE(row->timerLabel()->isHidden());
    EXPECT_EQ(row->timerLabel()->text(), model->timeText());
    model->productivity().setMini(true);
    EXPECT_TRUE(row->timerLabel()->isHidden());

    EXPECT_TRUE(row->batteryLabel()->isHidden());
    model->hardwareMonitor().setHasBattery(true);
    EXPECT_FALSE(row->batteryLabel()->isHidden());
    model->hardwareMonitor().setMicrophone(true);
    EXPECT_EQ(accessibleName(row->micDot()), QStringLiteral("Mikrofon aktiv"));
    EXPECT_EQ(shownToolTip(row->micDot()->toolTip()), StatusRow::micHelp(true));
    EXPECT_FALSE(row->clockLabel()->text().isEmpty());
}

TEST(KitControls, LazyListBuildsInBatches)
{
    kit::LazyList list;
    list.resize(300, 200);
    int made = 0;
    list.reset(1000, [&made](int i) {
        ++made;
        return kit::plainLabel(QString::number(i));
    });
    EXPECT_EQ(list.built(), kit::LazyList::kBatch);
    EXPECT_EQ(made, kit::LazyList::kBatch);
    list.buildMore();
    EXPECT_EQ(list.built(), 2 * kit::LazyList::kBatch);
    EXPECT_EQ(static_cast<QLabel*>(list.rowAt(41))->text(), QStringLiteral("41"));
    EXPECT_EQ(list.rowAt(500), nullptr);
    list.reset(3, [](int i) { return kit::plainLabel(QString::number(i)); });
    EXPECT_EQ(list.built(), 3);
    list.buildMore();
    EXPECT_EQ(list.built(), 3);
}

TEST(KitControls, ClampedTextWrapsAnywhereAndEllipsizesTheThirdLine)
{
    const std::tuple<QString, int, QString> cases[] = {
        {QStringLiteral("kurz"), 1, QStringLiteral("kurz")},
        {QStringLiteral("eins\nzwei"), 2, QStringLiteral("zwei")},
        // A fourth line shows as an ellipsis at the end of the third, not joined to it.
        {QStringLiteral("eins\nzwei\ndrei\nvier"), 3, QStringLiteral("drei\u2026")},
        {QStringLiteral("eins\nzwei\ndrei\n\n"), 3, QStringLiteral("drei")},
        {QString(5000, QLatin1Char('x')), 3, QStringLiteral("…")},
        {QStringLiteral("<b>x</b>"), 1, QStringLiteral("<b>x</b>")},
    };
    for (const auto& [text, count, last] : cases) {
        kit::ClampedText clamped(text, 11, 3);
        const QStringList lines = clamped.lines(200);
        ASSERT_EQ(lines.size(), count) << text.left(20).toStdString();
        EXPECT_TRUE(lines.last().endsWith(last)) << lines.last().toStdString();
        for (const QString& line : lines)
            EXPECT_LE(clamped.fontMetrics().horizontalAdvance(line), 200);
        EXPECT_EQ(clamped.heightForWidth(200), count * clamped.fontMetrics().lineSpacing());
    }
}

TEST(KitControls, SegmentsAreExclusiveAndSwitchesToggle)
{
    kit::SegmentedControl segments({QStringLiteral("Alle"), QStringLiteral("Apps"), QStringLiteral("Dateien")});
    QSignalSpy changed(&segments, &kit::SegmentedControl::currentChanged);
    EXPECT_EQ(segments.current(), 0);
    QTest::mouseClick(segments.segment(2), Qt::LeftButton);
    EXPECT_EQ(segments.current(), 2);
    EXPECT_FALSE(segments.segment(0)->isChecked());
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toInt(), 2);

    kit::Switch toggle(QStringLiteral("Ton"));
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isChecked());

    kit::SliderRow slider(QStringLiteral("Dauer"), 1, 120);
    slider.setValueText([](int v) { return QStringLiteral("%1 min").arg(v); });
    slider.setValue(25);
    QStringList texts;
    for (QLabel* l : slider.findChildren<QLabel*>())
        texts << l->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("25 min"), QStringLiteral("Dauer")}));
}

} // namespace
