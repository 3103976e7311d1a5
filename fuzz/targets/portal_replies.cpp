// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop's portals and the accessibility bus answer about the application in front:
// the results of a portal's Response (a picture's "uri", a screen cast's "streams"), a
// connection's process id and an application's name. Each reader gets every argument, as a
// confused or hostile peer may send any of them anywhere.

#include "DBusLoopback.h"

#include "platform/linux/AtSpiFrontmost.h"
#include "platform/linux/DBusValues.h"
#include "platform/linux/PortalCaptureTool.h"

#include <QDBusMessage>

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    QVariantMap results;
    results.insert(QStringLiteral("uri"), (in.byte() & 1) ? QVariant(in.text(256)) : fuzz::anyValue(in));
    results.insert(QStringLiteral("streams"), (in.byte() & 1) ? fuzz::anyStreams(in) : fuzz::anyValue(in));
    QList<QVariant> arguments{in.byte(), results};
    for (int i = in.byte() % 3; i > 0; --i)
        arguments.append(fuzz::anyValue(in));
    const auto received = fuzz::roundTrip(arguments);
    if (!received)
        return 0;
    const QDBusMessage reply = QDBusMessage::createMethodCall(QStringLiteral("org.example.Peer"), QStringLiteral("/"),
        QStringLiteral("org.example.Peer"), QStringLiteral("Ask"))
                                   .createReply(*received);
    AtSpiFrontmost::pidOf(reply);
    AtSpiFrontmost::textOf(reply);
    for (const QVariant& value : *received) {
        const QVariantMap map = dbus::dictionaryOf(value);
        PortalCaptureTool::localFile(map);
        PortalCaptureTool::firstStream(map);
        QVariantMap wrapped{{QStringLiteral("uri"), value}, {QStringLiteral("streams"), value}};
        PortalCaptureTool::localFile(wrapped);
        PortalCaptureTool::firstStream(wrapped);
    }
    return 0;
}
