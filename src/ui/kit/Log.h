// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace kestrum {

// This folder's log, "kestrum.ui": qCWarning(lcKit) << …; QT_LOGGING_RULES="kestrum.ui.debug=true"
// turns on its debug lines.
Q_DECLARE_LOGGING_CATEGORY(lcKit)

} // namespace kestrum
