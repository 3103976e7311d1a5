// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CommandGesture.h"
#include "core/HoverPolicy.h"
#include "core/Page.h"
#include "core/ShortcutController.h"
#include "platform/PanelWindow.h"
#include "platform/Platform.h"
#include "platform/TrackToastWindow.h"
#include "platform/Windowing.h"

#include <QObject>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QWidget;

namespace kestrum {

class Model;
class TrackToast;

// The windows the delegate builds at launch; what kind they are is the caller's choice.
struct PanelWindows {
    // Builds the notch panel around the model's root view.
    std::function<std::unique_ptr<PanelWindow>(Model&)> makePanel;
    // Builds the window of the wing beside the notch.
    std::function<std::unique_ptr<TrackToastWindow>()> makeTrackToastWindow;
};

// The application delegate of the normal run: builds the model, owns the panel, places it,
// opens and closes it on hover, hot key, held Command and the status item, and takes all of it
// down again at the end.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    static constexpr double kPointerInterval = 1.0 / 30.0;
    // While the panel is closed and the pointer rests away from the notch, nothing can change
    // until the pointer moves: the poll stops and starts again on the next motion. A pointer that
    // does not report its motion is polled at this interval instead.
    static constexpr double kIdlePointerInterval = 0.5;
    static constexpr double kIntroSeconds = 2.2;
    static constexpr double kReducedIntroSeconds = 0.5;

    AppDelegate(const Platform& platform, const Windowing& windowing, PanelWindows windows,
        std::shared_ptr<Defaults> defaults, std::shared_ptr<Pasteboard> clipboard, const QString& historyPath = {},
        QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    void reposition();
    void pollPointer();
    bool pointerInside();
    void expand(std::optional<Page> page, bool fromHover);
    // Opens the panel on a page with the keyboard on the page's first control: the history hot
    // key and the onboarding after the glow.
    void expandWithKeyboard(Page page);
    void collapse();
    void toggle();
    void welcome(bool replay);
    void configureShortcut();
    void refreshCommandMonitor();
    void handle(const KeyEvent& event);
    KeyDisposition handleLocal(const KeyEvent& event);
    // Another start of the program asked this one to come forward.
    void reopen() { expand(std::nullopt, false); }

    Model& model() const { return *m_model; }
    PanelWindow* panel() const { return m_panel.get(); }
    // The wing beside the notch; made by the launch step.
    TrackToast* trackToast() const { return m_trackToast.get(); }
    const HoverPolicy& hover() const { return m_hover; }
    QRectF activationRect() const { return m_activationRect; }
    int menuDepth() const { return m_menuDepth; }
    bool commandVisible() const { return m_gesture.commandVisible(); }
    const CommandGesture<RunningApplication>& gesture() const { return m_gesture; }
    const ShortcutController& shortcut() const { return m_shortcut; }
    // Whether the hover poll runs (it stops while only a motion can change anything).
    bool pointerTimerActive() const;
    // The current interval of the hover poll, seconds.
    double pointerPollInterval() const;
    bool introPending() const { return m_introWork && !m_introWork->isCancelled(); }
    // Widgets the main menu's key equivalents live on; none in tests with a simulated panel.
    void installMenu(QWidget* host);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The opening; only takeKeyboard makes the panel the key window.
    void open(std::optional<Page> page, bool takeKeyboard);
    // The pointer test for a location read already.
    bool pointerInsideAt(const QPointF& location);
    void setPointerPollInterval(double seconds);
    // Starts the hover poll at its full rate, unless it runs already.
    void wakePointerPoll();
    // After a poll: resting, nothing but a motion can change what the next poll finds.
    void restPointerPoll(bool resting, const QPointF& location);

    Platform m_platform;
    Windowing m_windowing;
    PanelWindows m_windows;
    std::unique_ptr<Model> m_model;
    std::unique_ptr<PanelWindow> m_panel;
    std::unique_ptr<TrackToast> m_trackToast;
    std::unique_ptr<StatusItem> m_status;
    KeyMonitor::Token m_globalMonitor = 0;
    KeyMonitor::Token m_localMonitor = 0;
    WorkItemHandle m_introWork;
    ShortcutController m_shortcut;
    CommandGesture<RunningApplication> m_gesture;
    QTimer* m_pointerTimer = nullptr;
    HoverPolicy m_hover;
    QRectF m_activationRect;
    std::optional<QPointF> m_lastPointer;
    int m_menuDepth = 0;
    double m_repositioningUntil = -std::numeric_limits<double>::infinity();
    bool m_launched = false;
    bool m_terminated = false;
};

} // namespace kestrum
