// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/StackingPolicy.h"

#include <algorithm>

namespace kestrum {

bool covers(const StackedWindow& window, const QRect& guardedFrame)
{
    return window.viewable && window.inputOutput && !window.ours
        && (!window.overrideRedirect || window.holdsManagedWindow) && window.geometry.intersects(guardedFrame);
}

StackingMove decideStacking(const StackSnapshot& snapshot)
{
    const auto& windows = snapshot.windows;
    const auto guarded = std::find_if(
        windows.begin(), windows.end(), [&](const StackedWindow& w) { return w.id == snapshot.guarded; });
    if (guarded == windows.end() || !guarded->viewable)
        return {};
    const QRect frame = guarded->geometry;
    const auto coverIn = [&](auto from, auto to) {
        return std::any_of(from, to, [&](const StackedWindow& w) { return covers(w, frame); });
    };
    // The topmost own dialog over the guarded window's place.
    const auto dialog = std::find_if(windows.rbegin(), windows.rend(), [&](const StackedWindow& w) {
        return w.ownDialog && w.viewable && w.geometry.intersects(frame);
    });
    if (dialog != windows.rend()) {
        const auto dialogAt = dialog.base() - 1;
        // Right under it: above whatever lay between, below the dialog. What another program put
        // over the dialog itself stays there.
        if (guarded > dialogAt || coverIn(guarded + 1, dialogAt))
            return {StackingMove::Kind::belowDialog, dialog->id};
        return {};
    }
    if (coverIn(guarded + 1, windows.end()))
        return {StackingMove::Kind::raise, 0};
    return {};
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
