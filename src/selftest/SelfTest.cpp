#include "selftest/SelfTest.h"

namespace kestrum {

int runSelfTest()
{
    // The groups join here as their subsystems land; until then there is nothing to report.
    return 0;
}

} // namespace kestrum
