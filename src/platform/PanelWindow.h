// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>

namespace kestrum {

// The borderless window of the notch panel, as the delegate drives it. Frames are in the y-up
// space of Screens.h.
class PanelWindow {
public:
    virtual ~PanelWindow() = default;
    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF& frame, bool animate) = 0;
    virtual bool isVisible() const = 0;
    // Shows the window above others without taking the keyboard from the active application.
    virtual void orderFrontRegardless() = 0;
    virtual void orderOut() = 0;
    // Takes the keyboard.
    virtual void makeKey() = 0;
    // Gives the keyboard back.
    virtual void resignKey() = 0;
    virtual bool isKey() const = 0;
    // Gives the keyboard to the first control of the page shown, where a shortcut opened it.
    virtual void focusPage() = 0;
    // The native window id, as key events name their window.
    virtual quintptr nativeId() const = 0;
};

} // namespace kestrum
