// SPDX-License-Identifier: GPL-3.0-or-later
// A suite's file of user defaults.

#include "FuzzSupport.h"

#include "platform/linux/LinuxDefaults.h"

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    JsonFileDefaults::decode(fuzz::bytes(data, size));
    return 0;
}
