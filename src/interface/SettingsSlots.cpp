#include "interface/SettingsSlots.h"

#include "interface/kit/Kit.h"
#include "menubar/ui/MenuBarAppsSettings.h"

#include <QLabel>

namespace kestrum::settings {

// Until the view of its subsystem is placed here, the song block is only its title.

QWidget* trackToastView(TrackToastSettings&, std::function<void()>, bool, QWidget* parent)
{
    return kit::plainLabel(QStringLiteral("Song-Einblendung"), 12, QFont::Normal, Qt::white, parent);
}

QWidget* menuBarAppsView(MenuBarApps& store, QWidget* parent)
{
    return new MenuBarAppsSettings(store, parent);
}

} // namespace kestrum::settings
