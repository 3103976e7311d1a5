// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace kestrum {

// This folder's log, "kestrum.productivity": qCWarning(lcProductivity) << …;
// QT_LOGGING_RULES="kestrum.productivity.debug=true" turns on its debug lines.
Q_DECLARE_LOGGING_CATEGORY(lcProductivity)

} // namespace kestrum
