// SPDX-License-Identifier: GPL-3.0-or-later
#include "productivity/ui/NoteEditor.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>
#include <memory>
#include <utility>

using namespace kestrum;

namespace {

TEST(NoteUndoKeys, ControlZUndoesAndShiftRedoes)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        int key;
        note::UndoKey expected;
    };
    const Case cases[] = {
        {Qt::ControlModifier, Qt::Key_Z, note::UndoKey::undo},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z, note::UndoKey::redo},
        {Qt::ControlModifier | Qt::AltModifier, Qt::Key_Z, note::UndoKey::undo},
        {Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::Key_Z, note::UndoKey::redo},
        {Qt::NoModifier, Qt::Key_Z, note::UndoKey::none},
        {Qt::ShiftModifier, Qt::Key_Z, note::UndoKey::none},
        {Qt::ControlModifier, Qt::Key_Y, note::UndoKey::none},
        {Qt::ControlModifier, Qt::Key_A, note::UndoKey::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(note::undoKeyFor(c.modifiers, c.key), c.expected) << int(c.modifiers) << " " << c.key;
}

// An editor bound to a plain string, as the notes page binds it to the draft, inside a window
// that has the main menu's Ctrl+Z and Ctrl+Shift+Z actions.
class NoteEditorTest : public ::testing::Test {
protected:
    QString bound;
    int boundWrites = 0;
    QWidget window;
    NoteEditor* editor = nullptr;
    QAction* menuUndo = new QAction(&window);
    QAction* menuRedo = new QAction(&window);

    void SetUp() override
    {
        editor = new NoteEditor({[this] { return bound; },
                                    [this](const QString& text) {
                                        bound = text;
                                        ++boundWrites;
                                    }},
            &window);
        menuUndo->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Z));
        menuRedo->setShortcut(QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z));
        // As the main menu does: the action calls the focused widget's slot by name.
        QObject::connect(menuUndo, &QAction::triggered, editor, [this] { QMetaObject::invokeMethod(editor, "undo"); });
        QObject::connect(menuRedo, &QAction::triggered, editor, [this] { QMetaObject::invokeMethod(editor, "redo"); });
        window.addAction(menuUndo);
        window.addAction(menuRedo);
        window.resize(300, 80);
        editor->resize(300, 80);
        window.show();
        // The window's shortcuts only fire in the active window.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        editor->setFocus();
    }
    void undoKey() { QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier); }
    void redoKey() { QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    // Sets the bound value from outside and tells the editor, as the store's signal does.
    void setFromOutside(const QString& text)
    {
        bound = text;
        editor->sync();
    }
};

TEST_F(NoteEditorTest, UndoKeysWalkTheSnapshotsAndANewChangeEndsRedo)
{
    ASSERT_FALSE(editor->isUndoRedoEnabled()) << "the document's own stack stays off";
    QTest::keyClicks(editor, QStringLiteral("abc"));
    EXPECT_EQ(bound, QStringLiteral("abc"));
    EXPECT_EQ(editor->history().past, (QStringList{"", "a", "ab"}));
    QSignalSpy menuUndos(menuUndo, &QAction::triggered);

    undoKey();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("ab"));
    undoKey();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("a"));
    EXPECT_EQ(bound, QStringLiteral("a")) << "a restored text reaches the binding";
    EXPECT_EQ(menuUndos.count(), 0) << "the editor takes the keys before the window's actions";
    redoKey();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("ab"));
    EXPECT_EQ(editor->textCursor().position(), 2) << "the caret stands at the end";
    EXPECT_EQ(editor->history().past, (QStringList{"", "a"})) << "restoring records nothing";

    QTest::keyClicks(editor, QStringLiteral("x"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("abx"));
    EXPECT_FALSE(editor->canRedo());
    redoKey();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("abx")) << "nothing left to redo";
    EXPECT_EQ(bound, QStringLiteral("abx"));
}

TEST_F(NoteEditorTest, MenuUndoAndRedoUseTheSameHistory)
{
    QTest::keyClicks(editor, QStringLiteral("ab"));
    editor->setTextCursor(QTextCursor(editor->document()));
    menuUndo->trigger();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("a"));
    EXPECT_EQ(editor->textCursor().position(), 1) << "from the start to the end of the restored text";
    EXPECT_TRUE(editor->canRedo());
    menuRedo->trigger();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("ab"));
    EXPECT_EQ(bound, QStringLiteral("ab"));
    EXPECT_TRUE(editor->canUndo());
    EXPECT_FALSE(editor->canRedo());
}

TEST_F(NoteEditorTest, TheContextMenusUndoAndRedoFollowTheHistory)
{
    const auto items = [this] {
        std::unique_ptr<QMenu> menu(editor->createNoteMenu());
        QAction *undo = nullptr, *redo = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QLatin1String("edit-undo"))
                undo = action;
            if (action->objectName() == QLatin1String("edit-redo"))
                redo = action;
        }
        EXPECT_TRUE(undo && redo);
        return std::pair{undo ? undo->isEnabled() : false, redo ? redo->isEnabled() : false};
    };
    EXPECT_EQ(items(), std::pair(false, false));
    QTest::keyClicks(editor, QStringLiteral("ab"));
    EXPECT_EQ(items(), std::pair(true, false));

    std::unique_ptr<QMenu> menu(editor->createNoteMenu());
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-undo"))
            action->trigger();
    }
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("a"));
    EXPECT_EQ(items(), std::pair(true, true));
}

TEST_F(NoteEditorTest, UndoWithNothingToUndoIsSwallowed)
{
    QTest::keyClicks(editor, QStringLiteral("q"));
    undoKey();
    EXPECT_EQ(editor->toPlainText(), QString());
    const int writes = boundWrites;
    undoKey();
    EXPECT_EQ(editor->toPlainText(), QString());
    EXPECT_EQ(boundWrites, writes) << "an empty history changes nothing";
    EXPECT_FALSE(editor->canUndo());
}

TEST_F(NoteEditorTest, ATextFromOutsideStartsAFreshHistory)
{
    QTest::keyClicks(editor, QStringLiteral("abc"));
    undoKey();
    const int writes = boundWrites;
    setFromOutside(QStringLiteral("Geladene Notiz"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Geladene Notiz"));
    EXPECT_EQ(boundWrites, writes) << "the replacement is not written back";
    EXPECT_EQ(editor->history().current, QStringLiteral("Geladene Notiz"));
    EXPECT_TRUE(editor->history().past.isEmpty());
    EXPECT_TRUE(editor->history().future.isEmpty());
    undoKey();
    redoKey();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Geladene Notiz")) << "undo never crosses a replacement";

    // The value the editor already shows changes nothing, so the history stays.
    QTest::keyClicks(editor, QStringLiteral("!"));
    setFromOutside(editor->toPlainText());
    EXPECT_EQ(editor->history().past, QStringList{QStringLiteral("Geladene Notiz")});
}

} // namespace
