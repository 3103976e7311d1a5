// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/StackingPolicy.h"

#include <algorithm>

namespace kestrum {

bool covers(const StackedWindow& window, const QRect& guardedFrame)
{
    return window.viewable && window.inputOutput && !window.ours
        && (!window.overrideRedirect || window.holdsManagedWindow) && window.geometry.intersects(guardedFrame);
}

bool mustRaise(const StackSnapshot& snapshot)
{
    const auto& windows = snapshot.windows;
    const auto guarded = std::find_if(
        windows.begin(), windows.end(), [&](const StackedWindow& w) { return w.id == snapshot.guarded; });
    if (guarded == windows.end() || !guarded->viewable)
        return false;
    return std::any_of(guarded + 1, windows.end(), [&](const StackedWindow& w) { return covers(w, guarded->geometry); });
}

RestackBackoff::Hold RestackBackoff::restacked(qint64 nowMs)
{
    m_recent.push_back(nowMs);
    while (!m_recent.empty() && m_recent.front() <= nowMs - m_limits.burstWindowMs)
        m_recent.pop_front();
    if (int(m_recent.size()) < m_limits.burst)
        return {};
    m_recent.clear();
    const bool newWar = nowMs - m_heldUntil > m_limits.longestHoldMs;
    m_hold = newWar ? m_limits.firstHoldMs : std::min(m_hold * 2, m_limits.longestHoldMs);
    m_heldUntil = nowMs + m_hold;
    return {m_hold, newWar};
}

} // namespace kestrum
