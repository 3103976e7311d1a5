// SPDX-License-Identifier: GPL-3.0-or-later
// The records kept in the user defaults: notices, preferences, notes, workspaces, the weather's
// place and cached response. The first byte picks the record, the rest is its stored JSON.

#include "FuzzSupport.h"

#include "core/Notice.h"
#include "core/Preferences.h"
#include "productivity/QuickNote.h"
#include "productivity/WorkspacePreset.h"
#include "weather/WeatherHTTP.h"
#include "weather/WeatherPlace.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace kestrum;

namespace {

// What is read is written back as it was read.
template <typename Record, typename Encode, typename Decode>
void roundTrip(const Record& record, Encode encode, Decode decode, const char* name)
{
    const auto written = encode(record);
    if (!written)
        return;
    const auto reread = decode(*written);
    if (!reread || !(*reread == record))
        qFatal("a stored %s reads back as another", name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray json = fuzz::bytes(data + 1, size - 1);
    switch (data[0] % 6) {
    case 0:
        if (const auto notices = Notice::decodeList(json))
            roundTrip(*notices, Notice::encodeList, Notice::decodeList, "notice list");
        break;
    case 1:
        if (const auto preferences = PreferenceValues::decode(json))
            roundTrip(
                *preferences, [](const PreferenceValues& p) { return p.encode(); }, PreferenceValues::decode,
                "preference record");
        break;
    case 2:
    case 3: {
        // Notes and workspaces are stored as arrays of objects.
        const QJsonDocument document = QJsonDocument::fromJson(json);
        for (const QJsonValue& value : document.array()) {
            // Through the text of the stored array, as the store keeps them.
            const auto stored = [](const std::optional<QJsonObject>& object) -> std::optional<QByteArray> {
                if (!object)
                    return std::nullopt;
                return QJsonDocument(QJsonArray{*object}).toJson(QJsonDocument::Compact);
            };
            const auto first = [](const QByteArray& text) { return QJsonDocument::fromJson(text).array().at(0); };
            if (data[0] % 6 == 2) {
                if (const auto note = QuickNote::fromJson(value))
                    roundTrip(
                        *note, [&](const QuickNote& n) { return stored(n.toJson()); },
                        [&](const QByteArray& text) { return QuickNote::fromJson(first(text)); }, "note");
            } else if (const auto preset = WorkspacePreset::fromJson(value)) {
                roundTrip(
                    *preset, [&](const WorkspacePreset& p) { return stored(p.toJson()); },
                    [&](const QByteArray& text) { return WorkspacePreset::fromJson(first(text)); }, "workspace");
            }
        }
        break;
    }
    case 4:
        if (const auto place = WeatherPlace::decode(json))
            roundTrip(
                *place, [](const WeatherPlace& p) { return p.encode(); }, WeatherPlace::decode, "weather place");
        break;
    default:
        if (const auto cache = WeatherCache::decode(json))
            roundTrip(
                *cache, [](const WeatherCache& c) { return c.encode(); }, WeatherCache::decode, "weather cache");
        break;
    }
    return 0;
}
