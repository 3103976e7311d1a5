#include "media/Log.h"

namespace kestrum {

Q_LOGGING_CATEGORY(lcMedia, "kestrum.media")

} // namespace kestrum
