#pragma once

#include "platform/Pointer.h"

namespace kestrum {

// A pointer the test moves and presses by hand.
class SimPointer final : public Pointer {
public:
    QPointF location() override { return point; }
    MouseButtons pressedButtons() override { return buttons; }

    QPointF point;
    MouseButtons buttons;
};

} // namespace kestrum
