// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "menubar/MenuBarApps.h"
#include "ui/kit/Capsule.h"

#include <QAbstractButton>
#include <QIcon>
#include <QWidget>

class QGridLayout;
class QLabel;
class QScrollArea;

namespace kestrum {

namespace kit {
class Capsule;
}

namespace menuappsui {
inline const QString kRefresh = QStringLiteral("Aktualisieren");
inline const QString kChooseFirst = QStringLiteral(
    "Wähle zuerst Apps unter Einstellungen → Menüleiste. Nicht gestartete Apps erscheinen nach dem nächsten "
    "Aktualisieren.");
inline constexpr int kTileMinWidth = 105;
inline constexpr int kTileSpacing = 8;

// Columns of the adaptive grid: as many tiles of the minimum width as fit, at least one.
int tileColumns(int width);
// The icon of an installed application (a theme name or a file path); null when there is none.
QIcon applicationIcon(const QString& iconName);
} // namespace menuappsui

// One chosen icon of another app: its app's icon and name; a press opens the icon's menu.
class MenuBarTile final : public QAbstractButton {
    Q_OBJECT

public:
    MenuBarTile(const MenuBarEntry& entry, QIcon icon, QWidget* parent = nullptr);
    const MenuBarEntry& entry() const { return m_entry; }
    bool hasIcon() const { return !m_icon.isNull(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MenuBarEntry m_entry;
    QIcon m_icon;
};

// The page "Menüleisten-Apps": the chosen icons as tiles, each opening that icon's own menu.
class MenuBarAppsPane final : public QWidget {
    Q_OBJECT

public:
    explicit MenuBarAppsPane(MenuBarApps& store, QWidget* parent = nullptr);

    kit::Capsule* refreshButton() const { return m_refresh; }
    QLabel* hint() const { return m_hint; }
    QLabel* status() const { return m_status; }
    QList<MenuBarTile*> tiles() const { return m_tiles; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildTiles();
    void placeTiles();
    void render();

    MenuBarApps& m_store;
    kit::Capsule* m_refresh;
    QLabel* m_hint;
    QScrollArea* m_scroll;
    QWidget* m_grid;
    QGridLayout* m_gridLayout;
    QLabel* m_status;
    QList<MenuBarTile*> m_tiles;
    int m_columns = 0;
};

} // namespace kestrum
