// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyMonitor.h"
#include "platform/common/KeyMonitorTable.h"

namespace kestrum {

// Key monitors in memory: a test injects events as other clients' or as our own windows'.
class SimKeyMonitor final : public KeyMonitor {
public:
    Token addGlobalMonitor(quint64 mask, std::function<void(const KeyEvent&)> handler) override;
    Token addLocalMonitor(quint64 mask, std::function<KeyDisposition(const KeyEvent&)> handler) override;
    void removeMonitor(Token token) override;

    // An event of another client: every global monitor whose mask covers it sees it.
    void injectGlobal(const KeyEvent& event);
    // An event inside our window: local monitors run in the order they were added until one
    // swallows it. Returns what happens to the event.
    KeyDisposition injectLocal(const KeyEvent& event);

    int globalCount() const { return m_monitors.globalCount(); }
    int localCount() const { return m_monitors.localCount(); }
    int removals = 0;

private:
    KeyMonitorTable m_monitors;
};

} // namespace kestrum
