// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/HotKeys.h"
#include "platform/common/HandlerTable.h"

#include <QList>

#include <map>

namespace kestrum {

// Hot keys in memory: a test marks combinations as held by other clients and presses keys.
class SimHotKeys final : public HotKeys {
public:
    struct Entry {
        Ref ref = 0;
        HotKeyCombination combination;
        HotKeyId id;
    };

    Registration registerHotKey(const HotKeyCombination& combination, const HotKeyId& id) override;
    void unregisterHotKey(Ref ref) override;
    Ref installHandler(std::function<void(const HotKeyId&)> handler) override;
    void removeHandler(Ref ref) override;
    Ref installStatusHandler(std::function<void(Ref, HotKeyStatus)> handler) override;
    void removeStatusHandler(Ref ref) override;

    // What the user's press of a combination does: every handler sees it when it is registered.
    // Returns whether it was registered.
    bool press(const HotKeyCombination& combination);
    QList<Entry> registered() const;
    int handlerCount() const { return m_handlers.size(); }
    // What a keymap change does to a registration: every status handler sees it when the
    // registration exists. Returns whether it does.
    bool changeStatus(Ref ref, HotKeyStatus status);
    int statusHandlerCount() const { return m_statusHandlers.size(); }

    QList<HotKeyCombination> taken; // held by other clients
    bool refuseAll = false; // every registration fails
    int registerCalls = 0;
    int unregisterCalls = 0;

private:
    std::map<Ref, Entry> m_registered;
    HandlerTable<std::function<void(const HotKeyId&)>> m_handlers;
    HandlerTable<std::function<void(Ref, HotKeyStatus)>> m_statusHandlers;
    Ref m_next = 1;
};

} // namespace kestrum
