// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/common/FocusModifierFilter.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <QList>

#include <variant>

using namespace kestrum;

namespace {

constexpr quint64 kCtrl = ModifierFlag::command;
constexpr quint64 kShift = ModifierFlag::shift;

// One input of the filter: a raw modifier key event, a new state, or the timer.
struct Key { };
struct State {
    quint64 flags;
};
struct Settled { };
using Input = std::variant<Key, State, Settled>;

// What the caller is told to report, in order; the timer's state after the last input.
struct Outcome {
    QList<quint64> reported;
    bool timerRunning = false;
};

Outcome run(const QList<Input>& inputs, quint64 start = 0)
{
    FocusModifierFilter filter(start);
    Outcome out;
    for (const Input& input : inputs) {
        FocusModifierFilter::Step step;
        if (std::holds_alternative<Key>(input))
            step = filter.keyEvent();
        else if (const auto* s = std::get_if<State>(&input))
            step = filter.state(s->flags);
        else {
            // The timer has fired, so it runs no more.
            out.timerRunning = false;
            step = filter.settled();
        }
        if (step.stopTimer)
            out.timerRunning = false;
        if (step.startTimer)
            out.timerRunning = true;
        if (step.report)
            out.reported.append(*step.report);
    }
    return out;
}

} // namespace

TEST(FocusModifierFilter, ReportsWhatKeysDoAndDropsWhatAMovingFocusUndoes)
{
    struct Case {
        const char* name;
        quint64 start;
        QList<Input> inputs;
        QList<quint64> reported;
        bool timerRunning;
    };
    const Case cases[] = {
        {"a key goes down and up", 0, {Key{}, State{kCtrl}, Key{}, State{0}}, {kCtrl, 0}, false},
        {"the focus moves while Ctrl is held", kCtrl, {State{0}, State{kCtrl}}, {}, false},
        {"the focus moves twice", kCtrl, {State{0}, State{kCtrl}, State{0}, State{kCtrl}}, {}, false},
        {"the focus went where X does not see the keys", kCtrl, {State{0}, Settled{}}, {0}, false},
        {"still waiting", kCtrl, {State{0}}, {}, true},
        {"the key event after its state", kCtrl, {State{0}, Key{}}, {0}, false},
        {"a real release after a moving focus", kCtrl, {State{0}, State{kCtrl}, Key{}, State{0}}, {0}, false},
        {"a key changes what a focus change did", kCtrl, {State{0}, Key{}, State{kShift}}, {0, kShift}, false},
        {"comes back other than it went", kCtrl, {State{0}, State{kCtrl | kShift}, Settled{}}, {kCtrl | kShift}, false},
        {"the same state again is no change", kCtrl, {Key{}, State{kCtrl}, State{kCtrl}}, {}, false},
        {"a late timer after the pair", kCtrl, {State{0}, State{kCtrl}, Settled{}}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = run(c.inputs, c.start);
        EXPECT_EQ(out.reported, c.reported);
        EXPECT_EQ(out.timerRunning, c.timerRunning);
    }
}
