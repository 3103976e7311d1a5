#include "interface/Log.h"

namespace kestrum {

Q_LOGGING_CATEGORY(lcInterface, "kestrum.interface")

} // namespace kestrum
