// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "productivity/QuickNote.h"
#include "ui/kit/LazyList.h"
#include "ui/kit/TextButton.h"

#include <QList>
#include <QUuid>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace kestrum {

class Productivity;
class NoteEditor;
namespace kit {
class TextButton;
class LazyList;
} // namespace kit

namespace notes {

QString headerTitle(bool editing);
QString saveLabel(bool editing);
// A draft of only blanks and line breaks cannot be saved.
bool canSave(const QString& draft);

// The form's actions, each an ordered list of assignments to the store. The order matters: the
// editor starts a new history whenever the draft it shows is replaced.
class Controller {
public:
    explicit Controller(Productivity& store)
        : m_store(store)
    {
    }

    // While a note's id is in the form, even one of a note that is gone.
    bool editing() const;
    // Changes the note being edited, or adds a new one when there is none (any more); then
    // empties the form.
    void save();
    void cancel();
    // Loads the note into the form, replacing whatever it held.
    void edit(const QuickNote& note);
    // Deletes every note with the id; the form is emptied only when it held that note.
    void remove(const QUuid& id);

private:
    Productivity& m_store;
};

} // namespace notes

// The notes page: a small form for a quick note above the saved notes, newest first.
class NotesPane : public QWidget {
    Q_OBJECT

public:
    explicit NotesPane(Productivity& store, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    NoteEditor* editor() const { return m_editor; }
    kit::TextButton* cancelButton() const { return m_cancel; }
    kit::TextButton* saveButton() const { return m_save; }
    kit::LazyList* list() const { return m_list; }
    // A row's text button and trash button.
    QAbstractButton* noteButton(int row) const;
    QAbstractButton* trashButton(int row) const;

private:
    void refreshForm();
    void refreshList();
    QWidget* row(const QuickNote& note);

    Productivity& m_store;
    notes::Controller m_controller;
    QLabel* m_title;
    NoteEditor* m_editor;
    kit::TextButton* m_cancel;
    kit::TextButton* m_save;
    kit::LazyList* m_list;
};

} // namespace kestrum
