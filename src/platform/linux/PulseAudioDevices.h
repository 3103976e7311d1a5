// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AudioDevices.h"

#include <QByteArray>

#include <memory>

namespace kestrum {

// One sink or source as the sound server describes it.
struct PulseEndpoint {
    quint32 index = 0;
    // The card it belongs to; nullopt for a device without a card (a virtual one).
    std::optional<quint32> card;
    bool monitor = false;
    // The property "device.bus": "bluetooth", "usb", "pci" …
    QByteArray bus;
    // The property "device.description".
    std::optional<QString> description;
};

AudioTransport pulseTransport(const QByteArray& bus);
// The system's device list: every sink, then every source that is no monitor, each in index
// order; the sinks and sources of one card are one device, listed where it first appears.
QList<AudioDevice> pulseDeviceList(const QList<PulseEndpoint>& sinks, const QList<PulseEndpoint>& sources);

// The sound server through libpulse (PulseAudio, or PipeWire's Pulse server). A thread of its own
// keeps a cache of the server's state current through change subscriptions, so readings answer
// from it at once; while the server cannot be reached, the readings fail and a new connection is
// tried after a second, then at growing intervals of up to eight seconds.
class PulseAudioDevices final : public AudioDevices {
public:
    // server: a server address ("unix:/path"), or empty for the session's default server.
    explicit PulseAudioDevices(QByteArray server = {});
    ~PulseAudioDevices() override;
    PulseAudioDevices(const PulseAudioDevices&) = delete;
    PulseAudioDevices& operator=(const PulseAudioDevices&) = delete;

    // The default source; a monitor of an output is no input device.
    std::optional<InputDeviceReading> defaultInput() override;
    // Waits up to half a second for the server to confirm, then reads the source back.
    bool setDefaultInputMute(bool muted) override;
    std::optional<QList<AudioDevice>> devices() override;

    // The cache holds the server's state (tests wait for this).
    bool connected() const;

    struct State;

private:
    std::unique_ptr<State> d;
};

} // namespace kestrum
