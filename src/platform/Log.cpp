// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Log.h"

namespace kestrum {

Q_LOGGING_CATEGORY(lcPlatform, "kestrum.platform", QtInfoMsg)

} // namespace kestrum
