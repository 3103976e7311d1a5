// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "productivity/NoteHistory.h"

#include <QPlainTextEdit>

#include <functional>
#include <optional>

namespace kestrum {

namespace note {

enum class UndoKey { none, undo, redo };
// Ctrl+Z undoes and Ctrl+Shift+Z redoes; other modifiers are not looked at, so Ctrl+Alt+Z undoes
// too. Fixed keys rather than the desktop's scheme, which may put redo on Ctrl+Y.
UndoKey undoKeyFor(Qt::KeyboardModifiers modifiers, int key);

} // namespace note

// A multi-line plain-text field bound to one string, with its own undo history of whole-text
// snapshots instead of the document's undo stack. Ctrl+Z and Ctrl+Shift+Z, and the main menu's
// undo and redo (which call the slots of the focused widget by name), all go to that history.
// A text set from outside through sync() starts the history afresh.
class NoteEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    struct Binding {
        std::function<QString()> get;
        std::function<void(const QString&)> set;
    };

    explicit NoteEditor(Binding binding, QWidget* parent = nullptr);

    const NoteHistory& history() const { return m_history; }
    bool canUndo() const { return !m_history.past.isEmpty(); }
    bool canRedo() const { return !m_history.future.isEmpty(); }

    // Shows the text and starts the history from it; the replacement is no undo step and is not
    // written back, since the bound value already holds it.
    void replaceExternally(const QString& text);
    // The field's context menu, whose undo and redo follow the note history: enabled exactly
    // while it has something to give.
    QMenu* createNoteMenu();

public Q_SLOTS:
    // Takes the bound value when it differs from the text shown.
    void sync();
    // These hide the document's undo and redo, so the menu's calls by name land here.
    void undo();
    void redo();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void apply(const std::optional<QString>& text);
    void changed();

    Binding m_binding;
    NoteHistory m_history;
    // While an undone or redone text is written in: it is passed on but not recorded.
    bool m_restoring = false;
    // While a text from outside is written in: neither recorded nor passed on.
    bool m_replacing = false;
};

} // namespace kestrum
