// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyMonitor.h"
#include "platform/common/HandlerTable.h"

#include <functional>

namespace kestrum {

// The monitors of a KeyMonitor backend: one token space for global and local monitors, and the
// dispatch of an event to those whose mask covers it, in the order they were added.
class KeyMonitorTable {
public:
    using Token = KeyMonitor::Token;

    Token addGlobal(quint64 mask, std::function<void(const KeyEvent&)> handler);
    Token addLocal(quint64 mask, std::function<KeyDisposition(const KeyEvent&)> handler);
    // Whether the token named a monitor.
    bool remove(Token token);
    int globalCount() const;
    int localCount() const;

    void dispatchGlobal(const KeyEvent& event);
    // Runs the local monitors until one swallows the event.
    KeyDisposition dispatchLocal(const KeyEvent& event);

private:
    struct Monitor {
        bool isGlobal = false;
        quint64 mask = 0;
        std::function<void(const KeyEvent&)> global;
        std::function<KeyDisposition(const KeyEvent&)> local;
    };
    HandlerTable<Monitor> m_monitors;
};

} // namespace kestrum
