// SPDX-License-Identifier: GPL-3.0-or-later
#include "menubar/ui/MenuBarAppsPane.h"

#include "ui/kit/Capsule.h"
#include "ui/kit/ClampedText.h"
#include "ui/kit/KeyboardFocus.h"
#include "ui/kit/Kit.h"

#include <QAbstractButton>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrum {

namespace menuappsui {

int tileColumns(int width)
{
    return std::max(1, (width + kTileSpacing) / (kTileMinWidth + kTileSpacing));
}

QIcon applicationIcon(const QString& iconName)
{
    if (iconName.isEmpty())
        return {};
    if (QDir::isAbsolutePath(iconName)) {
        const QIcon icon(iconName);
        return icon.availableSizes().isEmpty() && icon.pixmap(28, 28).isNull() ? QIcon() : icon;
    }
    return QIcon::fromTheme(iconName);
}

} // namespace menuappsui

using namespace menuappsui;

namespace {

constexpr int kIcon = 28;
constexpr int kPadding = 12;
constexpr int kGap = 6;
// Long names of tray icons wrap to a second line instead of being cut.
constexpr int kNameLines = 2;

} // namespace

MenuBarTile::MenuBarTile(const MenuBarEntry& entry, QIcon icon, QWidget* parent)
    : QAbstractButton(parent)
    , m_entry(entry)
    , m_icon(std::move(icon))
{
    setText(entry.name);
    setAccessibleName(entry.name);
    kit::setToolTipText(this, entry.detail);
    setFont(kit::font(11));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MenuBarTile::sizeHint() const
{
    // Every tile keeps room for an icon and a name of two lines, so tiles of a row line up
    // whether or not their app has an icon.
    return {kTileMinWidth, kPadding * 2 + kIcon + kGap + fontMetrics().lineSpacing() * kNameLines};
}

QSize MenuBarTile::minimumSizeHint() const
{
    return sizeHint();
}

void MenuBarTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath ground;
    ground.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(ground, kit::white(isDown() ? 0.09 : (underMouse() ? 0.07 : 0.045)));
    const QStringList lines = kit::clampedLines(text(), font(), kNameLines, width() - 2 * kPadding);
    const int lineHeight = fontMetrics().lineSpacing();
    const int content = int(lines.size()) * lineHeight + (m_icon.isNull() ? 0 : kIcon + kGap);
    int y = (height() - content) / 2;
    if (!m_icon.isNull()) {
        m_icon.paint(&p, QRect((width() - kIcon) / 2, y, kIcon, kIcon));
        y += kIcon + kGap;
    }
    p.setPen(kit::white(0.92));
    p.setFont(font());
    for (const QString& line : lines) {
        p.drawText(QRect(kPadding, y, width() - 2 * kPadding, lineHeight),
            Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += lineHeight;
    }
}

MenuBarAppsPane::MenuBarAppsPane(MenuBarApps& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    // The toolbar above already shows the page's title.
    header->addStretch(1);
    m_refresh = new kit::Capsule(kRefresh);
    header->addWidget(m_refresh);
    column->addLayout(header);

    m_hint = kit::plainLabel(kChooseFirst, 11, QFont::Normal, kit::grey());
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);

    m_scroll = new QScrollArea;
    kit::makeQuietScrollArea(m_scroll);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_grid = new QWidget;
    m_grid->setAutoFillBackground(false);
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setSpacing(kTileSpacing);
    m_gridLayout->setAlignment(Qt::AlignTop);
    m_scroll->setWidget(m_grid);
    m_scroll->viewport()->installEventFilter(this);
    column->addWidget(m_scroll, 1);

    m_status = kit::plainLabel(QString(), 10, QFont::Normal, kit::grey());
    m_status->setWordWrap(true);
    column->addWidget(m_status);

    connect(m_refresh, &QAbstractButton::clicked, this, [this] { m_store.refresh(); });
    connect(&m_store, &MenuBarApps::entriesChanged, this, &MenuBarAppsPane::rebuildTiles);
    connect(&m_store, &MenuBarApps::selectedChanged, this, &MenuBarAppsPane::rebuildTiles);
    connect(&m_store, &MenuBarApps::changed, this, &MenuBarAppsPane::render);
    rebuildTiles();
    render();
}

void MenuBarAppsPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Apps started since the last scan show up when the page is opened.
    m_store.refresh();
}

bool MenuBarAppsPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize
        && tileColumns(m_scroll->viewport()->width()) != m_columns)
        placeTiles();
    return QWidget::eventFilter(watched, event);
}

void MenuBarAppsPane::rebuildTiles()
{
    const QList<MenuBarTile*> old = m_tiles;
    // The keyboard on a tile stays at its place among the new ones (a scan ends while it rests there).
    const qsizetype focusAt = old.indexOf(qobject_cast<MenuBarTile*>(window()->focusWidget()));
    for (MenuBarTile* tile : old)
        m_gridLayout->removeWidget(tile);
    m_tiles.clear();
    for (const MenuBarEntry& entry : m_store.chosen()) {
        auto* tile = new MenuBarTile(entry, applicationIcon(m_store.extras().iconForApplication(entry.appID)), m_grid);
        // The store holds the entry it opens by value; the tile may go with the next scan.
        connect(tile, &QAbstractButton::clicked, this, [this, entry] { m_store.open(entry); });
        m_tiles.append(tile);
    }
    placeTiles();
    if (focusAt >= 0 && !m_tiles.isEmpty()) {
        MenuBarTile* tile = m_tiles[std::min(focusAt, m_tiles.size() - 1)];
        tile->show();
        kit::KeyboardFocus::focusControl(tile, Qt::OtherFocusReason);
    }
    // A tile's own click may have brought us here: it goes later, out of sight at once.
    for (MenuBarTile* tile : old) {
        tile->hide();
        tile->deleteLater();
    }
    render();
}

void MenuBarAppsPane::placeTiles()
{
    for (MenuBarTile* tile : std::as_const(m_tiles))
        m_gridLayout->removeWidget(tile);
    m_columns = tileColumns(m_scroll->viewport()->width());
    for (qsizetype i = 0; i < m_tiles.size(); ++i)
        m_gridLayout->addWidget(m_tiles[i], int(i / m_columns), int(i % m_columns));
    // Every column takes an equal share, also those no tile fills yet.
    const int count = std::max(m_gridLayout->columnCount(), m_columns);
    for (int c = 0; c < count; ++c)
        m_gridLayout->setColumnStretch(c, c < m_columns ? 1 : 0);
}

void MenuBarAppsPane::render()
{
    m_refresh->setEnabled(!m_store.scanning());
    m_hint->setVisible(m_store.chosen().isEmpty());
    m_status->setText(m_store.message());
}

} // namespace kestrum
