// SPDX-License-Identifier: GPL-3.0-or-later
// The forecast's ISO 8601 time stamps.

#include "FuzzSupport.h"

#include "weather/WeatherForecast.h"

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::text(data, size);
    METForecast::parseTime(text);
    return 0;
}
