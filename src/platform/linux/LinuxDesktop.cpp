// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxDesktop.h"

#include "platform/DesktopEntry.h"
#include "platform/NativePath.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace kestrum {

namespace {

const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString kFileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

bool isDesktopEntry(const QUrl& url)
{
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).suffix().toLower() == QLatin1String("desktop");
}

bool inside(const QString& canonicalFile, const QString& folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    return !canonicalFolder.isEmpty() && canonicalFile.startsWith(canonicalFolder + QLatin1Char('/'));
}

// A plain sheet of paper, for when the icon theme knows neither the item nor its type.
QIcon genericIcon()
{
    static const QIcon icon = [] {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(120, 120, 120), 2));
        painter.setBrush(QColor(235, 235, 235));
        painter.drawRoundedRect(QRectF(14, 6, 36, 52), 4, 4);
        painter.end();
        return QIcon(QPixmap::fromImage(image));
    }();
    return icon;
}

QIcon themeIcon(const QString& name)
{
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

} // namespace

LinuxDesktop::LinuxDesktop(LinuxDesktopOptions options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
}

LinuxDesktop::~LinuxDesktop() = default;

void LinuxDesktop::finishLater(DesktopDone done, DesktopResult result)
{
    if (!done)
        return;
    QMetaObject::invokeMethod(
        this, [done = std::move(done), result = std::move(result)] { done(result); }, Qt::QueuedConnection);
}

bool LinuxDesktop::trusted(const QString& entryPath) const
{
    const QFileInfo info(entryPath);
    if (info.isExecutable())
        return true;
    const QString canonical = info.canonicalFilePath();
    const QStringList folders = m_options.applicationFolders.isEmpty()
        ? QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)
        : m_options.applicationFolders;
    for (const QString& folder : folders)
        if (inside(canonical, folder))
            return true;
    return false;
}

DesktopResult LinuxDesktop::start(const QString& entryPath, const QList<QUrl>& urls)
{
    const QString locale = m_options.locale.isEmpty() ? DesktopEntry::messagesLocale() : m_options.locale;
    QString why;
    const auto entry = DesktopEntry::read(entryPath, locale, &why);
    if (!entry)
        return DesktopResult::failed(QStringLiteral("%1: %2").arg(entryPath, why));
    if (entry->type != QLatin1String("Application"))
        return DesktopResult::failed(QStringLiteral("%1 is not an application").arg(entryPath));
    if (entry->hidden)
        return DesktopResult::failed(QStringLiteral("%1 is hidden, which means deleted").arg(entryPath));
    if (!trusted(entryPath))
        return DesktopResult::failed(
            QStringLiteral("%1 is neither in an application folder nor executable").arg(entryPath));
    if (!entry->installed(m_options.searchPath))
        return DesktopResult::failed(QStringLiteral("%1: %2 is not installed").arg(entryPath, entry->tryExec));
    const auto commands = entry->commands(urls, &why);
    if (!commands)
        return DesktopResult::failed(QStringLiteral("%1: %2").arg(entryPath, why));
    if (!entry->workingDirectory.isEmpty() && !QFileInfo(entry->workingDirectory).isDir())
        return DesktopResult::failed(
            QStringLiteral("%1: the folder %2 does not exist").arg(entryPath, entry->workingDirectory));

    QString terminal;
    if (entry->terminal) {
        terminal = DesktopEntry::findProgram(QStringLiteral("x-terminal-emulator"), m_options.searchPath);
        if (terminal.isEmpty())
            return DesktopResult::failed(
                QStringLiteral("%1 runs in a terminal, and no x-terminal-emulator is installed").arg(entryPath));
    }

    QStringList failures;
    for (const QStringList& argv : *commands) {
        const QString program = DesktopEntry::findProgram(argv.first(), m_options.searchPath);
        if (program.isEmpty()) {
            failures << QStringLiteral("%1: the program %2 is not installed").arg(entryPath, argv.first());
            continue;
        }
        QProcess process;
        if (terminal.isEmpty()) {
            process.setProgram(program);
            process.setArguments(argv.mid(1));
        } else {
            process.setProgram(terminal);
            process.setArguments(QStringList{QStringLiteral("-e"), program} + argv.mid(1));
        }
        process.setWorkingDirectory(entry->workingDirectory);
        // The program outlives this process: it must not write into a pipe that may close.
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        if (!process.startDetached())
            failures << QStringLiteral("%1: %2 could not be started").arg(entryPath, process.program());
    }
    if (!failures.isEmpty())
        return DesktopResult::failed(failures.join(QStringLiteral("; ")));
    return DesktopResult::success();
}

void LinuxDesktop::launch(const QString& entryPath, const QList<QUrl>& urls, DesktopDone done)
{
    finishLater(std::move(done), start(entryPath, urls));
}

void LinuxDesktop::open(const QUrl& url, DesktopDone done)
{
    if (isDesktopEntry(url)) {
        launch(url.toLocalFile(), {}, std::move(done));
        return;
    }
    // A location the opener could take for an option never reaches it: every URL has a scheme.
    if (!url.isValid() || url.scheme().isEmpty()) {
        finishLater(
            std::move(done), DesktopResult::failed(QStringLiteral("%1 is not an absolute URL").arg(url.toString())));
        return;
    }
    if (url.isLocalFile() && !nativePathExists(nativePath(url))) {
        finishLater(std::move(done), DesktopResult::failed(QStringLiteral("nothing at %1").arg(url.toLocalFile())));
        return;
    }
    runOpener(url.toString(QUrl::FullyEncoded), std::move(done));
}

void LinuxDesktop::runOpener(const QString& location, DesktopDone done)
{
    QString program = DesktopEntry::findProgram(QStringLiteral("gio"), m_options.searchPath);
    QStringList arguments{QStringLiteral("open"), location};
    if (program.isEmpty()) {
        program = DesktopEntry::findProgram(QStringLiteral("xdg-open"), m_options.searchPath);
        arguments = QStringList{location};
    }
    if (program.isEmpty()) {
        finishLater(std::move(done), DesktopResult::failed(QStringLiteral("neither gio nor xdg-open is installed")));
        return;
    }

    auto* process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    // No pipes: the application the opener starts inherits its streams and lives on after it.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    auto* timer = new QTimer(process);
    timer->setSingleShot(true);

    // Exactly one answer, whichever of exit, failure to start and time-out comes first.
    auto answer = std::make_shared<DesktopDone>(std::move(done));
    auto reply = [answer](DesktopResult result) {
        if (!*answer)
            return;
        const DesktopDone once = std::move(*answer);
        *answer = nullptr;
        once(result);
    };
    const QString name = QFileInfo(program).fileName();
    connect(process, &QProcess::finished, this, [process, reply, name](int code, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && code == 0)
            reply(DesktopResult::success());
        else if (status == QProcess::NormalExit)
            reply(DesktopResult::failed(QStringLiteral("%1 ended with status %2").arg(name).arg(code)));
        else
            reply(DesktopResult::failed(QStringLiteral("%1 crashed").arg(name)));
        process->deleteLater();
    });
    connect(process, &QProcess::errorOccurred, this, [process, reply, name](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        reply(DesktopResult::failed(QStringLiteral("%1 could not be started").arg(name)));
        process->deleteLater();
    });
    connect(timer, &QTimer::timeout, this, [process, reply, name, ms = m_options.openTimeoutMs] {
        reply(DesktopResult::failed(QStringLiteral("%1 gave no answer within %2 ms").arg(name).arg(ms)));
        process->kill();
    });
    timer->start(m_options.openTimeoutMs);
    process->start();
}

void LinuxDesktop::reveal(const QList<QUrl>& urls, DesktopDone done)
{
    if (urls.isEmpty()) {
        finishLater(std::move(done), DesktopResult::failed(QStringLiteral("nothing to reveal")));
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolders(urls, QStringLiteral("no session bus"), std::move(done));
        return;
    }
    QStringList uris;
    for (const QUrl& url : urls)
        uris << url.toString(QUrl::FullyEncoded);
    QDBusMessage call = QDBusMessage::createMethodCall(
        kFileManagerService, kFileManagerPath, kFileManagerService, QStringLiteral("ShowItems"));
    call << uris << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, m_options.revealTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, urls, done = std::move(done)](QDBusPendingCallWatcher* w) mutable {
            w->deleteLater();
            const QDBusPendingReply<> reply = *w;
            if (!reply.isError()) {
                if (done)
                    done(DesktopResult::success());
                return;
            }
            openFolders(urls, reply.error().name() + QStringLiteral(": ") + reply.error().message(), std::move(done));
        });
}

void LinuxDesktop::openFolders(const QList<QUrl>& urls, const QString& why, DesktopDone done)
{
    QList<QUrl> folders;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        // From the URL itself, so a folder name that is not UTF-8 keeps its bytes.
        const QUrl folder = url.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash);
        if (!folders.contains(folder))
            folders << folder;
    }
    if (folders.isEmpty()) {
        finishLater(std::move(done),
            DesktopResult::failed(
                QStringLiteral("the file manager did not answer (%1) and no folder can be opened").arg(why)));
        return;
    }
    struct Pending {
        qsizetype left = 0;
        QStringList failures;
        DesktopDone done;
    };
    auto pending = std::make_shared<Pending>();
    pending->left = folders.size();
    pending->done = std::move(done);
    for (const QUrl& url : folders) {
        const QString folder = url.toLocalFile();
        runOpener(url.toString(QUrl::FullyEncoded), [pending, folder](const DesktopResult& r) {
            if (r.failure)
                pending->failures << folder + QStringLiteral(": ") + *r.failure;
            if (--pending->left > 0 || !pending->done)
                return;
            pending->done(pending->failures.isEmpty()
                    ? DesktopResult::success()
                    : DesktopResult::failed(pending->failures.join(QStringLiteral("; "))));
        });
    }
}

QIcon LinuxDesktop::icon(const QString& path)
{
    if (isDesktopEntry(QUrl::fromLocalFile(path))) {
        const QString locale = m_options.locale.isEmpty() ? DesktopEntry::messagesLocale() : m_options.locale;
        if (const auto entry = DesktopEntry::read(path, locale); entry && !entry->icon.isEmpty()) {
            if (QFileInfo(entry->icon).isAbsolute()) {
                // A file icon is only as good as the image it can load.
                const QIcon icon(entry->icon);
                if (!icon.pixmap(QSize(32, 32)).isNull())
                    return icon;
            } else if (const QIcon icon = themeIcon(entry->icon); !icon.isNull()) {
                return icon;
            }
        }
        // An application all the same, not the text file its type would show.
        if (const QIcon icon = themeIcon(QStringLiteral("application-x-executable")); !icon.isNull())
            return icon;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    for (const QString& name : {type.iconName(), type.genericIconName()}) {
        const QIcon icon = themeIcon(name);
        if (!icon.isNull())
            return icon;
    }
    return genericIcon();
}

} // namespace kestrum
