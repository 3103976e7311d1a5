// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <optional>

namespace kestrum {

// The pages of the expanded panel, in declaration order; the raw value is the German title,
// also what "lastPage" stores.
enum class Page {
    menuApps,
    search,
    notes,
    workspaces,
    home,
    shelf,
    clipboard,
    commands,
    events,
    settings,
    weather,
    capture,
    onboarding,
};

inline constexpr std::array<Page, 13> kAllPages = {
    Page::menuApps,
    Page::search,
    Page::notes,
    Page::workspaces,
    Page::home,
    Page::shelf,
    Page::clipboard,
    Page::commands,
    Page::events,
    Page::settings,
    Page::weather,
    Page::capture,
    Page::onboarding,
};

QString rawValue(Page page);
// Exact match of the title, case and accents included.
std::optional<Page> pageFromRawValue(const QString& raw);
inline int position(Page page)
{
    return int(page);
}

inline size_t qHash(Page page, size_t seed = 0)
{
    return ::qHash(rawValue(page), seed);
}

} // namespace kestrum
