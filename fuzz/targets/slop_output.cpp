// SPDX-License-Identifier: GPL-3.0-or-later
// What the region tool prints for a selection, and the recorder's arguments made from it.

#include "FuzzSupport.h"

#include "platform/linux/X11CaptureTool.h"

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (const auto region = X11CaptureTool::parseSelection(fuzz::bytes(data, size)))
        X11CaptureTool::ffmpegArguments(*region, QStringLiteral(":0"), QStringLiteral("/tmp/a.mov"));
    return 0;
}
