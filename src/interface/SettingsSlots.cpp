#include "interface/SettingsSlots.h"

#include "menubar/ui/MenuBarAppsSettings.h"

namespace kestrum::settings {

QWidget* menuBarAppsView(MenuBarApps& store, QWidget* parent)
{
    return new MenuBarAppsSettings(store, parent);
}

} // namespace kestrum::settings
