// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/GeoClueLocation.h"

#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

// The private session bus of the test run stands in for the system bus.
TEST(GeoClueLocationBusTest, ServiceOnTheBusLeavesTheAnswerOpen)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    {
        GeoClueLocation location(QDBusConnection::sessionBus());
        EXPECT_EQ(location.authorizationStatus(), LocationAuthorization::restricted);
    }

    QDBusConnection owner = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("geoclue"));
    ASSERT_TRUE(owner.registerService(GeoClueLocation::kService));
    GeoClueLocation location(QDBusConnection::sessionBus());
    EXPECT_EQ(location.authorizationStatus(), LocationAuthorization::notDetermined);

    owner.unregisterService(GeoClueLocation::kService);
    EXPECT_EQ(location.authorizationStatus(), LocationAuthorization::notDetermined) << "read once, then cached";
    QDBusConnection::disconnectFromBus(QStringLiteral("geoclue"));
}

} // namespace
} // namespace kestrum
