// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CommandAccess.h"
#include "selftest/SelfTestSupport.h"
#include "selftest/Validation.h"
#include "setup/PermissionStore.h"

namespace kestrum::selftest {

void testPermissions()
{
    expect(CommandAccess::message(-25211, 0).contains(QStringLiteral("verweigert")), "refused access is worded");
    expect(CommandAccess::message(-25204, 0).contains(QStringLiteral("antwortet")), "a silent app is worded");
    expect(CommandAccess::message(0, 3).contains(QStringLiteral("3")), "the count of commands read");
    expect(automationLabel(AutomationAccess::notRunning) != automationLabel(AutomationAccess::denied),
        "a player that is not running is never reported as refused");
    pass(QStringLiteral(
        "PASS: automation permission mapping; stopped playback and closed players are not denied access"));
}

} // namespace kestrum::selftest
