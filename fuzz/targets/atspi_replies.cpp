// SPDX-License-Identifier: GPL-3.0-or-later
// What accessible elements answer: children and applications (a(so)), state sets (au) and
// actions with their key bindings (a(sss)). Each reader gets every argument, as a confused or
// hostile element may send any of them anywhere.

#include "DBusLoopback.h"

#include "platform/linux/AtSpiAccessibility.h"

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    QList<QVariant> arguments;
    for (int i = 1 + in.byte() % 3; i > 0; --i)
        arguments.append(fuzz::anyValue(in));
    const auto received = fuzz::roundTrip(arguments);
    if (!received)
        return 0;
    for (const QVariant& value : *received) {
        AtSpiAccessibility::objectRefs(value);
        AtSpiAccessibility::uintList(value);
        for (const auto& action : AtSpiAccessibility::actionList(value))
            AtSpiAccessibility::parseKeyBinding(action.binding);
    }
    return 0;
}
