// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TrayStatusItems.h"

#include "ui/kit/Kit.h"
#include "ui/kit/Symbols.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>

namespace kestrum {

namespace {

// A text title drawn as the icon: a tray shows icons only.
QIcon titleIcon(const QString& title)
{
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::white);
    p.setFont(kit::font(16));
    p.drawText(pixmap.rect(), Qt::AlignCenter, title);
    return QIcon(pixmap);
}

class TrayItem final : public StatusItem {
public:
    explicit TrayItem(const StatusItemSpec& spec)
        : m_length(spec.length)
    {
        m_icon.setIcon(spec.symbol.isEmpty() ? titleIcon(spec.title) : kit::symbol(spec.symbol, Qt::white, 22));
        m_icon.setToolTip(spec.tooltip.isEmpty() ? spec.accessibleDescription : spec.tooltip);
        QObject::connect(&m_icon, &QSystemTrayIcon::activated, &m_icon,
            [click = spec.onClick](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger && click)
                    click();
            });
        m_icon.show();
    }

    // The tray decides the icon's size; the length is kept only so it reads back.
    double length() const override { return m_length; }
    void setLength(double length) override { m_length = length; }
    std::optional<QRectF> windowFrame() const override
    {
        const QRect geometry = m_icon.geometry();
        if (geometry.isEmpty())
            return std::nullopt;
        return QRectF(geometry);
    }

private:
    QSystemTrayIcon m_icon;
    double m_length;
};

} // namespace

std::unique_ptr<StatusItem> TrayStatusItems::create(
    const QString& symbol, const QString& description, std::function<void()> onClick)
{
    StatusItemSpec spec;
    spec.symbol = symbol;
    spec.accessibleDescription = description;
    spec.tooltip = description;
    spec.onClick = std::move(onClick);
    return createItem(spec);
}

std::unique_ptr<StatusItem> TrayStatusItems::createItem(const StatusItemSpec& spec)
{
    return std::make_unique<TrayItem>(spec);
}

QList<QRectF> TrayStatusItems::screenFrames() const
{
    QList<QRectF> frames;
    for (const QScreen* screen : QGuiApplication::screens())
        frames.append(QRectF(screen->geometry()));
    return frames;
}

} // namespace kestrum
