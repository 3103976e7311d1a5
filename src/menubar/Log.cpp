// SPDX-License-Identifier: GPL-3.0-or-later
#include "menubar/Log.h"

namespace kestrum {

Q_LOGGING_CATEGORY(lcMenuBar, "kestrum.menubar", QtInfoMsg)

} // namespace kestrum
