// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace kestrum {

// This folder's log, "kestrum.app": qCWarning(lcApp) << …; QT_LOGGING_RULES="kestrum.app.debug=true"
// turns on its debug lines.
Q_DECLARE_LOGGING_CATEGORY(lcApp)

} // namespace kestrum
