// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TrackToastWindow.h"

#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

class QPainter;

namespace kestrum {

// The black wing's face: a cover or icon, the title and, where the notch is tall enough, the
// subtitle. The content is laid out at the full wing width against the right edge, the notch
// side, so while the window grows out of the notch it uncovers the content instead of sliding
// it, and a wing narrower than usual cuts nothing off.
class TrackToastView : public QWidget {
    Q_OBJECT

public:
    // Square corners except the bottom left one, the one away from the notch.
    static QPainterPath shape(const QSizeF& size);

    explicit TrackToastView(QWidget* parent = nullptr);
    void setContent(const TrackToastContent& content);
    const TrackToastContent& content() const { return m_content; }
    // The width of the wing at rest; the window is narrower while it grows or shrinks.
    void setFullWidth(double width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintContent(QPainter& painter, const QSizeF& size) const;

    TrackToastContent m_content;
    double m_fullWidth = 230.0;
    QPixmap m_face;
};

} // namespace kestrum
