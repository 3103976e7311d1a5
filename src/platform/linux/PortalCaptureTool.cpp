// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/PortalCaptureTool.h"

#include "platform/Log.h"
#include "platform/linux/DBusValues.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace kestrum {

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshot = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
// The portal's call returns at once; the answer comes as a signal when the user has chosen.
constexpr int kCallTimeoutMs = 10000;
constexpr int kStartWaitMs = 5000;
constexpr int kFinalizeWaitMs = 5000;
// What the portal answers in Response.
constexpr uint kResponseCancelled = 1;
// Monitors and windows, as ScreenCast.SelectSources takes them.
constexpr uint kSourceMonitor = 1;
constexpr uint kSourceWindow = 2;
// The descriptor on which the recorder finds PipeWire.
constexpr int kStreamFd = 3;

QString newToken()
{
    return QStringLiteral("kestrum") + QUuid::createUuid().toString(QUuid::Id128);
}

// The error text of a portal call that failed.
QString callError(const QString& what, const QDBusMessage& reply)
{
    const QString name = reply.errorName();
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")
        || name == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface")
        || name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject"))
        return QStringLiteral("Der Desktop bietet kein %1 (xdg-desktop-portal).").arg(what);
    return QStringLiteral("Das %1 antwortet nicht: %2").arg(what, reply.errorMessage());
}

} // namespace

class PortalCaptureTool::Run final : public QObject, public CaptureRun {
    Q_OBJECT

public:
    Run(QDBusConnection bus, Ended ended, StopControl control, std::chrono::milliseconds bound)
        : m_bus(std::move(bus))
        , m_ended(std::move(ended))
        , m_stopControl(std::move(control))
    {
        m_bound.setSingleShot(true);
        m_bound.setInterval(bound);
        // A dialog left open this long counts as cancelled.
        connect(&m_bound, &QTimer::timeout, this, [this] { end(1, {}); });
    }

    ~Run() override
    {
        m_done = true;
        if (m_recorder && m_recorder->state() != QProcess::NotRunning) {
            ::kill(pid_t(m_recorder->processId()), SIGINT);
            if (!m_recorder->waitForFinished(kFinalizeWaitMs))
                m_recorder->kill();
            m_recorder->waitForFinished(1000);
        }
        closeSession();
    }

    void screenshot(const QString& path)
    {
        const QString what = QStringLiteral("Bildschirmfoto-Portal");
        const QString token = newToken();
        ask(kScreenshot, QStringLiteral("Screenshot"),
            {QString(),
                QVariantMap{{QStringLiteral("handle_token"), token}, {QStringLiteral("interactive"), true},
                    {QStringLiteral("modal"), true}}},
            token, what, [this, path](const QVariantMap& results) {
                const std::optional<QString> file = localFile(results);
                if (!file) {
                    end(1,
                        QByteArrayLiteral("Das Bildschirmfoto-Portal gab kein Bild zur\xc3\xbc"
                                          "ck."));
                    return;
                }
                // The portal saved the picture where the desktop keeps them; it belongs where the
                // user chose.
                QFile::remove(path);
                if (!QFile::rename(*file, path) && !(QFile::copy(*file, path) && QFile::remove(*file))) {
                    end(1,
                        QStringLiteral("Das Bild des Portals unter %1 konnte nicht übernommen werden.")
                            .arg(*file)
                            .toUtf8());
                    return;
                }
                end(0, {});
            });
        m_bound.start();
    }

    void record(const QString& recorder, const QString& path)
    {
        const QString what = QStringLiteral("Bildschirmübertragungs-Portal");
        const QString token = newToken();
        ask(kScreenCast, QStringLiteral("CreateSession"),
            {QVariantMap{
                {QStringLiteral("handle_token"), token}, {QStringLiteral("session_handle_token"), newToken()}}},
            token, what, [this, what, recorder, path](const QVariantMap& results) {
                m_session = results.value(QStringLiteral("session_handle")).toString();
                if (m_session.isEmpty()) {
                    end(1, QByteArrayLiteral("Das Bildschirmübertragungs-Portal gab keine Sitzung."));
                    return;
                }
                selectSources(what, recorder, path);
            });
        m_bound.start();
    }

    bool stop()
    {
        if (!recording())
            return false;
        // -e: an interrupt ends the stream, so the file is complete.
        ::kill(pid_t(m_recorder->processId()), SIGINT);
        return true;
    }

    bool recording() const { return m_recorder && m_recorder->state() == QProcess::Running && !m_done; }

private Q_SLOTS:
    void onResponse(const QDBusMessage& message)
    {
        if (message.path() != m_pendingPath || !m_onResponse)
            return;
        m_bus.disconnect(
            kPortal, m_pendingPath, kRequest, QStringLiteral("Response"), this, SLOT(onResponse(QDBusMessage)));
        m_pendingPath.clear();
        auto next = std::exchange(m_onResponse, {});
        const QList<QVariant> args = message.arguments();
        const uint code = args.value(0).metaType().id() == QMetaType::UInt ? args.value(0).toUInt() : 2;
        if (code == kResponseCancelled) {
            end(1, {});
            return;
        }
        if (code != 0) {
            end(1, QStringLiteral("Das %1 hat die Aufnahme abgelehnt.").arg(m_pendingWhat).toUtf8());
            return;
        }
        next(dbus::dictionaryOf(args.value(1)));
    }

private:
    // Calls a portal method that answers through a request object, and runs `then` with the
    // results of a positive answer.
    void ask(const QString& iface, const QString& method, const QVariantList& args, const QString& token,
        const QString& what, std::function<void(const QVariantMap&)> then)
    {
        m_pendingWhat = what;
        m_onResponse = std::move(then);
        // Subscribed before the call, so an answer cannot come first.
        listen(requestPath(m_bus.baseService(), token));
        auto msg = QDBusMessage::createMethodCall(kPortal, kPortalPath, iface, method);
        msg.setArguments(args);
        msg.setAutoStartService(true);
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(msg, kCallTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, what](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusMessage reply = w->reply();
            if (reply.type() != QDBusMessage::ReplyMessage) {
                end(1, callError(what, reply).toUtf8());
                return;
            }
            // Older portals name the request themselves.
            const QString handle = reply.arguments().value(0).value<QDBusObjectPath>().path();
            if (!handle.isEmpty() && handle != m_pendingPath)
                listen(handle);
        });
    }

    void listen(const QString& path)
    {
        if (!m_pendingPath.isEmpty())
            m_bus.disconnect(
                kPortal, m_pendingPath, kRequest, QStringLiteral("Response"), this, SLOT(onResponse(QDBusMessage)));
        m_pendingPath = path;
        m_bus.connect(kPortal, path, kRequest, QStringLiteral("Response"), this, SLOT(onResponse(QDBusMessage)));
    }

    void selectSources(const QString& what, const QString& recorder, const QString& path)
    {
        const QString token = newToken();
        ask(kScreenCast, QStringLiteral("SelectSources"),
            {QVariant::fromValue(QDBusObjectPath(m_session)),
                QVariantMap{{QStringLiteral("handle_token"), token},
                    {QStringLiteral("types"), QVariant::fromValue(kSourceMonitor | kSourceWindow)},
                    {QStringLiteral("multiple"), false}}},
            token, what, [this, what, recorder, path](const QVariantMap&) { startCast(what, recorder, path); });
    }

    void startCast(const QString& what, const QString& recorder, const QString& path)
    {
        const QString token = newToken();
        ask(kScreenCast, QStringLiteral("Start"),
            {QVariant::fromValue(QDBusObjectPath(m_session)), QString(),
                QVariantMap{{QStringLiteral("handle_token"), token}}},
            token, what, [this, what, recorder, path](const QVariantMap& results) {
                const std::optional<quint32> node = firstStream(results);
                if (!node) {
                    end(1, QByteArrayLiteral("Das Bildschirmübertragungs-Portal gab keinen Bildstrom."));
                    return;
                }
                openRemote(what, recorder, path, *node);
            });
    }

    void openRemote(const QString& what, const QString& recorder, const QString& path, quint32 node)
    {
        auto msg
            = QDBusMessage::createMethodCall(kPortal, kPortalPath, kScreenCast, QStringLiteral("OpenPipeWireRemote"));
        msg.setArguments({QVariant::fromValue(QDBusObjectPath(m_session)), QVariantMap()});
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(msg, kCallTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, what, recorder, path, node](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusMessage reply = w->reply();
                const QVariant first = reply.arguments().value(0);
                if (reply.type() != QDBusMessage::ReplyMessage
                    || first.metaType() != QMetaType::fromType<QDBusUnixFileDescriptor>()) {
                    end(1, callError(what, reply).toUtf8());
                    return;
                }
                startRecorder(recorder, path, node, first.value<QDBusUnixFileDescriptor>());
            });
    }

    void startRecorder(const QString& recorder, const QString& path, quint32 node, const QDBusUnixFileDescriptor& fd)
    {
        m_bound.stop();
        m_recorder = new QProcess(this);
        m_recorder->setProcessChannelMode(QProcess::SeparateChannels);
        m_recorder->setStandardOutputFile(QProcess::nullDevice());
        m_recorder->setStandardInputFile(QProcess::nullDevice());
        const int stream = fd.fileDescriptor();
        // The child finds PipeWire on descriptor 3; a descriptor kept across exec must lose its
        // close-on-exec flag.
        m_recorder->setChildProcessModifier([stream] {
            if (stream == kStreamFd)
                ::fcntl(kStreamFd, F_SETFD, 0);
            else
                ::dup2(stream, kStreamFd);
        });
        connect(m_recorder, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
            m_control.reset();
            closeSession();
            end(status == QProcess::NormalExit ? code : 1, m_recorder->readAllStandardError().trimmed());
        });
        m_recorder->setProgram(recorder);
        m_recorder->setArguments(recorderArguments(node, path));
        m_recorder->start();
        if (!m_recorder->waitForStarted(kStartWaitMs)) {
            end(1, QStringLiteral("gst-launch-1.0: %1").arg(m_recorder->errorString()).toUtf8());
            return;
        }
        if (m_stopControl)
            m_control = m_stopControl([this] { stop(); });
    }

    void closeSession()
    {
        if (m_session.isEmpty())
            return;
        auto msg = QDBusMessage::createMethodCall(kPortal, m_session, kSession, QStringLiteral("Close"));
        m_bus.asyncCall(msg, kCallTimeoutMs);
        m_session.clear();
    }

    void end(int code, const QByteArray& err)
    {
        if (m_done)
            return;
        m_done = true;
        m_bound.stop();
        if (!m_pendingPath.isEmpty())
            m_bus.disconnect(
                kPortal, m_pendingPath, kRequest, QStringLiteral("Response"), this, SLOT(onResponse(QDBusMessage)));
        m_pendingPath.clear();
        m_onResponse = {};
        if (m_recorder == nullptr || m_recorder->state() == QProcess::NotRunning)
            closeSession();
        if (m_ended)
            m_ended(code, err);
    }

    QDBusConnection m_bus;
    Ended m_ended;
    StopControl m_stopControl;
    QTimer m_bound;
    QString m_pendingPath;
    QString m_pendingWhat;
    std::function<void(const QVariantMap&)> m_onResponse;
    QString m_session;
    QProcess* m_recorder = nullptr;
    std::unique_ptr<StatusItem> m_control;
    bool m_done = false;
};

PortalCaptureTool::PortalCaptureTool(std::chrono::milliseconds selectionBound, QDBusConnection bus)
    : m_bound(selectionBound)
    , m_bus(std::move(bus))
{
}

PortalCaptureTool::~PortalCaptureTool() = default;

std::shared_ptr<CaptureRun> PortalCaptureTool::launch(const QStringList& arguments, Ended ended, QString* error)
{
    if (arguments.isEmpty()) {
        *error = QStringLiteral("Kein Dateiname angegeben.");
        return nullptr;
    }
    if (!m_bus.isConnected()) {
        *error = QStringLiteral("Keine Verbindung zum Sitzungsbus, über den der Desktop Aufnahmen macht.");
        return nullptr;
    }
    const QString path = arguments.last();
    const qsizetype j = arguments.indexOf(QStringLiteral("-J"));
    const bool video = j >= 0 && j + 1 < arguments.size() - 1 && arguments.at(j + 1) == QLatin1String("video");
    auto run = std::make_shared<Run>(m_bus, std::move(ended), m_stopControl, m_bound);
    if (video) {
        const QString recorder = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
        if (recorder.isEmpty()) {
            *error = QStringLiteral("Das Programm „gst-launch-1.0“ ist nicht installiert.");
            return nullptr;
        }
        run->record(recorder, path);
    } else {
        run->screenshot(path);
    }
    std::erase_if(m_runs, [](const std::weak_ptr<Run>& r) { return r.expired(); });
    m_runs.push_back(run);
    return run;
}

QString PortalCaptureTool::requestPath(const QString& uniqueName, const QString& token)
{
    QString sender = uniqueName;
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

std::optional<QString> PortalCaptureTool::localFile(const QVariantMap& results)
{
    const QVariant uri = results.value(QStringLiteral("uri"));
    if (uri.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QUrl url(uri.toString());
    if (!url.isLocalFile() || url.toLocalFile().isEmpty())
        return std::nullopt;
    return url.toLocalFile();
}

std::optional<quint32> PortalCaptureTool::firstStream(const QVariantMap& results)
{
    const QVariant streams = results.value(QStringLiteral("streams"));
    if (!dbus::hasSignature(streams, QLatin1String("a(ua{sv})")))
        return std::nullopt;
    const QDBusArgument arg = streams.value<QDBusArgument>();
    std::optional<quint32> first;
    arg.beginArray();
    while (!arg.atEnd()) {
        quint32 node = 0;
        QVariantMap properties;
        arg.beginStructure();
        arg >> node >> properties;
        arg.endStructure();
        if (!first)
            first = node;
    }
    arg.endArray();
    return first;
}

QStringList PortalCaptureTool::recorderArguments(quint32 node, const QString& path)
{
    // Motion JPEG needs no encoder beyond GStreamer's good plugins and is a QuickTime codec.
    return {QStringLiteral("-e"), QStringLiteral("-q"), QStringLiteral("pipewiresrc"),
        QStringLiteral("fd=%1").arg(kStreamFd), QStringLiteral("path=%1").arg(node),
        QStringLiteral("do-timestamp=true"), QStringLiteral("!"), QStringLiteral("videoconvert"), QStringLiteral("!"),
        QStringLiteral("jpegenc"), QStringLiteral("!"), QStringLiteral("qtmux"), QStringLiteral("!"),
        QStringLiteral("filesink"), QStringLiteral("location=") + path};
}

} // namespace kestrum

#include "PortalCaptureTool.moc"
