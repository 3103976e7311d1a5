// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MenuExtras.h"

#include <QPoint>

#include <functional>

class QMenu;
class QWidget;

namespace kestrum {

// A menu row's label with "_" mnemonics ("__" for a plain "_") as a Qt text with "&" mnemonics.
QString extraMenuLabel(const QString& label);

// Another app's menu handed over by its menu bar icon, as a menu of ours. Choosing a row reports
// its id; rows that are hidden are left out, disabled ones shown greyed.
QMenu* buildExtraMenu(const MenuExtraMenuItem& root, std::function<void(int)> chosen, QWidget* parent = nullptr);
// Builds the menu and pops it up at `at` (the pointer when null); it deletes itself when closed.
// Null, and nothing shown, when the menu has no row to show.
QMenu* presentExtraMenu(const MenuExtraMenuItem& root, std::function<void(int)> chosen, QPoint at = {});

} // namespace kestrum
