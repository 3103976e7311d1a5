// SPDX-License-Identifier: GPL-3.0-or-later
// PropertiesChanged as the power and the accessibility trust backends hear it: the interface,
// the changed values and the invalidated names, each of any shape, as a faulty or hostile peer
// may send them, handed to the backends' own handlers.

#include "DBusLoopback.h"

#include "platform/linux/AtSpiAccessibility.h"
#include "platform/linux/UPowerSources.h"

#include <QDBusMessage>
#include <QMetaObject>

using namespace kestrum;

namespace {

QVariantMap changes(fuzz::Input& in)
{
    static const char* const keys[] = {"OnBattery", "IsEnabled", "Percentage", "State", "ScreenReaderEnabled"};
    QVariantMap map;
    for (int i = in.byte() % 4; i > 0; --i) {
        const uint8_t k = in.byte();
        map.insert(k < 200 ? QString::fromLatin1(keys[k % 5]) : in.text(), fuzz::anyValue(in, 1));
    }
    return map;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    const uint8_t shape = in.byte();
    static const char* const interfaces[] = {"org.freedesktop.UPower", "org.a11y.Status"};
    QList<QVariant> arguments{QString::fromLatin1(interfaces[shape & 1])};
    // Mostly the dictionary and the list of names the daemons send; sometimes anything.
    arguments.append((shape & 6) ? QVariant(changes(in)) : fuzz::anyValue(in));
    if (shape & 8)
        arguments.append((shape & 48) ? QVariant(QStringList{in.text()}) : fuzz::anyValue(in));
    const auto received = fuzz::roundTrip(arguments);
    if (!received)
        return 0;
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/UPower"), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    signal.setArguments(*received);
    // No bus: only the handling of what arrives is used. One instance each, as they remember.
    static UPowerSources power(QDBusConnection(QStringLiteral("kestrum-fuzz-no-bus")), QString());
    static AtSpiTrust trust(QDBusConnection(QStringLiteral("kestrum-fuzz-no-bus")));
    QMetaObject::invokeMethod(&power, "onPropertiesChanged", Qt::DirectConnection, Q_ARG(QDBusMessage, signal));
    QMetaObject::invokeMethod(&trust, "onPropertiesChanged", Qt::DirectConnection, Q_ARG(QDBusMessage, signal));
    power.sources();
    trust.enabled();
    return 0;
}
