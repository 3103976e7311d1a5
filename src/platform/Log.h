// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace kestrum {

// This folder's log, "kestrum.platform": qCWarning(lcPlatform) << …; QT_LOGGING_RULES="kestrum.platform.debug=true"
// turns on its debug lines.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

} // namespace kestrum
