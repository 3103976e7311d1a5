// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace kestrum {

// This folder's log, "kestrum.weather": qCWarning(lcWeather) << …; QT_LOGGING_RULES="kestrum.weather.debug=true"
// turns on its debug lines.
Q_DECLARE_LOGGING_CATEGORY(lcWeather)

} // namespace kestrum
