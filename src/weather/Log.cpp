// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/Log.h"

namespace kestrum {

Q_LOGGING_CATEGORY(lcWeather, "kestrum.weather", QtInfoMsg)

} // namespace kestrum
