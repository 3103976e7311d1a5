// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/GeoClueLocation.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(GeoClueLocationTest, WithoutABusLocationIsRestricted)
{
    const QDBusConnection none
        = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/kestrum-bus"), QStringLiteral("none"));
    ASSERT_FALSE(none.isConnected());
    GeoClueLocation location(none);
    EXPECT_EQ(location.authorizationStatus(), LocationAuthorization::restricted);
    EXPECT_EQ(location.authorizationStatus(), LocationAuthorization::restricted);
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

} // namespace
} // namespace kestrum
