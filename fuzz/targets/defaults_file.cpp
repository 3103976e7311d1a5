// SPDX-License-Identifier: GPL-3.0-or-later
// A suite's file of user defaults; what is read is written back as it was read.

#include "FuzzSupport.h"

#include "platform/linux/LinuxDefaults.h"

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto values = JsonFileDefaults::decode(fuzz::bytes(data, size));
    if (!values)
        return 0;
    bool ok = false;
    const QByteArray written = JsonFileDefaults::encode(*values, &ok);
    if (!ok)
        qFatal("values read from a file cannot be written");
    // Compared as written, so that a NaN read back counts as the NaN it was.
    const auto reread = JsonFileDefaults::decode(written);
    if (!reread || JsonFileDefaults::encode(*reread, &ok) != written || reread->keys() != values->keys())
        qFatal("values written to a file read back as others");
    return 0;
}
