#pragma once

#include "platform/AppInstance.h"
#include "platform/ScreenCapture.h"
#include "platform/sim/SimAccessibility.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace kestrum {

// Names held by running instances, shared by the SimAppInstance objects of one test.
struct SimInstanceRegistry {
    QSet<QString> held;
    int activations = 0;
    bool busAvailable = true;
};

class SimAppInstance final : public AppInstance {
public:
    explicit SimAppInstance(SimInstanceRegistry& registry, QString id = kApplicationId)
        : m_registry(registry)
        , m_id(std::move(id))
    {
    }
    ~SimAppInstance() override;
    Claim claim() override;
    void setActivationHandler(std::function<void()> handler) override { m_handler = std::move(handler); }
    // What a later start's request does to the holder of the name.
    void deliverActivation()
    {
        if (m_handler)
            m_handler();
    }

private:
    SimInstanceRegistry& m_registry;
    QString m_id;
    bool m_holds = false;
    std::function<void()> m_handler;
};

class SimScreenCapture final : public ScreenCaptureAccess {
public:
    bool preflight() override { return granted; }
    bool request() override
    {
        ++requests;
        return granted;
    }
    bool granted = true;
    int requests = 0;
};

} // namespace kestrum
