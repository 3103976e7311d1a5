// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace kestrum {

// This folder's log, "kestrum.setup": qCWarning(lcSetup) << …; QT_LOGGING_RULES="kestrum.setup.debug=true"
// turns on its debug lines.
Q_DECLARE_LOGGING_CATEGORY(lcSetup)

} // namespace kestrum
