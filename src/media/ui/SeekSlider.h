// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/ValueSlider.h"

namespace kestrum {

// The song's position slider. A press anywhere on it takes the thumb there and starts a drag that
// only the release ends; arrow and page keys, held or not, move it as one drag that ends when the
// key is let go; the wheel is left to the page. So a position goes out once per gesture, never
// in a stream. Values are milliseconds; a screen reader hears seconds.
class SeekSlider final : public kit::ValueSlider {
public:
    explicit SeekSlider(QWidget* parent = nullptr);

    static constexpr int kStepMs = 10'000;
    static constexpr int kPageMs = 30'000;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The value under a point of the groove.
    int valueAt(const QPointF& point) const;
    void endDrag();

    bool m_mouseDrag = false;
    bool m_keyDrag = false;
};

} // namespace kestrum
