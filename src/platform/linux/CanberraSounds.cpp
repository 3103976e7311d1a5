// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/CanberraSounds.h"

#include <canberra.h>

namespace kestrum {

CanberraSounds::CanberraSounds()
{
    if (ca_context_create(&m_context) != CA_SUCCESS)
        m_context = nullptr;
}

CanberraSounds::~CanberraSounds()
{
    if (m_context)
        ca_context_destroy(m_context);
}

void CanberraSounds::play(const QString& name)
{
    if (!m_context)
        return;
    const char* event = name == QLatin1String("Glass") ? "complete" : "bell";
    // Without a sound server this fails quietly, as a missing sound should.
    ca_context_play(m_context, 0, CA_PROP_EVENT_ID, event, CA_PROP_APPLICATION_NAME, "Kestrum", nullptr);
}

} // namespace kestrum
