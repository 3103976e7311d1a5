// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/SeekSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace kestrum {

namespace {

bool movesTheThumb(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

SeekSlider::SeekSlider(QWidget* parent)
    : kit::ValueSlider(parent)
{
    setUnit(0.001);
    setSingleStep(kStepMs);
    setPageStep(kPageMs);
    setFocusPolicy(Qt::StrongFocus);
}

int SeekSlider::valueAt(const QPointF& point) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const int span = groove.width() - handle.width();
    const int at = int(point.x()) - groove.x() - handle.width() / 2;
    return QStyle::sliderValueFromPosition(minimum(), maximum(), at, std::max(span, 1), option.upsideDown);
}

void SeekSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || minimum() == maximum() || isSliderDown()) {
        event->ignore();
        return;
    }
    event->accept();
    m_mouseDrag = true;
    setSliderDown(true);
    setSliderPosition(valueAt(event->position()));
}

void SeekSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_mouseDrag) {
        event->ignore();
        return;
    }
    event->accept();
    setSliderPosition(valueAt(event->position()));
}

void SeekSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_mouseDrag || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    setSliderPosition(valueAt(event->position()));
    endDrag();
}

void SeekSlider::keyPressEvent(QKeyEvent* event)
{
    if (!movesTheThumb(event->key()) || m_mouseDrag) {
        QSlider::keyPressEvent(event);
        return;
    }
    if (!m_keyDrag) {
        m_keyDrag = true;
        setSliderDown(true);
    }
    QSlider::keyPressEvent(event);
}

void SeekSlider::keyReleaseEvent(QKeyEvent* event)
{
    if (m_keyDrag && movesTheThumb(event->key()) && !event->isAutoRepeat()) {
        event->accept();
        endDrag();
        return;
    }
    QSlider::keyReleaseEvent(event);
}

void SeekSlider::wheelEvent(QWheelEvent* event)
{
    // Scrolling past the card must not move the song.
    event->ignore();
}

void SeekSlider::focusOutEvent(QFocusEvent* event)
{
    // A key let go elsewhere would never end the drag.
    if (m_keyDrag)
        endDrag();
    QSlider::focusOutEvent(event);
}

void SeekSlider::hideEvent(QHideEvent* event)
{
    if (isSliderDown())
        endDrag();
    QSlider::hideEvent(event);
}

void SeekSlider::endDrag()
{
    m_mouseDrag = false;
    m_keyDrag = false;
    setSliderDown(false);
}

} // namespace kestrum
