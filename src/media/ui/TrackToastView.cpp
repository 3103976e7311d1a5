// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/TrackToastView.h"

#include "media/ui/TrackToast.h"
#include "ui/kit/Kit.h"

#include <QPainter>

#include <algorithm>

namespace kestrum {

namespace {

constexpr double kCornerRadius = 14.0;
constexpr double kLeading = 10.0;
constexpr double kTrailing = 14.0;
constexpr double kSpacing = 8.0;
constexpr double kLineSpacing = 2.0;
constexpr double kThumbnailRadius = 6.0;

} // namespace

QPainterPath TrackToastView::shape(const QSizeF& size)
{
    const double w = size.width();
    const double h = size.height();
    const double r = std::clamp(std::min(w, h) / 2.0, 0.0, kCornerRadius);
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(w, 0);
    path.lineTo(w, h);
    path.lineTo(r, h);
    path.quadTo(0, h, 0, h - r);
    path.closeSubpath();
    return path;
}

TrackToastView::TrackToastView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TrackToastView::setContent(const TrackToastContent& content)
{
    m_content = content;
    m_face = QPixmap();
    setAccessibleName(content.title);
    setAccessibleDescription(
        trackToast::showsSubtitle(content.height, content.subtitle) ? content.subtitle : QString());
    update();
}

void TrackToastView::setFullWidth(double width)
{
    if (width != m_fullWidth)
        m_face = QPixmap();
    m_fullWidth = width;
    update();
}

void TrackToastView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QSizeF size = QSizeF(this->size());
    // The ground of the notch panel, so the wing and the closed notch read as one shape.
    p.fillPath(shape(size), kit::panelGround());
    // The content is drawn once per content and width; every step of a growing or shrinking
    // window only places it again.
    const qreal ratio = devicePixelRatioF();
    const QSize face = QSizeF(m_fullWidth, size.height()).toSize();
    if (m_face.isNull() || m_face.size() != face * ratio || m_face.devicePixelRatio() != ratio) {
        m_face = QPixmap(face * ratio);
        m_face.setDevicePixelRatio(ratio);
        m_face.fill(Qt::transparent);
        QPainter f(&m_face);
        paintContent(f, QSizeF(face));
    }
    p.drawPixmap(QPointF(size.width() - m_fullWidth, 0), m_face);
}

void TrackToastView::paintContent(QPainter& p, const QSizeF& size) const
{
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const double h = size.height();
    double x = kLeading;
    const double right = size.width() - kTrailing;
    if (!m_content.image.isNull()) {
        const double side = trackToast::thumbnailSide(h);
        const QRectF square(x, (h - side) / 2.0, side, side);
        QPainterPath clip;
        clip.addRoundedRect(square, kThumbnailRadius, kThumbnailRadius);
        p.save();
        p.setClipPath(clip);
        const QSizeF scaled = QSizeF(m_content.image.size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(square.center().x() - scaled.width() / 2.0, square.center().y() - scaled.height() / 2.0,
                        scaled.width(), scaled.height()),
            m_content.image);
        p.restore();
        x += side + kSpacing;
    }
    const double room = std::max(0.0, right - x);
    const QFont titleFont = kit::font(11, QFont::DemiBold);
    const QFont subtitleFont = kit::font(9);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    const bool subtitle = trackToast::showsSubtitle(h, m_content.subtitle);
    const double block = titleMetrics.height() + (subtitle ? kLineSpacing + subtitleMetrics.height() : 0.0);
    double y = (h - block) / 2.0;
    QString title = m_content.title;
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    p.setFont(titleFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(x, y, room, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(title, Qt::ElideRight, room));
    if (subtitle) {
        y += titleMetrics.height() + kLineSpacing;
        QString line = m_content.subtitle;
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        p.setFont(subtitleFont);
        p.setPen(kit::white(0.65));
        p.drawText(QRectF(x, y, room, subtitleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            subtitleMetrics.elidedText(line, Qt::ElideRight, room));
    }
}

} // namespace kestrum
