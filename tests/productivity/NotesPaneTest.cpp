// SPDX-License-Identifier: GPL-3.0-or-later
#include "productivity/ui/NotesPane.h"
#include "interface/PanelStack.h"
#include "interface/RootView.h"
#include "platform/sim/FakeClock.h"
#include "productivity/Productivity.h"
#include "productivity/ui/NoteEditor.h"
#include "productivity/ui/WorkspacesPane.h"
#include "support/ModelTestSupport.h"
#include "support/TestSupport.h"
#include "ui/kit/ClampedText.h"
#include "ui/kit/Kit.h"
#include "ui/kit/LazyList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

TEST(NotesTexts, TitlesLabelsAndTheSaveRule)
{
    EXPECT_EQ(notes::headerTitle(false), QStringLiteral("GEDANKEN FESTHALTEN"));
    EXPECT_EQ(notes::headerTitle(true), QStringLiteral("NOTIZ BEARBEITEN"));
    EXPECT_EQ(notes::saveLabel(false), QStringLiteral("Notiz speichern"));
    EXPECT_EQ(notes::saveLabel(true), QStringLiteral("Änderung speichern"));
    EXPECT_FALSE(notes::canSave(QString()));
    EXPECT_FALSE(notes::canSave(QStringLiteral(" \n\t \n")));
    EXPECT_TRUE(notes::canSave(QStringLiteral("  x ")));
}

class NotesPaneTest : public ::testing::Test, public ModelFixture {
protected:
    std::unique_ptr<Model> model = make();
    Productivity& store = model->productivity();
    std::unique_ptr<NotesPane> page;
    QuickNote a{QUuid::createUuid(), QStringLiteral("Einkaufen"), QDateTime::fromSecsSinceEpoch(1000, Qt::UTC)};
    QuickNote b{QUuid::createUuid(), QStringLiteral("Anrufen"), QDateTime::fromSecsSinceEpoch(2000, Qt::UTC)};

    void SetUp() override
    {
        store.setNotes({b, a});
        page = std::make_unique<NotesPane>(store);
        page->resize(560, 270);
        page->show();
    }
    QStringList shownTexts() const
    {
        QStringList out;
        for (const QuickNote& n : store.notes())
            out << n.text;
        return out;
    }
    bool saveEnabled() const { return page->saveButton()->isEnabled(); }
    bool cancelShown() const { return !page->cancelButton()->isHidden(); }
};

// Each case runs its steps on the page (notes: b, a; an empty form) and then checks the store
// and what the page shows.
TEST_F(NotesPaneTest, ActionTable)
{
    using Steps = std::function<void()>;
    struct Case {
        const char* name;
        Steps steps;
        QStringList notes;
        QString draft;
        bool editing;
    };
    const auto click = [](QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); };
    const auto type = [this](const char* text) {
        page->editor()->selectAll();
        QTest::keyClicks(page->editor(), QString::fromUtf8(text));
    };
    const Case cases[] = {
        {"saving trims and puts the new note first",
            [&] {
                type("  Wort  ");
                click(page->saveButton());
            },
            {"Wort", "Anrufen", "Einkaufen"}, {}, false},
        {"editing keeps the note's place",
            [&] {
                click(page->noteButton(1));
                EXPECT_EQ(page->editor()->toPlainText(), QStringLiteral("Einkaufen"));
                type(" Einkaufen gehen ");
                click(page->saveButton());
            },
            {"Anrufen", "Einkaufen gehen"}, {}, false},
        {"cancel leaves the note and empties the form",
            [&] {
                click(page->noteButton(0));
                type("anders");
                click(page->cancelButton());
            },
            {"Anrufen", "Einkaufen"}, {}, false},
        {"deleting the note being edited leaves edit mode",
            [&] {
                click(page->noteButton(0));
                click(page->trashButton(0));
            },
            {"Einkaufen"}, {}, false},
        {"deleting another note keeps the form",
            [&] {
                click(page->noteButton(0));
                type("Anrufen bei Oma");
                click(page->trashButton(1));
            },
            {"Anrufen"}, QStringLiteral("Anrufen bei Oma"), true},
        {"a click on a note replaces unsaved text",
            [&] {
                type("halb fertig");
                click(page->noteButton(1));
            },
            {"Anrufen", "Einkaufen"}, QStringLiteral("Einkaufen"), true},
        {"saving a note that is gone adds it anew",
            [&] {
                store.setNoteEditingID(QUuid::createUuid());
                store.setNoteDraft(QStringLiteral("Neu"));
                click(page->saveButton());
            },
            {"Neu", "Anrufen", "Einkaufen"}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.setNoteEditingID(std::nullopt);
        store.setNoteDraft(QString());
        store.setNotes({b, a});
        c.steps();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(shownTexts(), c.notes);
        EXPECT_EQ(store.noteDraft(), c.draft);
        EXPECT_EQ(store.noteEditingID().has_value(), c.editing);
        EXPECT_EQ(page->editor()->toPlainText(), c.draft);
        EXPECT_EQ(page->titleLabel()->text(), notes::headerTitle(c.editing));
        EXPECT_EQ(cancelShown(), c.editing);
        EXPECT_EQ(page->list()->count(), c.notes.size());
    }
}

TEST_F(NotesPaneTest, EditKeepsIdAndDateAndTheFormIsStored)
{
    QTest::mouseClick(page->noteButton(1), Qt::LeftButton);
    EXPECT_EQ(store.noteEditingID(), a.id);
    EXPECT_EQ(page->saveButton()->text(), QStringLiteral("Änderung speichern"));
    page->editor()->selectAll();
    QTest::keyClicks(page->editor(), QStringLiteral("Milch"));
    // The unsaved form survives a restart: a new store on the same suite sees it.
    FakeClock clock;
    Productivity again(suite, clock);
    EXPECT_EQ(again.noteDraft(), QStringLiteral("Milch"));
    EXPECT_EQ(again.noteEditingID(), a.id);

    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_EQ(store.notes().size(), 2);
    EXPECT_EQ(store.notes()[1].id, a.id);
    EXPECT_EQ(store.notes()[1].date, a.date);
    EXPECT_EQ(store.notes()[1].text, QStringLiteral("Milch"));
    EXPECT_EQ(page->saveButton()->text(), QStringLiteral("Notiz speichern"));
}

TEST_F(NotesPaneTest, SaveNeedsTextAndLoadingANoteResetsTheEditorsHistory)
{
    EXPECT_FALSE(saveEnabled());
    QTest::keyClicks(page->editor(), QStringLiteral(" "));
    QTest::keyClick(page->editor(), Qt::Key_Return);
    QTest::keyClicks(page->editor(), QStringLiteral(" "));
    EXPECT_FALSE(saveEnabled()) << "blanks and line breaks only";
    QTest::keyClicks(page->editor(), QStringLiteral("x"));
    EXPECT_TRUE(saveEnabled());

    QTest::mouseClick(page->noteButton(0), Qt::LeftButton);
    EXPECT_FALSE(page->editor()->canUndo()) << "undo never leads back to the text before loading";
    QTest::keyClick(page->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(store.noteDraft(), QStringLiteral("Anrufen"));
}

// Up and Down step between the notes; Space on one loads it with the keyboard in the field.
TEST_F(NotesPaneTest, UpAndDownStepThroughTheNotesAndSpaceEditsOne)
{
    QApplication::setActiveWindow(page.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    page->noteButton(0)->setFocus();
    QTest::keyClick(page->noteButton(0), Qt::Key_Down);
    EXPECT_TRUE(page->noteButton(1)->hasFocus());
    QTest::keyClick(page->noteButton(1), Qt::Key_Up);
    EXPECT_TRUE(page->noteButton(0)->hasFocus());
    QTest::keyClick(page->noteButton(0), Qt::Key_Space);
    EXPECT_EQ(store.noteDraft(), QStringLiteral("Anrufen"));
    EXPECT_TRUE(page->editor()->hasFocus()) << "typing goes on in the note";
}

TEST_F(NotesPaneTest, RowsShowTheTextOnlyAndAtMostThreeLines)
{
    store.setNotes(
        {{QUuid::createUuid(), QStringLiteral("eins\nzwei\ndrei\nvier\nfünf"), QDateTime::currentDateTimeUtc()}});
    auto* text = page->list()->rowAt(0)->findChild<kit::ClampedText*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->lines(400).size(), 3);
    EXPECT_TRUE(page->list()->rowAt(0)->findChildren<QLabel*>().isEmpty()) << "no date or other field";
    EXPECT_EQ(page->trashButton(0)->accessibleName(), QStringLiteral("Notiz löschen"));

    store.setNotes({});
    EXPECT_EQ(page->list()->count(), 0) << "no placeholder either";
}

TEST_F(NotesPaneTest, AStaleEditingIdStartsInEditMode)
{
    store.setNoteEditingID(QUuid::createUuid());
    store.setNoteDraft(QStringLiteral("Rest"));
    NotesPane fresh(store);
    EXPECT_EQ(fresh.titleLabel()->text(), QStringLiteral("NOTIZ BEARBEITEN"));
    EXPECT_FALSE(fresh.cancelButton()->isHidden());
    EXPECT_EQ(fresh.editor()->toPlainText(), QStringLiteral("Rest"));
}

// Both pages in the open panel, with data: each is built by the page switch, its first row lies
// wholly inside the page, and a picture of it is left beside the end-to-end artifacts.
TEST(NotesPaneSwitch, TheNotesAndWorkspacesPagesInThePanel)
{
    ModelFixture fixture;
    auto model = fixture.make();
    Productivity& store = model->productivity();
    store.setNotes(
        {{QUuid::createUuid(), QStringLiteral("Zahnarzt anrufen, Termin verschieben"), QDateTime::currentDateTimeUtc()},
            {QUuid::createUuid(),
                QStringLiteral("Einkauf: Milch, Brot, Äpfel\nDanach Paket abholen\nAbends Wäsche\nUnd noch mehr"),
                QDateTime::currentDateTimeUtc()}});
    store.setNoteDraft(QStringLiteral("Idee für das Wochenende"));
    store.setPresets({{QUuid::createUuid(), QStringLiteral("Entwicklung"),
                          {QStringLiteral("/home/u/Projekte/kestrum"),
                              QStringLiteral("/usr/share/applications/org.gnome.Terminal.desktop")}},
        {QUuid::createUuid(), QStringLiteral("Schreiben"), {QStringLiteral("/home/u/Texte/Roman.odt")}}});
    store.setWorkspacePaths({QUrl::fromLocalFile(QStringLiteral("/home/u/Musik"))});
    RootView view(*model);
    view.resize(620, 466);
    model->setExpanded(true);
    view.show();
    const QString dir = artifactsDir() + QStringLiteral("/pages");
    ASSERT_TRUE(QDir().mkpath(dir));

    struct Case {
        Page page;
        const char* file;
    };
    for (const Case& c : {Case{Page::notes, "notes.png"}, Case{Page::workspaces, "workspaces.png"}}) {
        SCOPED_TRACE(c.file);
        model->setPage(c.page);
        QWidget* shown = view.panelStack()->pageWidget();
        QWidget* page = c.page == Page::notes ? static_cast<QWidget*>(shown->findChild<NotesPane*>())
                                              : shown->findChild<WorkspacesPane*>();
        ASSERT_NE(page, nullptr);
        // The new page's height reaches the panel through posted layout requests.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return view.panelStack()->height() >= view.panelStack()->sizeHint().height(); }, 5000));
        auto* list = page->findChild<kit::LazyList*>();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->built(), 2);
        QWidget* row = list->rowAt(0);
        const QRect inPage(row->mapTo(page, QPoint(0, 0)), row->size());
        EXPECT_TRUE(page->rect().contains(inPage)) << "the first row is cut off";
        EXPECT_GT(row->height(), 20);
        EXPECT_TRUE(view.grab().save(dir + u'/' + QString::fromLatin1(c.file)));
    }
}

} // namespace
