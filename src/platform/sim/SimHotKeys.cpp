#include "platform/sim/SimHotKeys.h"

#include <vector>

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
    const Ref ref = m_next++;
    m_handlers[ref] = std::move(handler);
    return ref;
}

void SimHotKeys::removeHandler(Ref ref)
{
    m_handlers.erase(ref);
}

bool SimHotKeys::press(const HotKeyCombination& combination)
{
    for (const auto& [ref, entry] : m_registered) {
        if (entry.combination != combination)
            continue;
        const HotKeyId id = entry.id;
        // A handler may add or remove handlers; each one installed now runs once if still there.
        std::vector<Ref> refs;
        for (const auto& [href, handler] : m_handlers)
            refs.push_back(href);
        for (const Ref href : refs)
            if (auto h = m_handlers.find(href); h != m_handlers.end())
                std::function<void(const HotKeyId&)>(h->second)(id);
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
