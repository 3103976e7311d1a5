// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace kestrum {

// This folder's log, "kestrum.interface": qCWarning(lcInterface) << …; QT_LOGGING_RULES="kestrum.interface.debug=true"
// turns on its debug lines.
Q_DECLARE_LOGGING_CATEGORY(lcInterface)

} // namespace kestrum
