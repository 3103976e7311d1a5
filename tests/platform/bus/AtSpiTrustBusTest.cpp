// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/AtSpiAccessibility.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace kestrum;

namespace {

const QString kService = QStringLiteral("org.a11y.Bus");
const QString kPath = QStringLiteral("/org/a11y/bus");
const QString kStatus = QStringLiteral("org.a11y.Status");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// The accessibility bus launcher as far as trust asks it: IsEnabled, read and announced. It
// answers on a thread of its own, since trust asks with a blocking call.
class FakeLauncher final : public QDBusVirtualObject {
public:
    FakeLauncher()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-a11y")))
    {
        m_thread.start();
        moveToThread(&m_thread);
    }
    ~FakeLauncher() override
    {
        m_bus.unregisterService(kService);
        m_bus.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-a11y"));
        m_thread.quit();
        m_thread.wait();
    }
    bool start() { return m_bus.registerVirtualObject(kPath, this) && m_bus.registerService(kService); }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage || message.member() != QStringLiteral("Get"))
            return false;
        ++reads;
        return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(enabled.load()))));
    }
    void announce(const QVariantList& arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kProperties, QStringLiteral("PropertiesChanged"));
        signal.setArguments(arguments);
        m_bus.send(signal);
    }
    void announceEnabled(bool value)
    {
        announce({kStatus, QVariantMap{{QStringLiteral("IsEnabled"), value}}, QStringList()});
    }

    std::atomic<bool> enabled = false;
    std::atomic<int> reads = 0;

private:
    QThread m_thread;
    QDBusConnection m_bus;
};

// Trust follows the launcher's announcements without asking again; an announcement of another
// shape is passed over, where reading it as the usual one would abort inside libdbus.
TEST(AtSpiTrustBusTest, FollowsAnnouncementsAndPassesOverOnesOfAnotherShape)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    FakeLauncher launcher;
    ASSERT_TRUE(launcher.start());
    AtSpiTrust trust(QDBusConnection::sessionBus());
    EXPECT_FALSE(trust.enabled());
    EXPECT_EQ(launcher.reads, 1);

    launcher.announceEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return trust.enabled(); }, 5000));

    qDBusRegisterMetaType<QMap<QString, QString>>();
    const QVariantList shapes[] = {
        {kStatus, QVariant::fromValue(QMap<QString, QString>{{QStringLiteral("IsEnabled"), QStringLiteral("no")}}),
            QStringList()},
        {kStatus, QVariant::fromValue(QList<int>{0}), QVariant::fromValue(QList<int>{1})},
        {kStatus, QStringLiteral("IsEnabled"), QStringLiteral("IsEnabled")},
    };
    for (const QVariantList& arguments : shapes)
        launcher.announce(arguments);
    // Announcements arrive in order: once this one is heard, the others were handled before it.
    launcher.announceEnabled(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !trust.enabled(); }, 5000));
    EXPECT_EQ(launcher.reads, 1) << "nothing made trust ask again";
}

} // namespace
