// SPDX-License-Identifier: GPL-3.0-or-later
// The key bindings AT-SPI reports for menu items.

#include "FuzzSupport.h"

#include "platform/linux/AtSpiAccessibility.h"

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AtSpiAccessibility::parseKeyBinding(fuzz::text(data, size));
    return 0;
}
