// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppDelegate.h"

#include "capture/CaptureRunner.h"
#include "core/MenuCommands.h"
#include "core/NotchGeometry.h"
#include "core/Preferences.h"
#include "media/ArtworkStore.h"
#include "media/ui/TrackToast.h"
#include "menubar/MenuBarApps.h"
#include "menubar/ui/ExtraMenu.h"
#include "model/Model.h"
#include "productivity/Productivity.h"
#include "setup/LoginItemStore.h"
#include "setup/OnboardingState.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace kestrum {

namespace {

// The edit actions of the main menu reach the focused text field. Keys are fixed here rather
// than taken from the desktop's key scheme, which may bind redo to Ctrl+Y or quit to nothing.
struct EditAction {
    const char* title;
    const char* slot;
    char key; // Ctrl plus this key in lower case; Ctrl+Shift for the capital "Z"
};
constexpr EditAction kEditActions[] = {
    {"Widerrufen", "undo", 'z'},
    {"Wiederholen", "redo", 'Z'},
    {"Ausschneiden", "cut", 'x'},
    {"Kopieren", "copy", 'c'},
    {"Einsetzen", "paste", 'v'},
    {"Alles auswählen", "selectAll", 'a'},
};

QKeySequence commandKey(char key)
{
    const auto letter = Qt::Key(QChar::fromLatin1(key).toUpper().unicode());
    const Qt::KeyboardModifiers modifiers
        = key == 'Z' ? Qt::ControlModifier | Qt::ShiftModifier : Qt::KeyboardModifiers(Qt::ControlModifier);
    return QKeySequence(QKeyCombination(modifiers, letter));
}

} // namespace

AppDelegate::AppDelegate(const Platform& platform, const Windowing& windowing, PanelWindows windows,
    std::shared_ptr<Defaults> defaults, std::shared_ptr<Pasteboard> clipboard, const QString& historyPath,
    QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_windowing(windowing)
    , m_windows(std::move(windows))
    , m_model(std::make_unique<Model>(platform, std::move(defaults), true, std::move(clipboard), historyPath))
    , m_shortcut(m_windowing.hotKeys, [this](const QString& status) { m_model->setHotkeyStatus(status); })
    , m_gesture(m_platform.scheduler,
          CommandGesture<RunningApplication>::Hooks{
              [this] { return m_model->onboarding().active(); },
              [this] { return m_panel && m_panel->isKey(); },
              [this] { return m_model->preferences().values(); },
              [this] { return m_windowing.workspace.frontmostApplication(); },
              [this](const RunningApplication& app) { return app.pid == m_windowing.workspace.ownPid(); },
              [this](const std::optional<RunningApplication>& app) { m_model->readCommands(app); },
              // Like a hover, the gesture leaves the keyboard with the application whose commands
              // it shows: taking it would move the focus, and the desktop may then release the
              // held key and press it again, which ends the gesture at once.
              [this] { open(Page::commands, false); },
              [this] { collapse(); },
          })
{
}

AppDelegate::~AppDelegate()
{
    applicationWillTerminate();
}

bool AppDelegate::pointerTimerActive() const
{
    return m_pointerTimer && m_pointerTimer->isActive();
}

double AppDelegate::pointerPollInterval() const
{
    return m_pointerTimer ? m_pointerTimer->interval() / 1000.0 : kPointerInterval;
}

void AppDelegate::setPointerPollInterval(double seconds)
{
    const int ms = int(std::lround(seconds * 1000.0));
    if (m_pointerTimer && m_pointerTimer->interval() != ms)
        m_pointerTimer->setInterval(ms);
}

void AppDelegate::wakePointerPoll()
{
    if (!m_pointerTimer || m_terminated)
        return;
    setPointerPollInterval(kPointerInterval);
    // A running poll keeps its beat: restarting it on every motion event would hold it off for as
    // long as the pointer moves.
    if (!m_pointerTimer->isActive())
        m_pointerTimer->start();
}

void AppDelegate::restPointerPoll(bool resting, const QPointF& location)
{
    const bool still = m_lastPointer == location;
    m_lastPointer = location;
    if (!m_pointerTimer)
        return;
    if (!resting) {
        setPointerPollInterval(kPointerInterval);
        return;
    }
    // Only a motion, or a change of state that reaches wakePointerPoll(), can make a poll find
    // anything new. A pointer that reports its motion lets the poll stop until then; any other
    // is looked at twice a second once it has come to rest.
    if (m_windowing.pointer.reportsActivity())
        m_pointerTimer->stop();
    else
        setPointerPollInterval(still ? kIdlePointerInterval : kPointerInterval);
}

void AppDelegate::installMenu(QWidget* host)
{
    if (!host)
        return;
    auto* quit = new QAction(QStringLiteral("Kestrum beenden"), host);
    quit->setShortcut(commandKey('q'));
    quit->setShortcutContext(Qt::WindowShortcut);
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit);
    host->addAction(quit);
    for (const EditAction& row : kEditActions) {
        auto* action = new QAction(QString::fromUtf8(row.title), host);
        action->setShortcut(commandKey(row.key));
        action->setShortcutContext(Qt::WindowShortcut);
        const QByteArray slot = row.slot;
        connect(action, &QAction::triggered, host, [slot] {
            if (QWidget* focus = QApplication::focusWidget())
                QMetaObject::invokeMethod(focus, slot.constData());
        });
        host->addAction(action);
    }
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_launched)
        return;
    m_launched = true;
    QPointer<AppDelegate> self(this);
    Model& model = *m_model;

    // The panel and its content.
    m_panel = m_windows.makePanel(model);
    installMenu(dynamic_cast<QWidget*>(m_panel.get()));

    // The model's callbacks, each holding the delegate weakly.
    model.resize = [self] {
        if (self)
            self->reposition();
    };
    model.applyPreferences = [self] {
        if (self)
            self->configureShortcut();
    };
    model.show = [self](std::optional<Page> page) {
        if (self)
            self->expand(page, false);
    };
    model.close = [self] {
        if (self)
            self->collapse();
    };
    model.activate = [self] {
        if (self && self->m_panel && self->m_model->expanded())
            self->m_panel->makeKey();
    };
    model.startWelcome = [self] {
        if (self)
            self->welcome(true);
    };
    model.menuApps().openSettings = [self] {
        if (!self)
            return;
        self->m_model->setSettingsSection(QStringLiteral("Menüleiste"));
        self->expand(Page::settings, false);
    };
    model.menuApps().beforeOpen = [self] {
        if (self)
            self->collapse();
    };
    model.menuApps().extras().presentMenu = [](const MenuExtraMenuItem& menu, std::function<void(int)> chosen) {
        return presentExtraMenu(menu, std::move(chosen)) != nullptr;
    };
    model.menuApps().setStatusItems(&m_windowing.statusItems);
    model.menuApps().setStarted(true);
    model.menuApps().configure();
    m_trackToast = std::make_unique<TrackToast>(model, m_windowing.screens, m_windowing.workspace,
        model.platform().sessionEvents, m_windows.makeTrackToastWindow());
    model.previewTrackToast = [self] {
        if (self && self->m_trackToast)
            self->m_trackToast->preview();
    };
    model.captureVisibility = [self](bool hidden) {
        if (!self)
            return;
        if (hidden) {
            if (self->m_trackToast)
                self->m_trackToast->hide();
            self->collapse();
            if (self->m_panel)
                self->m_panel->orderOut();
        } else if (self->m_panel) {
            self->m_panel->orderFrontRegardless();
        }
    };
    // The status item.
    m_status = m_windowing.statusItems.create(
        QStringLiteral("rectangle.topthird.inset.filled"), QStringLiteral("Kestrum"), [self] {
            if (self)
                self->toggle();
        });
    // Screens added, removed or changed; never disconnected. Covers are kept sharp for the
    // densest screen.
    const auto coverScale = [self] {
        if (!self)
            return;
        double scale = 1.0;
        for (const ScreenInfo& screen : self->m_windowing.screens.screens())
            scale = std::max(scale, screen.scale);
        self->m_model->artwork().setDisplayScale(scale);
    };
    coverScale();
    connect(&m_windowing.screens, &Screens::changed, this, &AppDelegate::reposition);
    connect(&m_windowing.screens, &Screens::changed, this, coverScale);
    // Open menus of this application hold hover (see eventFilter).
    qApp->installEventFilter(this);
    // Key monitors: the hold-Command gesture everywhere, the panel's own keys locally.
    refreshCommandMonitor();
    model.accessibilityChanged = [self] {
        if (self)
            self->refreshCommandMonitor();
    };
    m_localMonitor = m_windowing.keyMonitor.addLocalMonitor(KeyEventMask::keyDown | KeyEventMask::flagsChanged,
        [self](const KeyEvent& event) { return self ? self->handleLocal(event) : KeyDisposition::passOn; });
    // The history hot key.
    m_shortcut.installHandler([self] {
        if (!self)
            return;
        self->m_gesture.reset();
        self->expandWithKeyboard(Page::clipboard);
    });
    configureShortcut();
    model.loginItem().configureInitialLaunch(*model.defaults());
    model.refreshPermissions();
    reposition();
    m_panel->orderFrontRegardless();
    // The hover poll.
    m_pointerTimer = new QTimer(this);
    m_pointerTimer->setTimerType(Qt::PreciseTimer);
    m_pointerTimer->setInterval(int(std::lround(kPointerInterval * 1000.0)));
    connect(m_pointerTimer, &QTimer::timeout, this, &AppDelegate::pollPointer);
    m_pointerTimer->start();
    m_windowing.pointer.setActivityHandler([self] {
        if (self)
            self->wakePointerPoll();
    });
    connect(&model.captureRunner(), &CaptureRunner::busyChanged, this, &AppDelegate::wakePointerPoll);
    if (!model.onboarding().completed())
        welcome(false);

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [self](Qt::ApplicationState state) {
        if (self && state == Qt::ApplicationActive)
            self->applicationDidBecomeActive();
    });
}

void AppDelegate::applicationDidBecomeActive()
{
    m_model->refreshPermissions();
    m_model->loginItem().setStatus(m_platform.loginItems.status());
}

void AppDelegate::applicationWillTerminate()
{
    if (!m_launched || m_terminated)
        return;
    m_terminated = true;
    if (m_trackToast)
        m_trackToast->hide();
    m_model->menuApps().shutdown();
    // No timer may fire into a half-torn-down delegate.
    if (m_pointerTimer)
        m_pointerTimer->stop();
    m_model->stopTimer();
    m_model->flushHistory();
    m_gesture.cancel();
    if (m_introWork)
        m_introWork->cancel();
    m_shortcut.teardown();
    if (m_globalMonitor)
        m_windowing.keyMonitor.removeMonitor(std::exchange(m_globalMonitor, 0));
    if (m_localMonitor)
        m_windowing.keyMonitor.removeMonitor(std::exchange(m_localMonitor, 0));
    if (qApp)
        qApp->removeEventFilter(this);
}

void AppDelegate::reposition()
{
    // Any change of state may matter to hover again.
    wakePointerPoll();
    if (!m_panel)
        return;
    const PreferenceValues& prefs = m_model->preferences().values();
    const PanelState state{
        m_model->introActive(), m_model->expanded(), m_model->page(), m_model->productivity().mini(), prefs.layout};
    const auto placement
        = placePanel(m_windowing.screens.screens(), m_windowing.screens.mainScreen(), prefs.screenMain, state);
    if (!placement)
        return;
    m_activationRect = placement->activation;
    m_model->setNotchWidth(placement->notch.width());
    m_model->setNotchHeight(placement->notch.height());
    if (m_panel->frame() == placement->frame)
        return;
    m_repositioningUntil = m_platform.clock.uptime() + kRepositionSettle;
    const bool animate = m_panel->isVisible() && prefs.animate && !m_windowing.workspace.reduceMotion();
    m_panel->setFrame(placement->frame, animate);
}

bool AppDelegate::pointerInside()
{
    return pointerInsideAt(m_windowing.pointer.location());
}

bool AppDelegate::pointerInsideAt(const QPointF& location)
{
    const QRectF frame = m_panel ? m_panel->frame() : QRectF();
    // A pointer on a surface we cannot see is on none of ours, wherever it was last seen.
    return m_windowing.pointer.located()
        && kestrum::pointerInside(location, m_activationRect, m_model->expanded(), frame);
}

void AppDelegate::pollPointer()
{
    const PreferenceValues& prefs = m_model->preferences().values();
    // A disabled hover or a running capture costs no pointer read; a change of preferences
    // (through reposition) or the end of the capture starts the poll again.
    if (!prefs.hover || m_model->captureBusy()) {
        restPointerPoll(true, m_lastPointer.value_or(QPointF()));
        return;
    }
    const QPointF location = m_windowing.pointer.location();
    HoverInputs in;
    in.now = m_platform.clock.uptime();
    in.pointerInside = pointerInsideAt(location);
    in.expanded = m_model->expanded();
    in.hover = prefs.hover;
    in.openDelay = prefs.openDelay;
    in.closeDelay = prefs.closeDelay;
    in.captureBusy = m_model->captureBusy();
    in.introActive = m_model->introActive();
    in.onboardingActive = m_model->onboarding().active();
    in.pinned = m_model->panelPinned();
    in.commandVisible = m_gesture.commandVisible();
    in.interactionLocks = m_model->interactionLocks();
    in.menuDepth = m_menuDepth;
    in.pressedButtons = m_windowing.pointer.pressedButtons();
    in.repositioningUntil = m_repositioningUntil;
    bool inside = in.pointerInside;
    switch (m_hover.poll(in)) {
    case HoverDecision::expand:
        expand(std::nullopt, true);
        inside = pointerInside();
        break;
    case HoverDecision::collapse:
        collapse();
        inside = pointerInside();
        break;
    case HoverDecision::none:
        break;
    }
    restPointerPoll(m_hover.restsUntilMotion(inside, m_model->expanded()), location);
}

void AppDelegate::expand(std::optional<Page> page, bool fromHover)
{
    open(page, !fromHover);
}

void AppDelegate::open(std::optional<Page> page, bool takeKeyboard)
{
    Model& model = *m_model;
    if (model.captureBusy() || model.introActive())
        return;
    if (!model.expanded()) {
        const auto front = m_windowing.workspace.frontmostApplication();
        if (front && front->pid != m_windowing.workspace.ownPid())
            model.menuCommands().setTarget(front);
    }
    if (const auto chosen = pageForExpand(page, model.onboarding().active(), model.preferences().values().rememberPage))
        model.setPage(*chosen);
    model.setExpanded(true);
    reposition();
    if (m_panel)
        m_panel->orderFrontRegardless();
    m_hover = HoverPolicy::afterExpand(pointerInside());
    if (takeKeyboard && m_panel)
        m_panel->makeKey();
    QPointer<AppDelegate> self(this);
    m_platform.scheduler.async([self] {
        if (self)
            self->m_model->refreshPermissions();
    });
}

void AppDelegate::expandWithKeyboard(Page page)
{
    expand(page, false);
    if (m_panel && m_model->expanded())
        m_panel->focusPage();
}

void AppDelegate::collapse()
{
    Model& model = *m_model;
    if (m_introWork)
        m_introWork->cancel();
    model.setIntroActive(false);
    m_gesture.reset();
    model.setExpanded(false);
    model.setPanelPinned(false);
    reposition();
    if (m_panel)
        m_panel->resignKey();
    m_hover = HoverPolicy::afterCollapse(pointerInside());
}

void AppDelegate::toggle()
{
    if (m_model->expanded())
        collapse();
    else
        expand(std::nullopt, false);
}

void AppDelegate::welcome(bool replay)
{
    Model& model = *m_model;
    if (model.captureBusy())
        return;
    if (m_introWork)
        m_introWork->cancel();
    m_gesture.reset();
    model.onboarding().begin(replay);
    model.setExpanded(false);
    model.setPanelPinned(false);
    model.setIntroActive(true);
    reposition();
    if (m_panel)
        m_panel->orderFrontRegardless();
    QPointer<AppDelegate> self(this);
    const double delay = m_windowing.workspace.reduceMotion() ? kReducedIntroSeconds : kIntroSeconds;
    m_introWork = m_platform.scheduler.after(delay, [self] {
        if (!self)
            return;
        self->m_model->setIntroActive(false);
        self->expandWithKeyboard(Page::onboarding);
    });
}

void AppDelegate::configureShortcut()
{
    m_shortcut.configureShortcut(m_model->preferences().values().shortcut);
}

void AppDelegate::refreshCommandMonitor()
{
    if (m_globalMonitor)
        m_windowing.keyMonitor.removeMonitor(std::exchange(m_globalMonitor, 0));
    QPointer<AppDelegate> self(this);
    m_globalMonitor = m_windowing.keyMonitor.addGlobalMonitor(
        KeyEventMask::keyDown | KeyEventMask::flagsChanged | KeyEventMask::pointerDown, [self](const KeyEvent& event) {
            if (self)
                self->handle(event);
        });
}

void AppDelegate::handle(const KeyEvent& event)
{
    m_gesture.handle(event);
}

KeyDisposition AppDelegate::handleLocal(const KeyEvent& event)
{
    const bool inPanel = m_panel && event.window != 0 && event.window == m_panel->nativeId();
    switch (panelKeyAction(m_model->preferences().values().shortcut, event, inPanel)) {
    case PanelKeyAction::openClipboard:
        expandWithKeyboard(Page::clipboard);
        return KeyDisposition::swallow;
    case PanelKeyAction::collapse:
        collapse();
        return KeyDisposition::swallow;
    case PanelKeyAction::forward:
        break;
    }
    handle(event);
    return KeyDisposition::passOn;
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // Menus and other popups of this application keep the panel from opening or closing.
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->windowType() == Qt::Popup) {
            if (event->type() == QEvent::Show)
                ++m_menuDepth;
            else
                m_menuDepth = std::max(0, m_menuDepth - 1);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kestrum
