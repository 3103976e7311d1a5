// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>

namespace kestrum {

// XWayland releases the keys held down when its window loses the compositor's keyboard focus and
// presses them again when one of its windows gains it. The modifier state changes then without a
// key going down or up, and a moving focus makes it drop and come back at once: that pair is no
// change. A real key comes with its raw key event; a change without one is held back for
// kSettleSeconds and given out only when the state has not come back by then (the focus went to a
// client that X does not see, and the keys may have been let go there).
class FocusModifierFilter {
public:
    static constexpr double kSettleSeconds = 0.15;

    // What the caller does after one input.
    struct Step {
        // The new flags to report as a modifier change.
        std::optional<quint64> report;
        // Start (or restart) the settle timer; stop it.
        bool startTimer = false;
        bool stopTimer = false;
        bool operator==(const Step&) const = default;
    };

    explicit FocusModifierFilter(quint64 flags = 0)
        : m_flags(flags)
    {
    }

    // A raw event of a modifier key: the next state change is a real one, and so was one held
    // back now (its key event may come after it).
    Step keyEvent();
    // The server's new modifier state.
    Step state(quint64 flags);
    // The settle timer fired.
    Step settled();

    quint64 flags() const { return m_flags; }
    bool settling() const { return m_settleFrom.has_value(); }

private:
    quint64 m_flags;
    bool m_keySeen = false;
    // The flags last reported, while a change without a key waits.
    std::optional<quint64> m_settleFrom;
};

} // namespace kestrum
