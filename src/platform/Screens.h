// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

#include <optional>

namespace kestrum {

// One display in the global y-up space: points, origin at the bottom left of the primary screen,
// y growing upwards. A frame's top edge is therefore y + height.
struct ScreenInfo {
    QString name;
    QRectF frame;
    // Height of the strip at the top that the camera housing takes; 0 without a notch.
    double safeAreaTopInset = 0.0;
    // The usable menu-bar strips left and right of the notch, where the display has them.
    std::optional<QRectF> auxiliaryTopLeftArea;
    std::optional<QRectF> auxiliaryTopRightArea;
    // Device pixels per point.
    double scale = 1.0;

    bool operator==(const ScreenInfo&) const = default;
};

// The displays of the machine. The list starts with the primary screen (the one with the menu
// bar); changed() fires whenever screens are added, removed, rearranged or resized.
class Screens : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~Screens() override = default;

    virtual QList<ScreenInfo> screens() const = 0;
    // Position in screens() of the screen the system calls main (that of the active window);
    // nothing when it names none.
    virtual std::optional<qsizetype> mainScreen() const = 0;

Q_SIGNALS:
    void changed();
};

} // namespace kestrum
