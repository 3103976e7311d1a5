// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/Log.h"

namespace kestrum {

Q_LOGGING_CATEGORY(lcCapture, "kestrum.capture", QtInfoMsg)

} // namespace kestrum
