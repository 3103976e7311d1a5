#include "app/Log.h"

namespace kestrum {

Q_LOGGING_CATEGORY(lcApp, "kestrum.app")

} // namespace kestrum
