// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Log.h"

namespace kestrum {

Q_LOGGING_CATEGORY(lcCore, "kestrum.core", QtInfoMsg)

} // namespace kestrum
