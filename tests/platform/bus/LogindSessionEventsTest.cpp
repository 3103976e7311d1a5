// SPDX-License-Identifier: GPL-3.0-or-later
// The sleep announcement against a stand-in logind on the private session bus.
#include "platform/linux/LogindSessionEvents.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

using namespace kestrum;

namespace {

TEST(LogindSessionEvents, OnlyTheStartOfASleepIsAnnounced)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.login1")));
    LogindSessionEvents sleep(bus);
    QSignalSpy announced(&sleep, &SessionEvents::willSleep);
    const auto prepare = [&bus](bool start) {
        QDBusMessage m = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        m << start;
        ASSERT_TRUE(bus.send(m));
    };
    prepare(true);
    prepare(false);
    prepare(true);
    // The bus answers a call only after it has passed on everything sent before it.
    const QDBusMessage id = bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    ASSERT_EQ(id.type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return announced.count() >= 2; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(announced.count(), 2) << "waking up is no sleep";
    bus.unregisterService(QStringLiteral("org.freedesktop.login1"));
}

TEST(LogindSessionEvents, WithoutABusNothingHappens)
{
    LogindSessionEvents sleep(QDBusConnection(QStringLiteral("none")));
    QSignalSpy announced(&sleep, &SessionEvents::willSleep);
    EXPECT_EQ(announced.count(), 0);
}

} // namespace
