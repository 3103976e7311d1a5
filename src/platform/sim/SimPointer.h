// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Pointer.h"

namespace kestrum {

// A pointer the test moves and presses by hand.
class SimPointer final : public Pointer {
public:
    QPointF location() override { return point; }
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
    MouseButtons buttons;
    std::function<void()> onActivity;
    // A pointer whose motion goes unreported must be looked at now and then.
    bool reports = true;
};

} // namespace kestrum
