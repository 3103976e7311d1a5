// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/DesktopMotion.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

// The settings portal as the desktop runs it, answering on its own connection and thread.
class FakePortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    std::atomic<bool> animations{true};

public Q_SLOTS:
    QDBusVariant Read(const QString& ns, const QString& key)
    {
        if (ns != QLatin1String("org.gnome.desktop.interface") || key != QLatin1String("enable-animations"))
            return QDBusVariant(QVariant(QString()));
        // Older portals wrap the value twice.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(bool(animations)))));
    }
};

TEST(DesktopMotionPortal, AsksThePortalAndFollowsItsChanges)
{
    const QString name = QStringLiteral("fake-portal");
    QDBusConnection owner = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    ASSERT_TRUE(owner.isConnected());
    QThread thread;
    FakePortalSettings portal;
    portal.animations = false;
    portal.moveToThread(&thread);
    thread.start();
    ASSERT_TRUE(owner.registerObject(
        QStringLiteral("/org/freedesktop/portal/desktop"), &portal, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(owner.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    DesktopMotion motion;
    EXPECT_TRUE(motion.reduceMotion()) << "animations are off";

    auto changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
    changed << QStringLiteral("org.gnome.desktop.interface") << QStringLiteral("enable-animations")
            << QVariant::fromValue(QDBusVariant(QVariant(true)));
    ASSERT_TRUE(owner.send(changed));
    QDeadlineTimer deadline(10000);
    while (motion.reduceMotion() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(motion.reduceMotion()) << "the change was followed";

    owner.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    owner.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    thread.quit();
    thread.wait();
    QDBusConnection::disconnectFromBus(name);
}

} // namespace
} // namespace kestrum

#include "DesktopMotionPortalTest.moc"
