// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/Log.h"

namespace kestrum {

Q_LOGGING_CATEGORY(lcMedia, "kestrum.media", QtInfoMsg)

} // namespace kestrum
