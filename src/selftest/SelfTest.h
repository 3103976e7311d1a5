// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kestrum {

// Runs the built-in checks on simulated, throw-away state and returns the exit status. A failed
// check ends the process at once with a non-zero status.
int runSelfTest();

} // namespace kestrum
