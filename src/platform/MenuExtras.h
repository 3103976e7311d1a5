// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace kestrum {

// One menu bar icon of another application, as the backend knows it; opaque to the stores. The
// backend hands it out in a scan and takes it back when the icon is pressed.
class MenuExtraElement {
public:
    virtual ~MenuExtraElement() = default;
};

using MenuExtraElementRef = std::shared_ptr<const MenuExtraElement>;

// A running application that may own menu bar icons, as listed on the main thread.
struct MenuExtraApp {
    qint64 pid = 0;
    // None when the application has no identifier of its own; such applications are not scanned.
    std::optional<QString> bundleId;
    // The display name; none when it has none.
    std::optional<QString> name;
    // Backend data the scan needs to find the application's icons again (plain data only).
    QStringList handles;
};

// One icon of an application's row of menu bar icons, read off the main thread. A text is
// present when the icon offers it as a string (empty strings included) and none otherwise.
struct MenuExtraReading {
    // None when the action names could not be read.
    std::optional<QStringList> actions;
    std::optional<QString> identifier;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> help;
    // Horizontal screen position of the icon; none when it cannot be read.
    std::optional<double> x;
    MenuExtraElementRef element;
};

// One row of a menu that an icon hands over to be shown by us.
struct MenuExtraMenuItem {
    int id = 0;
    QString label;
    bool enabled = true;
    bool visible = true;
    bool separator = false;
    // "checkmark", "radio" or empty; state 1 is on.
    QString toggleType;
    int toggleState = 0;
    QString iconName;
    // The row opens a submenu, also while its rows are not known yet.
    bool submenu = false;
    QList<MenuExtraMenuItem> children;
};

// What pressing an icon came to.
struct MenuExtraPress {
    // 0 on success, another value when the icon did not take the press.
    int code = 0;
    // A menu the icon wants shown in place of acting itself; shown on the main thread.
    std::optional<MenuExtraMenuItem> menu;
    // The icon's application acted on the press itself and opened no menu.
    bool activated = false;
};

inline const QString kPressAction = QStringLiteral("AXPress");
inline const QString kShowMenuAction = QStringLiteral("AXShowMenu");

// Other applications' menu bar icons (on Linux: the desktop's status notifier items).
class MenuExtras {
public:
    virtual ~MenuExtras() = default;

    // Main thread. Whether this process may read and press other applications' icons.
    virtual bool isTrusted() = 0;
    // Main thread. The running applications in the order the system lists them, this one included.
    virtual QList<MenuExtraApp> runningApplications() = 0;
    // This program's own identifier; none when it has none.
    virtual std::optional<QString> ownBundleId() = 0;

    // Worker thread. The application's icons in the order of its row; none when it has no row of
    // icons, it could not be read, or it did not answer in time.
    virtual std::optional<QList<MenuExtraReading>> extras(const MenuExtraApp& app) = 0;
    // Worker thread. The icon's action names now; none when they cannot be read.
    virtual std::optional<QStringList> actionNames(const MenuExtraElementRef& element) = 0;
    // Worker thread. Performs one of the icon's actions.
    virtual MenuExtraPress perform(const MenuExtraElementRef& element, const QString& action) = 0;
    // Main thread. The row `itemId` of the menu that `element` handed over was chosen.
    virtual void menuItemChosen(const MenuExtraElementRef& element, int itemId) = 0;

    // Main thread. A theme icon name or absolute file path for an application; empty when no such
    // application is installed.
    virtual QString iconForApplication(const QString& bundleId) = 0;

    // Shows a menu handed over by an icon and reports the chosen row, both on the main thread;
    // false when there was nothing to show. Installed by the views; without it such a menu is not
    // shown.
    std::function<bool(const MenuExtraMenuItem& menu, std::function<void(int)> chosen)> presentMenu;
};

} // namespace kestrum
