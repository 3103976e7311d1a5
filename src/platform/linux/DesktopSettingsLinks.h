// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SettingsLinks.h"

#include <QStringList>

namespace kestrum {

// Settings links become the settings program of the running desktop, started at its matching
// panel. Panes that have no counterpart here open nothing.
class DesktopSettingsLinks final : public SettingsLinks {
public:
    bool open(const QUrl& link) override;
    // There is a matching panel on this desktop and its settings program is installed.
    bool hasPane(const QString& anchor) const override;

    // The program and its arguments that show the pane of `anchor` on a desktop named by
    // XDG_CURRENT_DESKTOP (a colon-separated list); empty where there is none.
    static QStringList commandFor(const QString& anchor, const QString& currentDesktop);
};

} // namespace kestrum
