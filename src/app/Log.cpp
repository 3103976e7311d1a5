// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Log.h"

namespace kestrum {

Q_LOGGING_CATEGORY(lcApp, "kestrum.app", QtInfoMsg)

} // namespace kestrum
