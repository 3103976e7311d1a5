// SPDX-License-Identifier: GPL-3.0-or-later
#include "productivity/ui/NotesPane.h"

#include "productivity/Productivity.h"
#include "productivity/ui/NoteEditor.h"
#include "ui/kit/Card.h"
#include "ui/kit/ClampedTextButton.h"
#include "ui/kit/KeyboardFocus.h"
#include "ui/kit/Kit.h"
#include "ui/kit/LazyList.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/TextButton.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrum {

namespace notes {

QString headerTitle(bool editing)
{
    return editing ? QStringLiteral("NOTIZ BEARBEITEN") : QStringLiteral("GEDANKEN FESTHALTEN");
}

QString saveLabel(bool editing)
{
    return editing ? QStringLiteral("Änderung speichern") : QStringLiteral("Notiz speichern");
}

bool canSave(const QString& draft)
{
    return !draft.trimmed().isEmpty();
}

bool Controller::editing() const
{
    return m_store.noteEditingID().has_value();
}

void Controller::save()
{
    const std::optional<QUuid> id = m_store.noteEditingID();
    QList<QuickNote> list = m_store.notes();
    const auto found
        = id ? std::find_if(list.begin(), list.end(), [&](const QuickNote& n) { return n.id == *id; }) : list.end();
    if (found != list.end()) {
        found->text = m_store.noteDraft().trimmed();
        m_store.setNotes(list);
    } else {
        m_store.addNote(m_store.noteDraft());
    }
    m_store.setNoteDraft(QString());
    m_store.setNoteEditingID(std::nullopt);
}

void Controller::cancel()
{
    m_store.setNoteEditingID(std::nullopt);
    m_store.setNoteDraft(QString());
}

void Controller::edit(const QuickNote& note)
{
    m_store.setNoteEditingID(note.id);
    m_store.setNoteDraft(note.text);
}

void Controller::remove(const QUuid& id)
{
    QList<QuickNote> list = m_store.notes();
    list.removeIf([&](const QuickNote& n) { return n.id == id; });
    m_store.setNotes(list);
    if (m_store.noteEditingID() == id) {
        m_store.setNoteEditingID(std::nullopt);
        m_store.setNoteDraft(QString());
    }
}

} // namespace notes

NotesPane::NotesPane(Productivity& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_controller(store)
    , m_title(kit::plainLabel(QString(), 9, QFont::Bold, kit::accent(), this))
    , m_editor(new NoteEditor(
          {[&store] { return store.noteDraft(); }, [&store](const QString& text) { store.setNoteDraft(text); }}))
    , m_cancel(new kit::TextButton(QStringLiteral("Abbrechen"), 10, this))
    , m_save(new kit::TextButton(QString(), 10, this))
    , m_list(new kit::LazyList(this, 5))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->addWidget(m_title);
    header->addStretch(1);
    header->addWidget(kit::plainLabel(QStringLiteral("Lokal gespeichert"), 9, QFont::Normal, kit::grey(), this));
    column->addLayout(header);

    auto* field = new kit::Card(this, 9, 0.06);
    field->setFixedHeight(58);
    auto* fieldLayout = new QVBoxLayout(field);
    fieldLayout->setContentsMargins(5, 5, 5, 5);
    m_editor->setParent(field);
    fieldLayout->addWidget(m_editor);
    column->addWidget(field);

    auto* buttons = new QHBoxLayout;
    m_cancel->setColour(kit::white(0.75));
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    m_save->setColour(kit::accent());
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_controller.cancel(); });
    connect(m_save, &QAbstractButton::clicked, this, [this] { m_controller.save(); });

    column->addWidget(m_list, 1);

    connect(&store, &Productivity::noteDraftChanged, m_editor, &NoteEditor::sync);
    connect(&store, &Productivity::noteDraftChanged, this, &NotesPane::refreshForm);
    connect(&store, &Productivity::noteEditingIDChanged, this, &NotesPane::refreshForm);
    connect(&store, &Productivity::notesChanged, this, &NotesPane::refreshList);
    refreshForm();
    refreshList();
}

QAbstractButton* NotesPane::noteButton(int row) const
{
    QWidget* w = m_list->rowAt(row);
    return w ? w->findChild<kit::ClampedTextButton*>() : nullptr;
}

QAbstractButton* NotesPane::trashButton(int row) const
{
    QWidget* w = m_list->rowAt(row);
    return w ? w->findChild<kit::SymbolButton*>() : nullptr;
}

void NotesPane::refreshForm()
{
    const bool editing = m_controller.editing();
    m_title->setText(notes::headerTitle(editing));
    m_cancel->setVisible(editing);
    m_save->setText(notes::saveLabel(editing));
    m_save->setEnabled(notes::canSave(m_store.noteDraft()));
    m_save->updateGeometry();
}

void NotesPane::refreshList()
{
    const QList<QuickNote> list = m_store.notes();
    m_list->reset(int(list.size()), [this, list](int i) { return row(list[i]); });
}

QWidget* NotesPane::row(const QuickNote& note)
{
    auto* ground = new kit::Card(nullptr, 9, 0.04);
    auto* layout = new QHBoxLayout(ground);
    layout->setContentsMargins(9, 9, 9, 9);
    layout->setSpacing(6);
    layout->setAlignment(Qt::AlignTop);
    // The note's text; a click loads it for editing, and the keyboard goes along into the field.
    auto* text = new kit::ClampedTextButton(note.text, 11, 3, ground);
    connect(text, &QAbstractButton::clicked, this, [this, note] {
        // The field first: a screen reader hears it take the keyboard, then the text it is given.
        kit::KeyboardFocus::focusControl(m_editor, Qt::OtherFocusReason);
        m_controller.edit(note);
    });
    layout->addWidget(text, 1, Qt::AlignTop);
    auto* trash = new kit::SymbolButton(QStringLiteral("trash"), QStringLiteral("Notiz löschen"), ground);
    trash->setSymbol(QStringLiteral("trash"), kit::grey());
    const QUuid id = note.id;
    connect(trash, &QAbstractButton::clicked, this, [this, id] { m_controller.remove(id); });
    layout->addWidget(trash, 0, Qt::AlignTop);
    return ground;
}

} // namespace kestrum
