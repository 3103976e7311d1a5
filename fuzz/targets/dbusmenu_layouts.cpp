// SPDX-License-Identifier: GPL-3.0-or-later
// A tray item's menu as GetLayout answers it (revision, layout), and the item's own properties.

#include "DBusLoopback.h"

#include "platform/linux/SniMenuExtras.h"

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    const bool asItem = in.byte() & 1;
    if (asItem) {
        // Properties.GetAll of the item: the texts and the tooltip.
        const QVariant properties = (in.byte() & 7) ? QVariant(fuzz::anyDictionary(in)) : fuzz::anyValue(in);
        const auto received = fuzz::roundTrip({properties});
        if (!received || received->isEmpty())
            return 0;
        const QVariantMap map = SniMenuExtras::itemProperties(received->first());
        SniMenuExtras::toolTipPart(map, false);
        SniMenuExtras::toolTipPart(map, true);
        return 0;
    }
    const QVariant layout = (in.byte() & 7) ? fuzz::anyLayout(in) : fuzz::anyValue(in);
    const auto received = fuzz::roundTrip({quint32(in.word()), layout});
    if (!received || received->size() != 2)
        return 0;
    int rows = 0;
    SniMenuExtras::menuLayout(received->at(1), rows);
    return 0;
}
