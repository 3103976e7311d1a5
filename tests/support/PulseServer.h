// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace kestrum::test {

// A PulseAudio server of the test's own, on a socket in a private folder, with a null source
// "mic" as its default input. Stopped and started again on the same socket as a test needs.
class PulseServer {
public:
    static constexpr int kDeadlineMs = 20000;

    PulseServer()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("home"));
        QDir(m_dir.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(
            m_dir.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~PulseServer() { stop(); }

    QString address() const { return QStringLiteral("unix:") + socket(); }

    bool start()
    {
        m_process.setProcessEnvironment(environment(false));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("pulseaudio"),
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error"), QStringLiteral("-L"),
                QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket()),
                QStringLiteral("-L"), QStringLiteral("module-null-source source_name=mic description=Mikrofon")});
        if (!m_process.waitForStarted(kDeadlineMs))
            return false;
        // Up once it answers.
        return QTest::qWaitFor([this] { return pactl({QStringLiteral("info")}).exitCode == 0; }, kDeadlineMs);
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(kDeadlineMs)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    struct Result {
        int exitCode = -1;
        QString out;
    };
    Result pactl(const QStringList& args) const
    {
        QProcess p;
        p.setProcessEnvironment(environment(true));
        p.start(QStringLiteral("pactl"), args);
        if (!p.waitForStarted(kDeadlineMs) || !p.waitForFinished(kDeadlineMs)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
    }
    QString pactlOut(const QStringList& args) const { return pactl(args).out; }

    // A client that records from the source until it is stopped.
    void startRecording(QProcess& recorder, const QString& source) const
    {
        recorder.setProcessEnvironment(environment(true));
        recorder.setStandardOutputFile(QProcess::nullDevice());
        recorder.start(QStringLiteral("pacat"), {QStringLiteral("--record"), QStringLiteral("--device=") + source});
    }

private:
    QString socket() const { return m_dir.path() + QStringLiteral("/native"); }
    QProcessEnvironment environment(bool client) const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("HOME"), m_dir.path() + QStringLiteral("/home"));
        e.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path() + QStringLiteral("/run"));
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/home/.config"));
        e.remove(QStringLiteral("DISPLAY"));
        if (client)
            e.insert(QStringLiteral("PULSE_SERVER"), address());
        else
            e.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        return e;
    }
    QTemporaryDir m_dir;
    QProcess m_process;
};

} // namespace kestrum::test
