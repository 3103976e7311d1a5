// SPDX-License-Identifier: GPL-3.0-or-later
#include "productivity/ui/NoteEditor.h"

#include "ui/kit/Kit.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextCursor>

namespace kestrum {

namespace note {

UndoKey undoKeyFor(Qt::KeyboardModifiers modifiers, int key)
{
    if (!(modifiers & Qt::ControlModifier) || key != Qt::Key_Z)
        return UndoKey::none;
    return (modifiers & Qt::ShiftModifier) ? UndoKey::redo : UndoKey::undo;
}

} // namespace note

NoteEditor::NoteEditor(Binding binding, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_binding(std::move(binding))
{
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setFont(kit::font(12));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    kit::styleScrollBar(verticalScrollBar());
    document()->setDocumentMargin(4);
    viewport()->setAutoFillBackground(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::white);
    setPalette(palette);
    setAccessibleName(QStringLiteral("Notiztext"));
    connect(this, &QPlainTextEdit::textChanged, this, &NoteEditor::changed);
    replaceExternally(m_binding.get ? m_binding.get() : QString());
}

void NoteEditor::replaceExternally(const QString& text)
{
    m_replacing = true;
    setPlainText(text);
    m_replacing = false;
    // After the text, so the replacement itself never becomes a step.
    m_history.reset(text);
}

void NoteEditor::sync()
{
    if (!m_binding.get)
        return;
    const QString value = m_binding.get();
    if (value != toPlainText())
        replaceExternally(value);
}

void NoteEditor::undo()
{
    apply(m_history.undo());
}

void NoteEditor::redo()
{
    apply(m_history.redo());
}

bool NoteEditor::event(QEvent* event)
{
    // Keep the window's Ctrl+Z actions from taking the keys first; the key press comes here.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (note::undoKeyFor(key->modifiers(), key->key()) != note::UndoKey::none) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void NoteEditor::keyPressEvent(QKeyEvent* event)
{
    // Tab types a tab here; Ctrl+Tab and Ctrl+Shift+Tab leave the editor, as in other text views.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && (mods & Qt::ControlModifier)
        && !(mods & (Qt::AltModifier | Qt::MetaModifier))) {
        // The text edit keeps Tab for itself in focusNextPrevChild; the window decides where it goes.
        QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        event->accept();
        return;
    }
    switch (note::undoKeyFor(event->modifiers(), event->key())) {
    case note::UndoKey::undo:
        undo();
        event->accept();
        return; // also when there was nothing to undo
    case note::UndoKey::redo:
        redo();
        event->accept();
        return;
    case note::UndoKey::none:
        break;
    }
    QPlainTextEdit::keyPressEvent(event);
}

QMenu* NoteEditor::createNoteMenu()
{
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        const bool isUndo = action->objectName() == QLatin1String("edit-undo");
        if (!isUndo && action->objectName() != QLatin1String("edit-redo"))
            continue;
        // Off the document's stack, which is switched off, onto the history.
        action->disconnect();
        action->setEnabled(isUndo ? canUndo() : canRedo());
        connect(action, &QAction::triggered, this, isUndo ? &NoteEditor::undo : &NoteEditor::redo);
    }
    return menu;
}

void NoteEditor::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createNoteMenu();
    kit::applyDarkStyle(menu);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void NoteEditor::apply(const std::optional<QString>& text)
{
    if (!text)
        return;
    m_restoring = true;
    setPlainText(*text); // passes the text on through changed()
    moveCursor(QTextCursor::End);
    m_restoring = false;
}

void NoteEditor::changed()
{
    if (m_replacing)
        return;
    const QString text = toPlainText();
    if (!m_restoring)
        m_history.record(text);
    if (m_binding.set)
        m_binding.set(text);
}

} // namespace kestrum
