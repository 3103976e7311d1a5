// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/Log.h"

namespace kestrum {

Q_LOGGING_CATEGORY(lcInterface, "kestrum.interface", QtInfoMsg)

} // namespace kestrum
