// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace kestrum {

// This folder's log, "kestrum.menubar": qCWarning(lcMenuBar) << …; QT_LOGGING_RULES="kestrum.menubar.debug=true"
// turns on its debug lines.
Q_DECLARE_LOGGING_CATEGORY(lcMenuBar)

} // namespace kestrum
