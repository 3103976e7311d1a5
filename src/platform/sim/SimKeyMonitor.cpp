#include "platform/sim/SimKeyMonitor.h"

namespace kestrum {

namespace {
quint64 maskOf(const KeyEvent& event)
{
    return event.type == KeyEventType::keyDown ? KeyEventMask::keyDown : KeyEventMask::flagsChanged;
}
} // namespace

KeyMonitor::Token SimKeyMonitor::addGlobalMonitor(quint64 mask, std::function<void(const KeyEvent&)> handler)
{
    const Token token = m_next++;
    m_global[token] = Global{mask, std::move(handler)};
    return token;
}

KeyMonitor::Token SimKeyMonitor::addLocalMonitor(quint64 mask, std::function<KeyDisposition(const KeyEvent&)> handler)
{
    const Token token = m_next++;
    m_local[token] = Local{mask, std::move(handler)};
    return token;
}

void SimKeyMonitor::removeMonitor(Token token)
{
    if (m_global.erase(token) + m_local.erase(token) > 0)
        ++removals;
}

void SimKeyMonitor::injectGlobal(const KeyEvent& event)
{
    auto monitors = m_global; // a handler may replace monitors
    for (auto& [token, monitor] : monitors)
        if (monitor.mask & maskOf(event))
            monitor.handler(event);
}

KeyDisposition SimKeyMonitor::injectLocal(const KeyEvent& event)
{
    auto monitors = m_local;
    for (auto& [token, monitor] : monitors)
        if ((monitor.mask & maskOf(event)) && monitor.handler(event) == KeyDisposition::swallow)
            return KeyDisposition::swallow;
    return KeyDisposition::passOn;
}

} // namespace kestrum
