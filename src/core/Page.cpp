// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Page.h"

namespace kestrum {

QString rawValue(Page page)
{
    switch (page) {
    case Page::menuApps:
        return QStringLiteral("Menüleisten-Apps");
    case Page::search:
        return QStringLiteral("Suche");
    case Page::notes:
        return QStringLiteral("Notizen");
    case Page::workspaces:
        return QStringLiteral("Bereiche");
    case Page::home:
        return QStringLiteral("Übersicht");
    case Page::shelf:
        return QStringLiteral("Ablage");
    case Page::clipboard:
        return QStringLiteral("Verlauf");
    case Page::commands:
        return QStringLiteral("Befehle");
    case Page::events:
        return QStringLiteral("Aktivität");
    case Page::settings:
        return QStringLiteral("Einstellungen");
    case Page::weather:
        return QStringLiteral("Wetter");
    case Page::capture:
        return QStringLiteral("Aufnahme");
    case Page::onboarding:
        return QStringLiteral("Einführung");
    }
    return {};
}

std::optional<Page> pageFromRawValue(const QString& raw)
{
    for (Page p : kAllPages)
        if (rawValue(p) == raw)
            return p;
    return std::nullopt;
}

} // namespace kestrum
