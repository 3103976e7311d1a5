// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/SystemClock.h"

#include <chrono>

namespace kestrum {

double SystemClock::uptime() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace kestrum
