// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

namespace kestrum {

// This folder's log, "kestrum.media": qCWarning(lcMedia) << …; QT_LOGGING_RULES="kestrum.media.debug=true"
// turns on its debug lines.
Q_DECLARE_LOGGING_CATEGORY(lcMedia)

} // namespace kestrum
