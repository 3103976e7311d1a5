// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/Log.h"

namespace kestrum {

Q_LOGGING_CATEGORY(lcSetup, "kestrum.setup", QtInfoMsg)

} // namespace kestrum
