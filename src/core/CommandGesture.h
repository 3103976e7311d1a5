// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Preferences.h"
#include "platform/KeyMonitor.h"
#include "platform/Scheduler.h"

#include <functional>
#include <optional>

namespace kestrum {

// Holding Command alone over another application: after the command delay the commands page of
// that application opens; the next modifier change closes it again. A key, a pointer button or a
// wheel step while armed drops it. App is whatever identifies a
// running application to the caller; the gesture only passes it along.
template <typename App> class CommandGesture {
public:
    enum class State {
        idle,
        armed, // Command alone is down and the work is pending
        shown, // the commands page is open because of the gesture
    };

    struct Hooks {
        std::function<bool()> onboardingActive;
        std::function<bool()> panelIsKey;
        std::function<PreferenceValues()> preferences; // commands, commandDelay
        std::function<std::optional<App>()> frontmost;
        std::function<bool(const App&)> isSelf;
        std::function<void(const std::optional<App>&)> readCommands;
        std::function<void()> showCommands; // expand on the commands page, not from hover
        std::function<void()> collapse; // expected to call reset()
    };

    CommandGesture(Scheduler& scheduler, Hooks hooks)
        : m_scheduler(scheduler)
        , m_hooks(std::move(hooks))
    {
    }
    // The pending work points at this object, so it must not outlive it.
    ~CommandGesture() { cancel(); }
    CommandGesture(const CommandGesture&) = delete;
    CommandGesture& operator=(const CommandGesture&) = delete;

    // One event from either key monitor.
    void handle(const KeyEvent& event)
    {
        if (m_hooks.onboardingActive())
            return;
        // A click or a wheel step with Command held is a gesture of its own (multi-select,
        // zoom), like a key pressed with it.
        if (event.type == KeyEventType::keyDown || event.type == KeyEventType::pointerDown) {
            cancel();
            return;
        }
        const quint64 flags = event.modifierFlags & ModifierFlag::deviceIndependentMask;
        const PreferenceValues prefs = m_hooks.preferences();
        if (flags == ModifierFlag::command && prefs.commands && !m_hooks.panelIsKey()) {
            cancel();
            std::optional<App> app = m_hooks.frontmost();
            if (app && m_hooks.isSelf(*app))
                return;
            m_work = m_scheduler.after(prefs.commandDelay, [this, app = std::move(app)] { fire(app); });
            return;
        }
        cancel();
        if (m_commandVisible) {
            m_hooks.collapse();
            m_commandVisible = false;
        }
    }

    // Drops the pending work (a collapse, a hot-key press and the intro do this).
    void cancel()
    {
        if (m_work) {
            m_work->cancel();
            m_work.reset();
        }
    }
    // Back to idle: what a collapse, a hot-key press and the intro do to the gesture.
    void reset()
    {
        cancel();
        m_commandVisible = false;
    }

    bool commandVisible() const { return m_commandVisible; }
    bool isArmed() const { return m_work && !m_work->isCancelled(); }
    State state() const
    {
        if (m_commandVisible)
            return State::shown;
        return isArmed() ? State::armed : State::idle;
    }

private:
    void fire(const std::optional<App>& app)
    {
        m_work.reset();
        if (!m_hooks.preferences().commands)
            return;
        m_hooks.readCommands(app);
        m_commandVisible = true;
        m_hooks.showCommands();
    }

    Scheduler& m_scheduler;
    Hooks m_hooks;
    WorkItemHandle m_work;
    bool m_commandVisible = false;
};

} // namespace kestrum
