#pragma once

#include "platform/Accessibility.h"
#include "platform/ScreenCapture.h"

namespace kestrum {

// Trust is whether the desktop's accessibility bus is enabled; asking turns it on.
class AtSpiAccessibility final : public Accessibility {
public:
    bool isProcessTrusted(bool prompt) override;
    AxElement applicationElement(qint32 pid) override;
    void setMessagingTimeout(AxElement element, double seconds) override;
    AxAttribute attribute(AxElement element, const QString& name) override;
    int pid(AxElement element, qint32* pid) override;
    int perform(AxElement element, const QString& action) override;
};

// X11 lets every client read the screen.
class X11ScreenCapture final : public ScreenCaptureAccess {
public:
    bool preflight() override { return true; }
    bool request() override { return true; }
};

} // namespace kestrum
