// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

#include <cstdint>
#include <deque>
#include <vector>

namespace kestrum {

// What the stay-above watcher knows of one child of the root window at one look.
struct StackedWindow {
    std::uint32_t id = 0;
    QRect geometry;
    bool viewable = false;
    bool overrideRedirect = false;
    bool inputOutput = true;
    // An override-redirect window whose own child is a window the window manager manages: a
    // manager's frame (i3 keeps its frames override-redirect).
    bool holdsManagedWindow = false;
    // Made by this program, or a frame around one of its dialogs: never a cover.
    bool ours = false;
};

// The root's children bottom to top, the guarded window among them.
struct StackSnapshot {
    std::vector<StackedWindow> windows;
    std::uint32_t guarded = 0;
};

// Whether a window of the snapshot hides part of the guarded window's frame, were it above it:
// viewable, drawn, overlapping, and a managed window or a manager's frame that holds one.
// Other programs' popups (override-redirect menus, tooltips) and this program's own windows
// are no covers.
bool covers(const StackedWindow& window, const QRect& guardedFrame);

// Whether the guarded window is viewable and a cover lies above it: it must be raised.
bool mustRaise(const StackSnapshot& snapshot);

// When a restack war starts and how long its holds last.
struct RestackLimits {
    // This many restacks within burstWindowMs start a hold.
    int burst = 4;
    qint64 burstWindowMs = 1000;
    qint64 firstHoldMs = 1000;
    qint64 longestHoldMs = 60000;
};

// Holds off restacking when another window keeps raising itself over the guarded one. A burst
// of restacks within a short window starts a hold; a hold that follows soon after the last one
// lasts twice as long, up to the longest; after a calm as long as the longest hold the next one
// starts short again (a new war).
class RestackBackoff {
public:
    struct Hold {
        // 0: no hold.
        qint64 ms = 0;
        // The first hold of a war: worth one line in the log.
        bool startsWar = false;
    };

    explicit RestackBackoff(RestackLimits limits = {})
        : m_limits(limits)
    {
    }
    // A restack at `nowMs` (monotonic). Says whether, and how long, to hold off from now.
    Hold restacked(qint64 nowMs);
    bool holding(qint64 nowMs) const { return nowMs < m_heldUntil; }
    // Within a war: since its first hold and until a calm as long as the longest hold.
    bool atWar(qint64 nowMs) const { return nowMs - m_heldUntil <= m_limits.longestHoldMs; }
    qint64 heldUntil() const { return m_heldUntil; }

private:
    RestackLimits m_limits;
    std::deque<qint64> m_recent;
    qint64 m_hold = 0;
    // Far in the past: the first hold is always the start of a war.
    qint64 m_heldUntil = -(qint64(1) << 60);
};

} // namespace kestrum
