// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kestrum::kit {

// Screen readers hear the kit's own buttons through their own interfaces; installed once,
// when the first such button is made.
void installAccessibleFactory();

} // namespace kestrum::kit
