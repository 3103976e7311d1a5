// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClipboardHistory.h"
#include "interface/HistoryPage.h"
#include "interface/PanelStack.h"
#include "interface/RootView.h"
#include "productivity/Productivity.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"
#include "ui/kit/Capsule.h"
#include "ui/kit/ClampedText.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SymbolButton.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

Clip clip(const char* text, int minutesAgo)
{
    return {QUuid::createUuid(), QString::fromUtf8(text), QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo)};
}

QStringList texts(const QList<Clip>& clips)
{
    QStringList out;
    for (const Clip& c : clips)
        out << c.text;
    return out;
}

TEST(HistoryVisibleClips, PinsFirstThenTheHistoryFiltered)
{
    const QList<Clip> history{clip("C", 1), clip("A", 2), clip("D", 3)};
    // B was pinned last, so it leads; it has no entry of its own.
    const QStringList pins{QStringLiteral("B"), QStringLiteral("A")};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    struct Case {
        QString search;
        ClipKind filter;
        QStringList shown;
    };
    const Case cases[] = {
        {{}, ClipKind::all, {"B", "A", "C", "D"}},
        {{}, ClipKind::pinned, {"B", "A"}},
        {QStringLiteral("c"), ClipKind::all, {"C"}},
        {QStringLiteral("zz"), ClipKind::all, {}},
        {QStringLiteral(" "), ClipKind::all, {}},
    };
    for (const Case& c : cases) {
        const QList<Clip> shown = history::visibleClips(history, pins, c.search, c.filter, now);
        EXPECT_EQ(texts(shown), c.shown) << c.search.toStdString() << " " << rawValue(c.filter).toStdString();
    }
    const QList<Clip> all = history::visibleClips(history, pins, {}, ClipKind::all, now);
    EXPECT_EQ(all[0].date, now) << "a stand-alone pin carries the current date";
    EXPECT_EQ(all[1].id, history[1].id) << "a pin with its entry is that entry";
}

TEST(HistoryVisibleClips, KindsAndLongTexts)
{
    const QList<Clip> history{clip("https://example.org", 1), clip("hallo welt", 2), clip("#FF8800", 3)};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(texts(history::visibleClips(history, {}, {}, ClipKind::links, now)), QStringList{"https://example.org"});
    EXPECT_EQ(texts(history::visibleClips(history, {}, {}, ClipKind::colors, now)), QStringList{"#FF8800"});
    EXPECT_EQ(texts(history::visibleClips(history, {}, QStringLiteral("HALLO"), ClipKind::all, now)),
        QStringList{"hallo welt"});
    EXPECT_EQ(history::recordingSymbol(true), QStringLiteral("pause.circle"));
    EXPECT_EQ(history::recordingSymbol(false), QStringLiteral("play.circle"));
}

class HistoryPageTest : public ::testing::Test, public ModelFixture {
protected:
    std::unique_ptr<Model> model = make();
    int closes = 0;
    std::unique_ptr<RootView> view;

    void SetUp() override
    {
        model->close = [this] { ++closes; };
        for (const char* text : {"eins", "https://example.org/zwei", "drei"}) {
            board->externalCopy(QString::fromUtf8(text));
            model->pollClipboard();
        }
        view = std::make_unique<RootView>(*model);
        view->resize(620, 466);
        model->setPage(Page::clipboard);
        model->setExpanded(true);
        view->show();
    }
    HistoryPage* page() { return view->panelStack()->pageWidget()->findChild<HistoryPage*>(); }
    QAbstractButton* rowButton(int row, int index)
    {
        QWidget* w = page()->list()->rowAt(row);
        return w ? w->findChildren<QAbstractButton*>().value(index) : nullptr;
    }
};

TEST_F(HistoryPageTest, RowsNewestFirstWithTheirKinds)
{
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(texts(page()->shown()), (QStringList{"drei", "https://example.org/zwei", "eins"}));
    QWidget* row = page()->list()->rowAt(1);
    ASSERT_NE(row->findChild<kit::ClampedText*>(), nullptr);
    EXPECT_EQ(row->findChild<kit::ClampedText*>()->text(), QStringLiteral("https://example.org/zwei"));
    QLabel* kind = row->findChild<QLabel*>();
    EXPECT_EQ(kind->text(), QStringLiteral("Links"));
    // What the label draws with, also inside the copy button.
    EXPECT_EQ(kind->palette().color(kind->foregroundRole()), kit::accent());
    EXPECT_TRUE(page()->emptyState()->isHidden());
}

TEST_F(HistoryPageTest, CopyBackWritesClosesAndIsNotCapturedAgain)
{
    const QList<Clip> before = model->clips();
    QTest::mouseClick(rowButton(2, 0), Qt::LeftButton);
    EXPECT_EQ(board->string(), QStringLiteral("eins"));
    EXPECT_EQ(model->clipboardHistory().pasteCount(), board->changeCount());
    EXPECT_EQ(closes, 1);
    model->pollClipboard();
    EXPECT_EQ(model->clips(), before) << "the page's own copy is no new entry";

    // A write the clipboard refuses claims nothing and keeps the panel open.
    board->refusesWrites = true;
    const qint64 count = model->clipboardHistory().pasteCount();
    QTest::mouseClick(rowButton(0, 0), Qt::LeftButton);
    EXPECT_EQ(model->clipboardHistory().pasteCount(), count);
    EXPECT_EQ(closes, 1);
}

TEST_F(HistoryPageTest, SearchFiltersAtOnceAndTabsEmptyIt)
{
    QTest::keyClicks(page()->searchField(), QStringLiteral("EXAMPLE"));
    EXPECT_EQ(view->search(), QStringLiteral("EXAMPLE"));
    EXPECT_EQ(texts(page()->shown()), QStringList{"https://example.org/zwei"});
    QTest::keyClicks(page()->searchField(), QStringLiteral("nichts"));
    EXPECT_TRUE(page()->shown().isEmpty());
    EXPECT_FALSE(page()->emptyState()->isHidden());
    QStringList empty;
    for (QLabel* l : page()->emptyState()->findChildren<QLabel*>())
        empty << l->text();
    EXPECT_TRUE(empty.contains(HistoryPage::kEmptyTitle));
    EXPECT_TRUE(empty.contains(HistoryPage::kEmptySubtitle));
    view->navigator().pressTab(Page::clipboard);
    EXPECT_EQ(page()->searchField()->text(), QString());
    EXPECT_EQ(page()->shown().size(), 3);
}

TEST_F(HistoryPageTest, PinDeleteClearAndPause)
{
    QTest::mouseClick(rowButton(2, 1), Qt::LeftButton);
    EXPECT_EQ(model->productivity().pins(), QStringList{"eins"});
    EXPECT_EQ(page()->shown().first().text, QStringLiteral("eins")) << "a pin moves to the top";
    auto* pin = static_cast<kit::SymbolButton*>(rowButton(0, 1));
    EXPECT_EQ(pin->symbolName(), QStringLiteral("pin.fill"));

    QAbstractButton* trash = rowButton(0, 2);
    EXPECT_EQ(trash->accessibleName(), QStringLiteral("Eintrag löschen"));
    QTest::mouseClick(trash, Qt::LeftButton);
    EXPECT_TRUE(model->productivity().pins().isEmpty());
    EXPECT_EQ(texts(page()->shown()), (QStringList{"drei", "https://example.org/zwei"}));

    QTest::mouseClick(page()->recordingButton(), Qt::LeftButton);
    EXPECT_FALSE(model->clipboardHistory().recording());
    EXPECT_EQ(page()->recordingButton()->symbolName(), QStringLiteral("play.circle"));
    board->externalCopy(QStringLiteral("while paused"));
    model->pollClipboard();
    EXPECT_EQ(page()->shown().size(), 2) << "a copy made while paused is never listed";

    model->productivity().togglePin(QStringLiteral("drei"));
    QTest::mouseClick(page()->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(page()->shown().isEmpty());
    EXPECT_TRUE(model->productivity().pins().isEmpty());
}

TEST_F(HistoryPageTest, ChipsChooseTheFilterAndSayWhichIsChosen)
{
    ASSERT_EQ(page()->chips().size(), 10);
    QStringList names;
    for (kit::Capsule* chip : page()->chips())
        names << chip->text();
    EXPECT_EQ(names,
        (QStringList{
            "Alle", "Favoriten", "Text", "Links", "E-Mails", "Telefon", "Zahlen", "Dateipfade", "Farben", "Code"}));
    kit::Capsule* links = page()->chips()[3];
    QTest::mouseClick(links, Qt::LeftButton);
    EXPECT_EQ(view->clipFilter(), ClipKind::links);
    EXPECT_EQ(texts(page()->shown()), QStringList{"https://example.org/zwei"});
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(links);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Filter: Links"));
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("Ausgewählt"));
    // Over AT-SPI a button has no text value: the description carries it, the states say it too.
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("Ausgewählt"));
    EXPECT_TRUE(iface->state().checked);
    EXPECT_TRUE(iface->state().selected);
    QAccessibleInterface* all = QAccessible::queryAccessibleInterface(page()->chips()[0]);
    EXPECT_EQ(all->text(QAccessible::Value), QString());
    EXPECT_EQ(all->text(QAccessible::Description), QString());
    EXPECT_TRUE(all->state().checkable);
    EXPECT_FALSE(all->state().checked);
    EXPECT_TRUE(all->state().selectable);
    EXPECT_FALSE(all->state().selected);
    // The filter outlives the page.
    model->setPage(Page::home);
    model->setPage(Page::clipboard);
    EXPECT_EQ(view->clipFilter(), ClipKind::links);
    EXPECT_TRUE(page()->chips()[3]->isChecked());
}

TEST_F(HistoryPageTest, StorageErrorShowsInOrange)
{
    EXPECT_TRUE(page()->errorLabel()->isHidden());
    model->clipboardHistory().setStorageError(QStringLiteral("Verlauf konnte nicht gespeichert werden."));
    EXPECT_FALSE(page()->errorLabel()->isHidden());
    EXPECT_EQ(page()->errorLabel()->text(), QStringLiteral("Verlauf konnte nicht gespeichert werden."));
    EXPECT_EQ(page()->errorLabel()->palette().color(QPalette::WindowText), kit::orange());
}

} // namespace
