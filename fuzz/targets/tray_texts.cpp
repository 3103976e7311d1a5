// SPDX-License-Identifier: GPL-3.0-or-later
// The texts other applications' tray items send (titles, tooltips with markup, ids) and the
// unread counters read from them.

#include "FuzzSupport.h"

#include "menubar/MenuNoticePolicy.h"
#include "platform/linux/SniMenuExtras.h"

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::text(data, size);
    const QString plain = SniMenuExtras::plainText(text);
    SniMenuExtras::isDesktopId(text);
    MenuNoticePolicy::count(text);
    MenuNoticePolicy policy;
    policy.observe(QStringLiteral("a"), plain);
    policy.observe(QStringLiteral("a"), text);
    return 0;
}
