// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/PulseAudioDevices.h"
#include "support/HardwarePrint.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

PulseEndpoint endpoint(
    quint32 index, std::optional<quint32> card, const char* bus, std::optional<QString> name, bool monitor = false)
{
    return PulseEndpoint{index, card, monitor, QByteArray(bus), std::move(name)};
}

TEST(PulseDeviceListTest, Transports)
{
    struct Case {
        const char* bus;
        AudioTransport transport;
    };
    for (const Case& c : {Case{"bluetooth", AudioTransport::bluetooth}, Case{"usb", AudioTransport::usb},
             Case{"pci", AudioTransport::builtIn}, Case{"platform", AudioTransport::builtIn},
             Case{"", AudioTransport::other}, Case{"Bluetooth", AudioTransport::other}})
        EXPECT_EQ(pulseTransport(c.bus), c.transport) << c.bus;
}

TEST(PulseDeviceListTest, OneEntryPerDevice)
{
    const QString headset = QStringLiteral("Kopfhörer");
    const QString speakers = QStringLiteral("Eingebaute Lautsprecher");
    struct Case {
        const char* name;
        QList<PulseEndpoint> sinks;
        QList<PulseEndpoint> sources;
        QList<AudioDevice> expected;
    };
    const QList<Case> cases = {
        {"a headset's output and microphone are one device",
            {endpoint(0, 0, "pci", speakers), endpoint(1, 3, "bluetooth", headset)},
            {endpoint(0, 0, "pci", speakers, true), endpoint(1, 3, "bluetooth", headset, true),
                endpoint(2, 3, "bluetooth", headset)},
            {{AudioTransport::builtIn, speakers}, {AudioTransport::bluetooth, headset}}},
        {"two headsets of one name are two devices",
            {endpoint(1, 3, "bluetooth", headset), endpoint(2, 4, "bluetooth", headset)}, {},
            {{AudioTransport::bluetooth, headset}, {AudioTransport::bluetooth, headset}}},
        {"devices without a card are each their own",
            {endpoint(5, std::nullopt, "", QStringLiteral("Null")),
                endpoint(6, std::nullopt, "", QStringLiteral("Null"))},
            {endpoint(9, std::nullopt, "usb", QStringLiteral("Mikrofon"))},
            {{AudioTransport::other, QStringLiteral("Null")}, {AudioTransport::other, QStringLiteral("Null")},
                {AudioTransport::usb, QStringLiteral("Mikrofon")}}},
        {"monitors are never devices", {},
            {endpoint(0, std::nullopt, "bluetooth", headset, true), endpoint(1, 7, "usb", speakers, true)}, {}},
        {"a device without a name keeps its transport", {endpoint(0, 1, "bluetooth", std::nullopt)}, {},
            {{AudioTransport::bluetooth, std::nullopt}}},
        {"a card seen first through its microphone", {},
            {endpoint(4, 2, "usb", QStringLiteral("USB-Mikrofon")),
                endpoint(5, 2, "usb", QStringLiteral("USB-Mikrofon"))},
            {{AudioTransport::usb, QStringLiteral("USB-Mikrofon")}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pulseDeviceList(c.sinks, c.sources), c.expected) << c.name;
}

} // namespace
