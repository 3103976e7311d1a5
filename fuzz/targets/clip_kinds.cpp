// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds of copied texts.

#include "FuzzSupport.h"

#include "productivity/ClipKind.h"

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::text(data, size);
    const ClipKind kind = classify(text);
    if (kind == ClipKind::all || kind == ClipKind::pinned)
        qFatal("a text classified as a filter that is no kind");
    if (!matches(kind, text, false) || !matches(ClipKind::all, text, false))
        qFatal("a text does not pass the filter of its own kind");
    clipKindFromRawValue(text);
    return 0;
}
