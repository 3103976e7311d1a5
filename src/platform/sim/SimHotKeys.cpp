// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/SimHotKeys.h"

namespace kestrum {

HotKeys::Registration SimHotKeys::registerHotKey(const HotKeyCombination& combination, const HotKeyId& id)
{
    ++registerCalls;
    if (refuseAll)
        return {HotKeyStatus::failed, 0};
    if (taken.contains(combination))
        return {HotKeyStatus::taken, 0};
    for (const auto& [ref, entry] : m_registered)
        if (entry.combination == combination)
            return {HotKeyStatus::taken, 0};
    const Ref ref = m_next++;
    m_registered[ref] = Entry{ref, combination, id};
    return {HotKeyStatus::registered, ref};
}

void SimHotKeys::unregisterHotKey(Ref ref)
{
    ++unregisterCalls;
    m_registered.erase(ref);
}

HotKeys::Ref SimHotKeys::installHandler(std::function<void(const HotKeyId&)> handler)
{
    return m_handlers.add(std::move(handler));
}

void SimHotKeys::removeHandler(Ref ref)
{
    m_handlers.remove(ref);
}

HotKeys::Ref SimHotKeys::installStatusHandler(std::function<void(Ref, HotKeyStatus)> handler)
{
    return m_statusHandlers.add(std::move(handler));
}

void SimHotKeys::removeStatusHandler(Ref ref)
{
    m_statusHandlers.remove(ref);
}

bool SimHotKeys::changeStatus(Ref ref, HotKeyStatus status)
{
    if (!m_registered.count(ref))
        return false;
    m_statusHandlers.visit([&](const auto& handler) { handler(ref, status); });
    return true;
}

bool SimHotKeys::press(const HotKeyCombination& combination)
{
    for (const auto& [ref, entry] : m_registered) {
        if (entry.combination != combination)
            continue;
        const HotKeyId id = entry.id;
        m_handlers.visit([&](const auto& handler) { handler(id); });
        return true;
    }
    return false;
}

QList<SimHotKeys::Entry> SimHotKeys::registered() const
{
    QList<Entry> out;
    for (const auto& [ref, entry] : m_registered)
        out.append(entry);
    return out;
}

} // namespace kestrum
