// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ui/MirrorPreview.h"

#include <QPainter>
#include <QPainterPath>

namespace kestrum {

MirrorPreview::MirrorPreview(QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(kMinimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(QStringLiteral("Horizontal gespiegelte Kamera-Vorschau"));
}

void MirrorPreview::setFrame(const QImage& frame)
{
    m_frame = frame;
    update();
}

void MirrorPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.fillPath(shape, Qt::black);
    if (m_frame.isNull())
        return;
    p.setClipPath(shape);
    // Fill the view, cropping the longer side evenly.
    const QSizeF size = QSizeF(m_frame.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - size.width()) / 2.0, (height() - size.height()) / 2.0, size.width(), size.height());
    // The mirror: x scaled by -1 about the view's middle.
    p.translate(width(), 0);
    p.scale(-1, 1);
    p.drawImage(target, m_frame);
}

} // namespace kestrum
