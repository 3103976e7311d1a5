// SPDX-License-Identifier: GPL-3.0-or-later
#include "productivity/Log.h"

namespace kestrum {

Q_LOGGING_CATEGORY(lcProductivity, "kestrum.productivity", QtInfoMsg)

} // namespace kestrum
