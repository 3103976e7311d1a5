// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "productivity/WorkspacePreset.h"
#include "ui/kit/LazyList.h"
#include "ui/kit/TextButton.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QToolButton;

namespace kestrum {

class Model;
class Productivity;
struct FileDialogRequest;
namespace kit {
class TextButton;
class LazyList;
} // namespace kit

namespace workspaces {

extern const QString kIntro;
extern const QString kPlaceholder;

// "n Elemente", the same word for one.
QString countText(qsizetype count);
// The last component of a path, or the path itself where it has none ("/").
QString itemName(const QString& path);
QString removeItemText(const QUrl& url);
// The names of a preset's items, in order, joined with " · ".
QString subtitle(const QStringList& paths);
bool canSave(const QString& name, const QList<QUrl>& urls);
// "<name> geöffnet", or "Nicht geöffnet: " and the names that failed.
QString resultText(const QString& name, const QStringList& failed);
// Several apps, folders and documents at once, starting among the applications.
FileDialogRequest chooseRequest();

// The form's and the list's actions, each an ordered list of assignments to the store.
class Controller {
public:
    Controller(Productivity& store, Model& model)
        : m_store(store)
        , m_model(model)
    {
    }

    bool editing() const;
    // Shows the open panel; the chosen items go to the form through chosen().
    void choose();
    // Appends the URLs that are not in the form yet, one assignment each.
    void chosen(const QList<QUrl>& urls);
    void clear();
    // Changes the preset being edited, or creates one when there is none (any more); then clears.
    void save();
    // Loads a preset into the form, replacing whatever it held.
    void edit(const WorkspacePreset& preset);
    // Deletes every preset with the id; the form is left as it is.
    void remove(const QUuid& id);
    // Takes an item out of the form.
    void removeItem(const QUrl& url);
    // Opens the items one after the other, applications as desktop entries, the rest with their
    // default applications; a missing item is not handed on. When all are done, the result goes
    // to the footer and the activity list. Safe to outlive the page: it holds only the model.
    void launch(const WorkspacePreset& preset);

private:
    Productivity& m_store;
    Model& m_model;
};

} // namespace workspaces

// The workspaces page: a form to compose a named set of apps, folders and documents, and the
// saved sets, each started with one click.
class WorkspacesPane : public QWidget {
    Q_OBJECT

public:
    WorkspacesPane(Productivity& store, Model& model, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    kit::TextButton* chooseButton() const { return m_choose; }
    QLabel* countLabel() const { return m_count; }
    QToolButton* selectionMenu() const { return m_selection; }
    kit::TextButton* cancelButton() const { return m_cancel; }
    kit::TextButton* saveButton() const { return m_save; }
    QLabel* introLabel() const { return m_intro; }
    kit::LazyList* list() const { return m_list; }
    QAbstractButton* startButton(int row) const;
    QToolButton* rowMenu(int row) const;
    // A row's name and subtitle, whole or as drawn (cut off with an ellipsis where too long).
    QStringList rowTexts(int row, bool asDrawn = false) const;

private:
    void refreshForm();
    void refreshList();
    QWidget* row(const WorkspacePreset& preset);

    Productivity& m_store;
    workspaces::Controller m_controller;
    QLineEdit* m_name;
    kit::TextButton* m_choose;
    QLabel* m_count;
    QToolButton* m_selection;
    kit::TextButton* m_cancel;
    kit::TextButton* m_save;
    QLabel* m_intro;
    kit::LazyList* m_list;
};

} // namespace kestrum
