#pragma once

namespace kestrum {

// Whether this process may capture the screen.
class ScreenCaptureAccess {
public:
    virtual ~ScreenCaptureAccess() = default;
    // Tells without asking.
    virtual bool preflight() = 0;
    // Asks for access when it is not granted yet.
    virtual bool request() = 0;
};

} // namespace kestrum
