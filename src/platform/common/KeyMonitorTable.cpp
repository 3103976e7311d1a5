// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/common/KeyMonitorTable.h"

namespace kestrum {

namespace {

quint64 maskOf(const KeyEvent& event)
{
    switch (event.type) {
    case KeyEventType::pointerDown:
        return KeyEventMask::pointerDown;
    case KeyEventType::keyDown:
        return KeyEventMask::keyDown;
    case KeyEventType::flagsChanged:
        break;
    }
    return KeyEventMask::flagsChanged;
}

} // namespace

KeyMonitorTable::Token KeyMonitorTable::addGlobal(quint64 mask, std::function<void(const KeyEvent&)> handler)
{
    return m_monitors.add(Monitor{true, mask, std::move(handler), {}});
}

KeyMonitorTable::Token KeyMonitorTable::addLocal(quint64 mask, std::function<KeyDisposition(const KeyEvent&)> handler)
{
    return m_monitors.add(Monitor{false, mask, {}, std::move(handler)});
}

bool KeyMonitorTable::remove(Token token)
{
    return m_monitors.remove(token);
}

int KeyMonitorTable::globalCount() const
{
    return m_monitors.count([](const Monitor& m) { return m.isGlobal; });
}

int KeyMonitorTable::localCount() const
{
    return m_monitors.count([](const Monitor& m) { return !m.isGlobal; });
}

void KeyMonitorTable::dispatchGlobal(const KeyEvent& event)
{
    const quint64 mask = maskOf(event);
    m_monitors.visit([&](const Monitor& m) {
        if (m.global && (m.mask & mask))
            m.global(event);
    });
}

KeyDisposition KeyMonitorTable::dispatchLocal(const KeyEvent& event)
{
    const quint64 mask = maskOf(event);
    const bool swallowed = m_monitors.visit(
        [&](const Monitor& m) { return m.local && (m.mask & mask) && m.local(event) == KeyDisposition::swallow; });
    return swallowed ? KeyDisposition::swallow : KeyDisposition::passOn;
}

} // namespace kestrum
