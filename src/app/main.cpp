// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppDelegate.h"
#include "app/DisplayProbe.h"
#include "app/FoldedLog.h"
#include "app/LinuxPlatform.h"
#include "app/LinuxWindowing.h"
#include "app/QtFileDialogs.h"
#include "app/QtTranslations.h"
#include "app/RecordingStop.h"
#include "app/TeardownWatchdog.h"
#include "core/RunModes.h"
#include "platform/linux/X11ScreenCapture.h"
#include "selftest/SelfTest.h"
#include "ui/kit/Kit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

using namespace kestrum;

// The bundled symbols live in a static library, so they are registered by hand.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

// Quit signals reach the event loop through a socket pair: the handler writes to one end, a
// notifier on the other ends the loop.
int signalPipe[2] = {-1, -1};
// Quit signals so far. The handler may only touch lock-free atomics.
std::atomic<int> quitSignals{0};
static_assert(std::atomic<int>::is_always_lock_free);
// However a quit was asked for, the program has ended this long after.
constexpr std::chrono::milliseconds kQuitBudget{1500};
// Armed by the first quit signal, so the countdown runs even when the event loop does not.
std::atomic<TeardownWatchdog*> quitWatchdog{nullptr};
static_assert(std::atomic<TeardownWatchdog*>::is_always_lock_free);

void onQuitSignal(int signo)
{
    // The first signal asks for the normal teardown; another one means that teardown is not
    // wanted or hangs, and the program ends at once, from here, since the event loop may be gone.
    if (quitSignals.fetch_add(1) > 0)
        ::_exit(128 + signo);
    if (TeardownWatchdog* watchdog = quitWatchdog.load())
        watchdog->arm();
    const int savedErrno = errno;
    const char c = 1;
    [[maybe_unused]] auto n = ::write(signalPipe[1], &c, 1);
    errno = savedErrno;
}

// SIGTERM and SIGINT end the event loop, so the normal teardown runs. Installed once, before the
// name is claimed: from then on a signal may come at any moment, and a background child of a
// shell starts with SIGINT ignored.
void installQuitSignals(QCoreApplication& app)
{
    // Close-on-exec, so child tools do not inherit the pair; non-blocking, so neither the
    // handler's write nor the notifier's draining can ever block.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        // Drained each time and left enabled: a level-triggered notifier on unread bytes would
        // fire without end.
        char buffer[16];
        while (::read(signalPipe[0], buffer, sizeof buffer) > 0) { }
        QCoreApplication::quit();
    });
    struct sigaction action { };
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

QStringList argumentsOf(int argc, char** argv)
{
    QStringList out;
    for (int i = 0; i < argc; ++i)
        out.append(QString::fromLocal8Bit(argv[i]));
    return out;
}

int runProbe(int argc, char** argv)
{
    // No GUI application: a bare core application carries the D-Bus query.
    QCoreApplication core(argc, argv);
    AtSpiAccessibility accessibility;
    X11ScreenCapture screenCapture;
    const QString line = permissionProbeLine(accessibility, screenCapture);
    if (!line.isEmpty()) {
        std::fputs(line.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    return 0;
}

int runNormal(int argc, char** argv)
{
    initResources();
    // Free placement and global keys need X11; under Wayland run through XWayland.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    const QByteArray qpa = qgetenv("QT_QPA_PLATFORM");
    std::optional<DisplayProbe> probe;
    if (qpa.isEmpty() || qpa == "xcb") {
        probe.emplace();
        if (!probe->problem().isEmpty()) {
            std::fprintf(
                stderr, "kestrum: %s; `make demo` shows Kestrum on a virtual display.\n", probe->problem().constData());
            return 1;
        }
    }
    QApplication app(argc, argv);
    probe.reset();
    QApplication::setApplicationName(QStringLiteral("Kestrum"));
    QApplication::setDesktopFileName(kApplicationId);
    installQtTranslations(QLocale());
    kit::applyDarkLook();
    // Without a desktop's platform theme (a bare X session) file and app icons still come from
    // an installed freedesktop theme.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Lives until the process ends, so a late signal never reaches a destroyed one.
    static TeardownWatchdog watchdog(kQuitBudget);
    quitWatchdog = &watchdog;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { watchdog.arm(); });
    installQuitSignals(app);
    auto platform = std::make_unique<LinuxPlatform>();
    if (platform->instance.claim() == AppInstance::Claim::activatedOther)
        return 0;

    // Never null: without a private settings folder the suite only keeps its values in memory.
    const std::shared_ptr<Defaults> defaults = platform->defaults.standard();
    auto windowing = std::make_unique<LinuxWindowing>(platform->clock, platform->frontmost);
    auto fileDialogs = std::make_unique<QtFileDialogs>();
    // A running recording is ended from the tray, or from a button of our own without a tray host.
    const auto stopControl = [items = &windowing->statusItems](std::function<void()> stop) {
        return makeRecordingStop(*items, &QSystemTrayIcon::isSystemTrayAvailable, std::move(stop));
    };
    platform->captureTool.setStopControl(stopControl);
    platform->portalCapture.setStopControl(stopControl);
    auto delegate = std::make_unique<AppDelegate>(platform->platform(*fileDialogs), windowing->windowing(),
        windowing->windows(), defaults, platform->pasteboards.general());
    AppDelegate* d = delegate.get();
    platform->instance.setActivationHandler([d] { d->reopen(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, d, [d] { d->applicationWillTerminate(); });
    QTimer::singleShot(0, d, [d] { d->applicationDidFinishLaunching(); });

    QApplication::exec();
    delegate.reset();
    fileDialogs.reset();
    windowing.reset();
    platform.reset();
    watchdog.finish();
    // A finished run loop is a normal end, whatever code it was left with.
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // A message that repeats reaches the session log once with its count; what is still counted
    // at the end is written then.
    static FoldedLog log;
    FoldedLog::install(&log);
    switch (runModeFor(argumentsOf(argc, argv))) {
    case RunMode::permissionProbe:
        return runProbe(argc, argv);
    case RunMode::selfTest:
        return runSelfTest();
    case RunMode::normal:
        break;
    }
    return runNormal(argc, argv);
}
