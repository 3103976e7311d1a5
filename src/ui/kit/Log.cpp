// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/Log.h"

namespace kestrum {

Q_LOGGING_CATEGORY(lcKit, "kestrum.ui", QtInfoMsg)

} // namespace kestrum
