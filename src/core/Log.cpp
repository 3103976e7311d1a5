#include "core/Log.h"

namespace kestrum {

Q_LOGGING_CATEGORY(lcCore, "kestrum.core")

} // namespace kestrum
