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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray json = fuzz::bytes(data + 1, size - 1);
    switch (data[0] % 6) {
    case 0:
        Notice::decodeList(json);
        break;
    case 1:
        PreferenceValues::decode(json);
        break;
    case 2:
    case 3: {
        // Notes and workspaces are stored as arrays of objects.
        const QJsonDocument document = QJsonDocument::fromJson(json);
        for (const QJsonValue& value : document.array()) {
            if (data[0] % 6 == 2)
                QuickNote::fromJson(value);
            else
                WorkspacePreset::fromJson(value);
        }
        break;
    }
    case 4:
        WeatherPlace::decode(json);
        break;
    default:
        if (const auto cache = WeatherCache::decode(json))
            cache->encode();
        break;
    }
    return 0;
}
