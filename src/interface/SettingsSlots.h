#pragma once

#include <functional>

class QWidget;

namespace kestrum {

class MenuBarApps;

// The blocks of the settings page that other subsystems own. The page asks for them here and
// places what it gets.
namespace settings {

// The section "Menüleiste": the menu bar apps' settings, placed as they are.
QWidget* menuBarAppsView(MenuBarApps& store, QWidget* parent);

} // namespace settings
} // namespace kestrum
