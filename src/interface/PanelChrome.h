// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Page.h"
#include "core/Preferences.h"
#include "platform/Workspace.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace kestrum {

class Model;

// What the toolbar, the tabs and the footer show; pure, so the tables can be checked without
// drawing.
namespace chrome {

struct Tab {
    Page page;
    const char* symbol;
};

inline constexpr std::array<Tab, 7> kTabs = {{
    {Page::home, "square.grid.2x2"},
    {Page::search, "magnifyingglass"},
    {Page::shelf, "tray"},
    {Page::clipboard, "doc.on.clipboard"},
    {Page::notes, "note.text"},
    {Page::workspaces, "square.stack.3d.up"},
    {Page::commands, "command"},
}};

// The toolbar's title; the commands page takes the name of the app whose menus it lists.
QString pageTitle(Page page, const QString& commandApp);
// The footer: the status message while there is one, else the keyboard hint.
QString footerText(const QString& message, HistoryShortcut shortcut);
// Only the selected tab carries its label, except in the wide layout where every tab does.
bool tabShowsLabel(bool selected, PanelLayout layout);
QString pinSymbol(bool pinned);

} // namespace chrome

// The navigation steps of the panel's controls, as plain calls on the model, so a test can
// replay them without widgets.
class Navigator {
public:
    using Frontmost = std::function<std::optional<RunningApplication>()>;

    // `clearSearch` empties the root view's shared search text.
    Navigator(Model& model, std::function<void()> clearSearch, Frontmost frontmost);

    // Toolbar, overflow menu and status row buttons: only the page changes.
    void navigate(Page page);
    // A tab: the page is assigned even when it is already shown, the search text is emptied,
    // and the commands tab reads the frontmost application's menus again.
    void pressTab(Page page);
    // Mini mode on the overview.
    void pressMini();
    void togglePin();
    void close();

private:
    Model& m_model;
    std::function<void()> m_clearSearch;
    Frontmost m_frontmost;
};

} // namespace kestrum
