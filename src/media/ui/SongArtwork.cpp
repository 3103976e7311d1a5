// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/SongArtwork.h"

#include "media/ArtworkStore.h"
#include "ui/kit/Kit.h"
#include "ui/kit/Symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kestrum {

QString SongArtwork::accessibleLabel(bool hasImage)
{
    return hasImage ? QStringLiteral("Songcover") : QStringLiteral("Kein Songcover verfügbar");
}

SongArtwork::SongArtwork(ArtworkStore& store, double size, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_size(size)
{
    const int edge = int(std::lround(size));
    setFixedSize(edge, edge);
    connect(&m_store, &ArtworkStore::imageChanged, this, &SongArtwork::refresh);
    refresh();
}

void SongArtwork::refresh()
{
    setAccessibleName(accessibleLabel(m_store.hasImage()));
    update();
}

void SongArtwork::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, m_size, m_size);
    QPainterPath clip;
    clip.addRoundedRect(box, m_size * 0.2, m_size * 0.2);
    p.setClipPath(clip);
    const QImage& image = m_store.image();
    if (!image.isNull()) {
        // Filling the square: the longer side is cut, the picture stays centred.
        const QSizeF scaled = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(
            (m_size - scaled.width()) / 2.0, (m_size - scaled.height()) / 2.0, scaled.width(), scaled.height());
        p.drawImage(target, image);
        return;
    }
    p.fillRect(box, [] {
        QColor c = kit::accent();
        c.setAlphaF(0.14f);
        return c;
    }());
    const int glyph = std::max(1, int(std::lround(m_size * 0.5)));
    const QPixmap note = kit::symbolPixmap(QStringLiteral("music.note"), kit::accent(), glyph, devicePixelRatioF());
    p.drawPixmap(QPointF((m_size - glyph) / 2.0, (m_size - glyph) / 2.0), note);
}

} // namespace kestrum
