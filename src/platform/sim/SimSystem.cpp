// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/SimSystem.h"

namespace kestrum {

SimAppInstance::~SimAppInstance()
{
    if (m_holds)
        m_registry.held.remove(m_id);
}

AppInstance::Claim SimAppInstance::claim()
{
    if (!m_registry.busAvailable)
        return Claim::unavailable;
    if (m_holds)
        return Claim::primary;
    if (m_registry.held.contains(m_id)) {
        ++m_registry.activations;
        return Claim::activatedOther;
    }
    m_registry.held.insert(m_id);
    m_holds = true;
    return Claim::primary;
}

} // namespace kestrum
