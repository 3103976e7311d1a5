// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>

namespace kestrum {

// What the wing beside the notch shows: a cover or an app icon (null for none), a title, a
// subtitle, and the height of the notch it stands beside.
struct TrackToastContent {
    QImage image;
    QString title;
    QString subtitle;
    double height = 24.0;

    bool operator==(const TrackToastContent& other) const
    {
        return image == other.image && title == other.title && subtitle == other.subtitle && height == other.height;
    }
};

// How a frame animation moves: slowing down towards its end, or the platform's standard curve
// (starting slowly and ending slowly).
enum class TrackToastCurve { easeOut, standard };

// The borderless window of the wing: above everything, on every workspace, never focused, never
// taking the pointer, free to cover the top bar. Frames are in the y-up space of Screens.h.
class TrackToastWindow {
public:
    virtual ~TrackToastWindow() = default;
    virtual QRectF frame() const = 0;
    // Moves the window at once, without painting first; a running animation stops.
    virtual void setFrame(const QRectF& frame) = 0;
    // Moves the window to the target over `seconds` (at once for 0) and then calls the
    // completion. A new animation, setFrame() or orderOut() stops a running one, whose
    // completion then never runs.
    virtual void animateFrame(
        const QRectF& target, double seconds, TrackToastCurve curve, std::function<void()> completion)
        = 0;
    virtual bool isVisible() const = 0;
    // Shows the window above all others without activating anything.
    virtual void orderFront() = 0;
    // Hides the window at once; a running animation stops.
    virtual void orderOut() = 0;
    virtual void setContent(const TrackToastContent& content) = 0;
};

} // namespace kestrum
