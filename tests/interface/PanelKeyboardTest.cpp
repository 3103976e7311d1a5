// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MenuCommands.h"
#include "interface/CommandsPage.h"
#include "interface/HistoryPage.h"
#include "interface/PanelStack.h"
#include "interface/RootView.h"
#include "productivity/DeviceSearch.h"
#include "productivity/Productivity.h"
#include "productivity/ui/NoteEditor.h"
#include "productivity/ui/NotesPane.h"
#include "productivity/ui/SearchPane.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"
#include "ui/kit/KeyboardFocus.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace kestrum;
using namespace kestrum::test;

namespace {

QString nameOf(QWidget* w)
{
    QAccessibleInterface* iface = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("(none)");
}

class PanelKeyboardTest : public ::testing::Test, public ModelFixture {
public:
    std::unique_ptr<Model> model = make();
    std::unique_ptr<RootView> view;

    void open(Page page)
    {
        for (const char* text : {"eins", "zwei"}) {
            board->externalCopy(QString::fromUtf8(text));
            model->pollClipboard();
        }
        model->setTrusted(true);
        model->menuCommands().setCommands(
            {{QUuid::createUuid(), QStringLiteral("Ablage › Neu"), QStringLiteral("⌘ N"), 1, 42, true},
                {QUuid::createUuid(), QStringLiteral("Bearbeiten › Kopieren"), QStringLiteral("⌘ C"), 1, 43, true}});
        view = std::make_unique<RootView>(*model);
        view->resize(620, 466);
        model->setPage(page);
        model->setExpanded(true);
        view->show();
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }
    QWidget* pageWidget() { return view->panelStack()->pageWidget(); }
    // The names of the focused controls, one Tab (or Shift+Tab) after another.
    QStringList walk(int presses, Qt::Key key)
    {
        QStringList names;
        for (int i = 0; i < presses; ++i) {
            QWidget* at = QApplication::focusWidget();
            QTest::keyClick(at ? at : view.get(), key);
            names << nameOf(QApplication::focusWidget());
        }
        return names;
    }
};

TEST_F(PanelKeyboardTest, TabReachesEveryControlOfTheHistoryPageInReadingOrderAndGoesRound)
{
    open(Page::clipboard);
    const QList<QWidget*> order = kit::KeyboardFocus::readingOrder(view.get());
    QStringList expected;
    for (QWidget* w : order)
        expected << nameOf(w);
    for (const QString& name : expected)
        EXPECT_FALSE(name.isEmpty()) << "every stop has a name: " << expected.join(" | ").toStdString();

    // The page, top to bottom: the header, the ten chips, then each row's copy, pin and delete.
    const QStringList page{"Im Verlauf suchen", "Erfassung pausieren oder fortsetzen",
        "Gesamten lokal gespeicherten Verlauf einschließlich Favoriten leeren", "Filter: Alle", "Filter: Favoriten",
        "Filter: Text", "Filter: Links", "Filter: E-Mails", "Filter: Telefon", "Filter: Zahlen", "Filter: Dateipfade",
        "Filter: Farben", "Filter: Code", "zwei", "Favorit umschalten · wird lokal gespeichert", "Eintrag löschen",
        "eins", "Favorit umschalten · wird lokal gespeichert", "Eintrag löschen"};
    const qsizetype start = expected.indexOf(page.first());
    ASSERT_GE(start, 0) << expected.join(" | ").toStdString();
    EXPECT_EQ(expected.mid(start, page.size()), page);
    // Above the page: the weather header, the toolbar, then the tabs in their row.
    const QStringList above{"Ort und Wetter öffnen", "Panel offen halten"};
    EXPECT_EQ(expected.mid(0, 2), above);
    const qsizetype home = expected.indexOf(QStringLiteral("Übersicht"));
    ASSERT_GE(home, 0);
    EXPECT_EQ(expected.mid(home, 7),
        (QStringList{"Übersicht", "Suche", "Ablage", "Verlauf", "Notizen", "Bereiche", "Befehle"}));
    EXPECT_LT(home, start);

    // Opened by the hot key, the page has the keyboard in its search field; Tab walks on from
    // there and goes round.
    view->focusPage();
    ASSERT_EQ(nameOf(QApplication::focusWidget()), page.first());
    const QStringList forward = walk(int(expected.size()), Qt::Key_Tab);
    EXPECT_EQ(forward, expected.mid(start + 1) + expected.mid(0, start + 1));
    const QStringList backward = walk(int(expected.size()), Qt::Key_Backtab);
    QStringList reversed(expected.rbegin(), expected.rend());
    const qsizetype back = reversed.indexOf(page.first());
    EXPECT_EQ(backward, reversed.mid(back + 1) + reversed.mid(0, back + 1));
}

TEST_F(PanelKeyboardTest, ArrowsMoveWithinTheTabsAndTheChipsAndSpacePresses)
{
    open(Page::clipboard);
    auto* history = pageWidget()->findChild<HistoryPage*>();
    ASSERT_NE(history, nullptr);
    kit::Capsule* alle = history->chips()[0];
    kit::KeyboardFocus::focusControl(alle, Qt::TabFocusReason);
    QTest::keyClick(alle, Qt::Key_Down);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("Filter: Telefon"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("Filter: Zahlen"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(view->clipFilter(), ClipKind::numbers);
    EXPECT_TRUE(history->chips()[6]->hasFocus()) << "the chip keeps the keyboard when the list changes";

    const QList<kit::TabButton*> tabs = view->panelStack()->tabs();
    kit::KeyboardFocus::focusControl(tabs.first(), Qt::TabFocusReason);
    QTest::keyClick(tabs.first(), Qt::Key_Left);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("Befehle")) << "round to the last tab";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(model->page(), Page::commands);
}

// Tab types a tab in the note editor; Ctrl+Tab goes on to the next control and Ctrl+Shift+Tab
// back, so the keyboard never stays caught in it.
TEST_F(PanelKeyboardTest, CtrlTabLeavesTheNoteEditorWhereTabTypesATab)
{
    open(Page::notes);
    auto* notes = pageWidget()->findChild<NotesPane*>();
    ASSERT_NE(notes, nullptr);
    NoteEditor* editor = notes->editor();
    kit::KeyboardFocus::focusControl(editor, Qt::TabFocusReason);
    QTest::keyClicks(editor, QStringLiteral("a"));
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(model->productivity().noteDraft(), QStringLiteral("a\t"));
    ASSERT_TRUE(editor->hasFocus());

    const QList<QWidget*> order = kit::KeyboardFocus::readingOrder(view.get());
    const qsizetype at = order.indexOf(editor);
    ASSERT_GE(at, 0);
    QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), order.value((at + 1) % order.size())) << "the control after it";
    EXPECT_EQ(model->productivity().noteDraft(), QStringLiteral("a\t")) << "and types nothing";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(editor->hasFocus()) << "Shift+Tab comes back";
    QTest::keyClick(editor, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), order.value((at - 1 + order.size()) % order.size()));
}

// From the search field to the results and back: Down goes to the first match, on through the
// rows, Up from the first back to the field; Return on a row does what a click does.
TEST_F(PanelKeyboardTest, DownFromTheSearchGoesToTheMatchesAndReturnPressesOne)
{
    struct Case {
        Page page;
        QStringList rows;
        std::function<bool(PanelKeyboardTest&)> pressed;
    };
    int closes = 0;
    const Case cases[] = {
        {Page::clipboard, {"zwei", "eins"},
            [&closes](PanelKeyboardTest& t) {
                return t.board->string() == std::optional<QString>(QStringLiteral("zwei")) && closes == 1;
            }},
        // Here the simulated target refuses the press; that it answered shows the row was run.
        {Page::commands, {"Ablage › Neu", "Bearbeiten › Kopieren"},
            [](PanelKeyboardTest& t) {
                return t.model->menuCommands().status()
                    == QStringLiteral("Befehl nicht verfügbar. Bitte die Liste erneut laden.");
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.page).toStdString());
        closes = 0;
        open(c.page);
        model->close = [&closes] { ++closes; };
        auto* field = pageWidget()->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        kit::KeyboardFocus::focusControl(field, Qt::TabFocusReason);
        QTest::keyClicks(field, QStringLiteral("e"));
        const QString fieldName = nameOf(field);
        EXPECT_EQ(walk(3, Qt::Key_Down), (QStringList{c.rows[0], c.rows[1], c.rows[1]})) << "the last row stays";
        EXPECT_EQ(walk(2, Qt::Key_Up), (QStringList{c.rows[0], fieldName}));
        EXPECT_EQ(field->text(), QStringLiteral("e")) << "nothing typed on the way";
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(c.pressed(*this));
        view.reset();
        model = make();
    }
}

// Assistive input sets a field's text without typing; each page follows every change, and the
// text written back to a field never comes round again.
TEST_F(PanelKeyboardTest, TextSetThroughTheAccessibleInterfaceReachesThePage)
{
    struct Case {
        Page page;
        std::function<QLineEdit*(QWidget*)> field;
        std::function<QString(QWidget*)> seen;
    };
    const auto rootSearch = [this](QWidget*) { return view->search(); };
    const Case cases[] = {
        {Page::clipboard, [](QWidget* p) { return p->findChild<HistoryPage*>()->searchField(); }, rootSearch},
        {Page::commands, [](QWidget* p) { return p->findChild<CommandsPage*>()->searchField(); }, rootSearch},
        {Page::search, [](QWidget* p) { return p->findChild<SearchPane*>()->field(); },
            [](QWidget* p) { return p->findChild<SearchPane*>()->store().text(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.page).toStdString());
        open(c.page);
        QLineEdit* field = c.field(pageWidget());
        QAccessibleEditableTextInterface* editable
            = QAccessible::queryAccessibleInterface(field)->editableTextInterface();
        ASSERT_NE(editable, nullptr);
        QSignalSpy searches(view.get(), &RootView::searchChanged);
        editable->insertText(0, QStringLiteral("abl"));
        EXPECT_EQ(c.seen(pageWidget()), QStringLiteral("abl"));
        editable->replaceText(0, 3, QStringLiteral("ei"));
        EXPECT_EQ(c.seen(pageWidget()), QStringLiteral("ei"));
        if (c.page != Page::search) {
            EXPECT_EQ(searches.count(), 2) << "one change each, never echoed";
            view->setSearch(QStringLiteral("neu"));
            EXPECT_EQ(field->text(), QStringLiteral("neu")) << "the field follows the page";
            EXPECT_EQ(searches.count(), 3);
        }
        view.reset();
        model = make();
    }
    // What the history shows follows the text set that way.
    open(Page::clipboard);
    auto* history = pageWidget()->findChild<HistoryPage*>();
    QAccessible::queryAccessibleInterface(history->searchField())
        ->editableTextInterface()
        ->insertText(0, QStringLiteral("zw"));
    ASSERT_EQ(history->shown().size(), 1);
    EXPECT_EQ(history->shown().first().text, QStringLiteral("zwei"));
}

} // namespace
