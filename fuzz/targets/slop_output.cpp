// SPDX-License-Identifier: GPL-3.0-or-later
// What the region tool prints for a selection, and the recorder's arguments made from it: the
// recorded rectangle lies inside the selection and its far edges fit an int.

#include "FuzzSupport.h"

#include "platform/linux/X11CaptureTool.h"

#include <limits>

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto region = X11CaptureTool::parseSelection(fuzz::bytes(data, size));
    if (!region)
        return 0;
    const QStringList arguments
        = X11CaptureTool::ffmpegArguments(*region, QStringLiteral(":0"), QStringLiteral("/tmp/a.mov"));
    const QStringList size2 = arguments.value(arguments.indexOf(QStringLiteral("-video_size")) + 1).split(u'x');
    const QString origin = arguments.value(arguments.indexOf(QStringLiteral("-i")) + 1);
    const qint64 w = size2.value(0).toLongLong();
    const qint64 h = size2.value(1).toLongLong();
    const bool fits = region->x() >= 0 && region->y() >= 0 && w >= 2 && h >= 2 && w <= region->width()
        && h <= region->height() && qint64(region->x()) + w <= std::numeric_limits<int>::max()
        && qint64(region->y()) + h <= std::numeric_limits<int>::max()
        && origin == QStringLiteral(":0+%1,%2").arg(region->x()).arg(region->y());
    if (!fits)
        qFatal("the selection %d,%d %dx%d is recorded as %lldx%lld from %s", region->x(), region->y(),
            region->width(), region->height(), w, h, qPrintable(origin));
    return 0;
}
