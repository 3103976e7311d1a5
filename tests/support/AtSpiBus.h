// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QThread>

namespace kestrum::test {

// An accessibility bus inside the private session bus of the test run, started as desktops do
// it, and enabled.
class AtSpiBus {
public:
    ~AtSpiBus() { stop(); }

    bool start()
    {
        if (m_launcher.state() == QProcess::Running)
            return setEnabled(true);
        m_launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_launcher.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {QStringLiteral("--launch-immediately")});
        if (!m_launcher.waitForStarted(10000))
            return fail(QStringLiteral("the bus launcher did not start"));
        // Asking before the launcher owns its name would have the session bus start another one.
        if (!waitFor([this] { return hasOwner(); }))
            return fail(QStringLiteral("the bus launcher took no name"));
        if (!setEnabled(true))
            return fail(QStringLiteral("accessibility could not be enabled"));
        const QDBusMessage reply = session(QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"), {});
        if (reply.arguments().isEmpty() || reply.arguments().constFirst().toString().isEmpty())
            return fail(QStringLiteral("the launcher gave no bus address"));
        const QString address = reply.arguments().constFirst().toString();
        const bool answers = waitFor([&address] {
            QDBusConnection c = QDBusConnection::connectToBus(address, QStringLiteral("kestrum-test-a11y-probe"));
            const bool up = c.isConnected();
            QDBusConnection::disconnectFromBus(QStringLiteral("kestrum-test-a11y-probe"));
            return up;
        });
        return answers || fail(QStringLiteral("the accessibility bus does not answer"));
    }

    void stop()
    {
        if (m_launcher.state() == QProcess::NotRunning)
            return;
        m_launcher.terminate();
        if (!m_launcher.waitForFinished(5000)) {
            m_launcher.kill();
            m_launcher.waitForFinished(5000);
        }
    }

    bool setEnabled(bool enabled)
    {
        auto set = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
            << QVariant::fromValue(QDBusVariant(QVariant(enabled)));
        return QDBusConnection::sessionBus().call(set, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }

    const QString& error() const { return m_error; }
    // The launcher, which owns the bus name and answers for the state.
    qint64 launcherPid() const { return m_launcher.processId(); }

    // Polls a condition every 20 ms for up to ten seconds.
    template <typename F> static bool waitFor(F condition, int ms = 10000)
    {
        QDeadlineTimer deadline(ms);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(20);
        }
        return true;
    }

private:
    bool fail(const QString& why)
    {
        m_error = why;
        return false;
    }
    static QDBusMessage session(const QString& iface, const QString& method, const QVariantList& args)
    {
        auto msg = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), iface, method);
        msg.setArguments(args);
        msg.setAutoStartService(false);
        return QDBusConnection::sessionBus().call(msg, QDBus::Block, 5000);
    }
    static bool hasOwner()
    {
        auto iface = QDBusConnection::sessionBus().interface();
        return iface && iface->isServiceRegistered(QStringLiteral("org.a11y.Bus")).value();
    }

    QProcess m_launcher;
    QString m_error;
};

// A Qt program with its accessibility bridge on, as a screen reader would find it.
class FixtureProcess {
public:
    ~FixtureProcess() { stop(); }

    bool start(const QString& program, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Qt 6.4's bridge never comes up when handed the bus address directly.
        env.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(program, args);
        if (!m_process.waitForStarted(10000))
            return false;
        m_lastPid = m_process.processId();
        return true;
    }
    qint64 pid() const { return m_process.processId(); }
    qint64 lastPid() const { return m_lastPid; }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QProcess m_process;
    qint64 m_lastPid = 0;
};

} // namespace kestrum::test
