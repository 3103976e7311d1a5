// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AppInstance.h"
#include "platform/sim/SimAccessibility.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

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
    // A simulated later start only counts in the registry; it runs no handler of the holder.
    void setActivationHandler(std::function<void()>) override {}

private:
    SimInstanceRegistry& m_registry;
    QString m_id;
    bool m_holds = false;
};

} // namespace kestrum
