// SPDX-License-Identifier: GPL-3.0-or-later
// Cover pictures, as players and downloads hand them over, decoded for a screen scale of 1 to 8
// (the first byte): always within the decoding bound, and never larger than the view.

#include "FuzzSupport.h"

#include "media/ArtworkStore.h"

#include <cmath>

using namespace kestrum;

namespace {
[[maybe_unused]] const bool gui = fuzz::useGui();
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int edge = int(std::ceil(ArtworkStore::kLargestView * (1 + data[0] % 8)));
    const QImage cover = ArtworkStore::decode(fuzz::bytes(data + 1, size - 1), edge);
    if (cover.isNull())
        return 0;
    if (cover.width() > edge || cover.height() > edge)
        qFatal("a cover of %dx%d for a view of %d pixels", cover.width(), cover.height(), edge);
    if (cover.format() != QImage::Format_RGB32 && cover.format() != QImage::Format_ARGB32_Premultiplied)
        qFatal("a cover in format %d, not true colour", int(cover.format()));
    return 0;
}
