// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/PanelChrome.h"

#include "core/ShortcutController.h"
#include "model/Model.h"
#include "productivity/Productivity.h"

namespace kestrum {

namespace chrome {

QString pageTitle(Page page, const QString& commandApp)
{
    switch (page) {
    case Page::menuApps:
        return QStringLiteral("Deine Menüleisten-Apps");
    case Page::search:
        return QStringLiteral("Auf deinem Mac suchen");
    case Page::notes:
        return QStringLiteral("Schnellnotizen");
    case Page::workspaces:
        return QStringLiteral("Deine Arbeitsbereiche");
    case Page::home:
        return QStringLiteral("Alles an seinem Platz.");
    case Page::shelf:
        return QStringLiteral("Kurz hier ablegen.");
    case Page::clipboard:
        return QStringLiteral("Schon kopiert.");
    case Page::commands:
        return commandApp;
    case Page::events:
        return QStringLiteral("Nichts verpassen.");
    case Page::settings:
        return QStringLiteral("Mach\u2019s zu deinem.");
    case Page::weather:
        return QStringLiteral("Dein Ort. Dein Wetter.");
    case Page::capture:
        return QStringLiteral("Festhalten und teilen.");
    case Page::onboarding:
        // Never shown: the onboarding has no toolbar.
        return rawValue(Page::onboarding);
    }
    return {};
}

QString footerText(const QString& message, HistoryShortcut shortcut)
{
    if (!message.isEmpty())
        return message;
    const QString commands = QStringLiteral(" · ⌘ halten  Befehle");
    if (shortcut == HistoryShortcut::off)
        return QStringLiteral("Verlauf über den Tab öffnen") + commands;
    return shortcutLabel(shortcut) + QStringLiteral("  Verlauf") + commands;
}

bool tabShowsLabel(bool selected, PanelLayout layout)
{
    return selected || layout == PanelLayout::wide;
}

QString pinSymbol(bool pinned)
{
    return pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin");
}

} // namespace chrome

Navigator::Navigator(Model& model, std::function<void()> clearSearch, Frontmost frontmost)
    : m_model(model)
    , m_clearSearch(std::move(clearSearch))
    , m_frontmost(std::move(frontmost))
{
}

void Navigator::navigate(Page page)
{
    m_model.setPage(page);
}

void Navigator::pressTab(Page page)
{
    m_model.setPage(page);
    if (m_clearSearch)
        m_clearSearch();
    if (page == Page::commands)
        m_model.readCommands(m_frontmost ? m_frontmost() : std::nullopt);
}

void Navigator::pressMini()
{
    m_model.productivity().setMini(true);
    m_model.setPage(Page::home);
    if (m_model.resize)
        m_model.resize();
}

void Navigator::togglePin()
{
    m_model.setPanelPinned(!m_model.panelPinned());
}

void Navigator::close()
{
    if (m_model.close)
        m_model.close();
}

} // namespace kestrum
