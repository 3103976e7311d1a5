// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/ui/NotchWelcomeGlow.h"

#include "ui/kit/Kit.h"

#include <QConicalGradient>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace kestrum {

NotchWelcomeGlow::NotchWelcomeGlow(bool reduceMotion, QWidget* parent)
    : QWidget(parent)
    , m_reduceMotion(reduceMotion)
{
    setAccessibleName(QStringLiteral("Willkommen bei Kestrum"));
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_reduceMotion)
        return;
    m_sweep = new QVariantAnimation(this);
    m_sweep->setStartValue(0.0);
    m_sweep->setEndValue(360.0);
    m_sweep->setDuration(kSweepMs);
    m_sweep->setLoopCount(-1);
    m_sweep->setEasingCurve(QEasingCurve::Linear);
    connect(m_sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toDouble();
        update();
    });
    m_sweep->start();
}

bool NotchWelcomeGlow::sweeping() const
{
    return m_sweep && m_sweep->state() == QAbstractAnimation::Running;
}

QPainterPath NotchWelcomeGlow::capShape(const QRectF& rect, double radius)
{
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2.0);
    // A continuous corner starts its bend earlier than a circular arc and eases into it.
    const double reach = std::min({r * 1.28, rect.width() / 2.0, rect.height()});
    const double pull = reach * 0.36;
    const double l = rect.left(), t = rect.top(), rt = rect.right(), b = rect.bottom();
    QPainterPath path;
    path.moveTo(l, t);
    path.lineTo(rt, t);
    path.lineTo(rt, b - reach);
    path.cubicTo(rt, b - pull, rt - pull, b, rt - reach, b);
    path.lineTo(l + reach, b);
    path.cubicTo(l + pull, b, l, b - pull, l, b - reach);
    path.closeSubpath();
    return path;
}

QPainterPath NotchWelcomeGlow::outlineShape(const QSizeF& size)
{
    return capShape(QRectF(kInset, 0.0, size.width() - 2 * kInset, size.height() - kInset));
}

void NotchWelcomeGlow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    p.fillPath(capShape(bounds), Qt::black);

    const QPainterPath outline = outlineShape(bounds.size());
    // The glow under the line: the accent at 80 %, fading over five points.
    p.setClipPath(capShape(bounds));
    QColor shadow = kit::accent();
    for (int i = 5; i >= 1; --i) {
        shadow.setAlphaF(float(0.8 * 0.16 * (6 - i) / 5.0));
        p.strokePath(outline, QPen(shadow, kLineWidth + 2.0 * i, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    }

    // Qt's conical gradient runs counter-clockwise from three o'clock; the colours go clockwise,
    // so the stops are mirrored and the start angle is negated.
    QConicalGradient sweep(bounds.center(), -m_angle);
    const QColor faint = [] {
        QColor c = kit::accent();
        c.setAlphaF(0.15f);
        return c;
    }();
    const std::pair<double, QColor> stops[]
        = {{0.0, faint}, {0.25, kit::accent()}, {0.5, Qt::white}, {0.75, Qt::cyan}, {1.0, faint}};
    for (const auto& [at, colour] : stops)
        sweep.setColorAt(1.0 - at, colour);
    QPen line(QBrush(sweep), kLineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    line.setMiterLimit(10.0);
    p.strokePath(outline, line);
}

} // namespace kestrum
