#include "interface/SettingsSlots.h"

#include "interface/kit/Kit.h"

#include <QLabel>

namespace kestrum::settings {

// Until the views of their subsystems are placed here, each block is only its title.

QWidget* menuBarAppsView(MenuBarApps&, QWidget* parent)
{
    QLabel* title = kit::plainLabel(QStringLiteral("Menüleiste"), 12, QFont::Normal, Qt::white, parent);
    // The scrolling area gives the section its whole height; the title stays at the top.
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return title;
}

} // namespace kestrum::settings
