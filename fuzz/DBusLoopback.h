// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// D-Bus replies for the parsers of the bus backends, as they would arrive: values built from the
// fuzz input are sent through a private peer-to-peer connection (no bus daemon), so every
// container reaches the parser as a QDBusArgument read from a real message.

#include <QList>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kestrum::fuzz {

// Reads the input front to back; past its end every read gives zeros.
class Input {
public:
    Input(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    quint32 word();
    quint64 wide();
    bool atEnd() const { return m_at >= m_size; }
    // A text of up to `max` bytes of the input, or a word a reply of the backends uses.
    QString text(int max = 64);

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Any value a reply may carry: numbers, texts, paths, arrays, dictionaries (a{sv} and a{ss}), and the structures
// the backends read (a(so), a(sss), the tray tooltip, dbusmenu layouts), nested up to a depth.
QVariant anyValue(Input& in, int depth = 0);
// A string-to-variant dictionary whose keys are mostly the ones the backends look for.
QVariantMap anyDictionary(Input& in, int depth = 0);
// The streams of a screen cast as its portal lists them, a(ua{sv}).
QVariant anyStreams(Input& in);
// A dbusmenu layout, (ia{sv}av), whose children are layouts or anything else.
QVariant anyLayout(Input& in, int depth = 0);

// The arguments as the receiving end reads them; nothing when they cannot be sent.
std::optional<QList<QVariant>> roundTrip(const QList<QVariant>& arguments);

} // namespace kestrum::fuzz
