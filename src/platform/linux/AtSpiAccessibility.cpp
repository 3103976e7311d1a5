#include "platform/linux/AtSpiAccessibility.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace kestrum {

namespace {
const QString kService = QStringLiteral("org.a11y.Bus");
const QString kPath = QStringLiteral("/org/a11y/bus");
const QString kStatus = QStringLiteral("org.a11y.Status");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int kTimeoutMs = 1000;

bool readEnabled(QDBusConnection& bus)
{
    auto get = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
    get << kStatus << QStringLiteral("IsEnabled");
    get.setAutoStartService(false);
    const QDBusMessage reply = bus.call(get, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QVariant v = reply.arguments().constFirst().value<QDBusVariant>().variant();
    return v.metaType().id() == QMetaType::Bool && v.toBool();
}
} // namespace

bool AtSpiAccessibility::isProcessTrusted(bool prompt)
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    const bool enabled = readEnabled(bus);
    if (enabled || !prompt)
        return enabled;
    auto set = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Set"));
    set << kStatus << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(QVariant(true)));
    bus.call(set, QDBus::Block, kTimeoutMs);
    return readEnabled(bus);
}

// The element tree over the accessibility bus joins in the next step; until then every read
// answers that the bus is off.
AxElement AtSpiAccessibility::applicationElement(qint32)
{
    return {};
}
void AtSpiAccessibility::setMessagingTimeout(AxElement, double)
{
}
AxAttribute AtSpiAccessibility::attribute(AxElement, const QString&)
{
    return {ax::kApiDisabled, {}};
}
int AtSpiAccessibility::pid(AxElement, qint32*)
{
    return ax::kApiDisabled;
}
int AtSpiAccessibility::perform(AxElement, const QString&)
{
    return ax::kApiDisabled;
}

} // namespace kestrum
