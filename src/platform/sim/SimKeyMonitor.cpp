// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/SimKeyMonitor.h"

namespace kestrum {

KeyMonitor::Token SimKeyMonitor::addGlobalMonitor(quint64 mask, std::function<void(const KeyEvent&)> handler)
{
    return m_monitors.addGlobal(mask, std::move(handler));
}

KeyMonitor::Token SimKeyMonitor::addLocalMonitor(quint64 mask, std::function<KeyDisposition(const KeyEvent&)> handler)
{
    return m_monitors.addLocal(mask, std::move(handler));
}

void SimKeyMonitor::removeMonitor(Token token)
{
    if (m_monitors.remove(token))
        ++removals;
}

void SimKeyMonitor::injectGlobal(const KeyEvent& event)
{
    m_monitors.dispatchGlobal(event);
}

KeyDisposition SimKeyMonitor::injectLocal(const KeyEvent& event)
{
    return m_monitors.dispatchLocal(event);
}

} // namespace kestrum
