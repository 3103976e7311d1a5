#include "weather/Log.h"

namespace kestrum {

Q_LOGGING_CATEGORY(lcWeather, "kestrum.weather")

} // namespace kestrum
