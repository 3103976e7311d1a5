// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CommandItem.h"
#include "ui/kit/LazyList.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/TextButton.h"

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace kestrum {

class Model;
class PermissionRefresh;
class RootView;
namespace kit {
class LazyList;
class PushButton;
class TextButton;
} // namespace kit

namespace commands {

enum class View { accessibilityHint, list };
// The hint while trust is missing and nothing was read; the list otherwise.
View viewFor(bool trusted, bool empty);
QString headerText(bool loading, const QString& status);
// Commands whose name contains the search text in any letter case, in list order.
QList<CommandItem> matching(const QList<CommandItem>& items, const QString& search);
QString rowHelp(bool enabled);

} // namespace commands

// The keyboard commands of the target application's menus; a row runs its command.
class CommandsPage : public QWidget {
    Q_OBJECT

public:
    static const QString kHintTitle;
    static const QString kHintSubtitle;
    static const QString kEmptyTitle;

    CommandsPage(Model& model, RootView& root, QWidget* parent = nullptr);

    QLabel* headerLabel() const { return m_header; }
    kit::TextButton* reloadButton() const { return m_reload; }
    QWidget* hint() const { return m_hint; }
    kit::PushButton* grantButton() const { return m_grant; }
    kit::PushButton* revealButton() const { return m_reveal; }
    PermissionRefresh* permissionRefresh() const { return m_permissionRefresh; }
    QLineEdit* searchField() const { return m_search; }
    QWidget* emptyState() const { return m_empty; }
    kit::LazyList* list() const { return m_list; }
    const QList<CommandItem>& shown() const { return m_shown; }

private:
    void refresh();
    void refreshRows();
    QWidget* row(const CommandItem& item);

    Model& m_model;
    RootView& m_root;
    QLabel* m_header;
    kit::TextButton* m_reload;
    QWidget* m_hint;
    kit::PushButton* m_grant = nullptr;
    kit::PushButton* m_reveal = nullptr;
    PermissionRefresh* m_permissionRefresh = nullptr;
    QWidget* m_listView;
    QLineEdit* m_search;
    QWidget* m_empty;
    QLabel* m_emptyDetail = nullptr;
    kit::LazyList* m_list;
    QList<CommandItem> m_shown;
};

} // namespace kestrum
