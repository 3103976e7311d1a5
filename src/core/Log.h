// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace kestrum {

// This folder's log, "kestrum.core": qCWarning(lcCore) << …; QT_LOGGING_RULES="kestrum.core.debug=true"
// turns on its debug lines.
Q_DECLARE_LOGGING_CATEGORY(lcCore)

} // namespace kestrum
