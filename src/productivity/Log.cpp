#include "productivity/Log.h"

namespace kestrum {

Q_LOGGING_CATEGORY(lcProductivity, "kestrum.productivity")

} // namespace kestrum
