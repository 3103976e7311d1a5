// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Pointer.h"

namespace kestrum {

// A pointer the test moves and presses by hand.
class SimPointer final : public Pointer {
public:
    QPointF location() override { return point; }
    bool located() override { return isLocated; }
    MouseButtons pressedButtons() override { return buttons; }
    void setActivityHandler(std::function<void()> handler) override { onActivity = std::move(handler); }
    bool reportsActivity() const override { return reports; }
    // What a motion or button event does.
    void notifyActivity() const
    {
        if (onActivity)
            onActivity();
    }

    QPointF point;
    // False: on a surface of another display server, with `point` where it was last seen.
    bool isLocated = true;
    MouseButtons buttons;
    std::function<void()> onActivity;
    // A pointer whose motion goes unreported must be looked at now and then.
    bool reports = true;
};

} // namespace kestrum
