#pragma once

namespace kestrum {

// Access to other applications' user interface.
class Accessibility {
public:
    virtual ~Accessibility() = default;
    // Whether this process may read and drive other applications; with prompt, also asks the
    // system to grant it.
    virtual bool isProcessTrusted(bool prompt) = 0;
};

} // namespace kestrum
