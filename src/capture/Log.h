// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace kestrum {

// This folder's log, "kestrum.capture": qCWarning(lcCapture) << …; QT_LOGGING_RULES="kestrum.capture.debug=true"
// turns on its debug lines.
Q_DECLARE_LOGGING_CATEGORY(lcCapture)

} // namespace kestrum
