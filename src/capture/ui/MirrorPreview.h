// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

namespace kestrum {

// The camera picture, mirrored left to right by this view's own transform and by nothing else:
// a frame's own mirroring flag is not looked at. It fills the view (cropping what sticks out),
// clipped to a black rounded rectangle of radius 12.
class MirrorPreview : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRadius = 12;
    static constexpr int kMinimumHeight = 95;
    explicit MirrorPreview(QWidget* parent = nullptr);

    // The picture as the camera took it; a null image shows the black ground alone.
    void setFrame(const QImage& frame);
    const QImage& frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_frame;
};

} // namespace kestrum
