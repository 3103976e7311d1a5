#include "ui/kit/Log.h"

namespace kestrum {

Q_LOGGING_CATEGORY(lcKit, "kestrum.ui")

} // namespace kestrum
