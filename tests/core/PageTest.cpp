// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Page.h"

#include <gtest/gtest.h>

#include <QSet>

namespace kestrum {
namespace {

struct PageRow {
    Page page;
    int position;
    QString raw;
};

const PageRow kPageTable[] = {
    {Page::menuApps, 0, QStringLiteral("Menüleisten-Apps")},
    {Page::search, 1, QStringLiteral("Suche")},
    {Page::notes, 2, QStringLiteral("Notizen")},
    {Page::workspaces, 3, QStringLiteral("Bereiche")},
    {Page::home, 4, QStringLiteral("Übersicht")},
    {Page::shelf, 5, QStringLiteral("Ablage")},
    {Page::clipboard, 6, QStringLiteral("Verlauf")},
    {Page::commands, 7, QStringLiteral("Befehle")},
    {Page::events, 8, QStringLiteral("Aktivität")},
    {Page::settings, 9, QStringLiteral("Einstellungen")},
    {Page::weather, 10, QStringLiteral("Wetter")},
    {Page::capture, 11, QStringLiteral("Aufnahme")},
    {Page::onboarding, 12, QStringLiteral("Einführung")},
};

TEST(Page, AllCasesInOrderWithPositionsAndRawValues)
{
    ASSERT_EQ(kAllPages.size(), std::size(kPageTable));
    for (size_t i = 0; i < std::size(kPageTable); ++i) {
        const auto& row = kPageTable[i];
        SCOPED_TRACE(row.raw.toStdString());
        EXPECT_EQ(kAllPages[i], row.page);
        EXPECT_EQ(position(row.page), row.position);
        EXPECT_EQ(rawValue(row.page), row.raw);
        EXPECT_EQ(pageFromRawValue(row.raw), row.page);
    }
}

TEST(Page, RawValueMatchesExactlyOrGivesNoPage)
{
    const QString unmatched[] = {
        QStringLiteral("verlauf"),
        QStringLiteral("VERLAUF"),
        QString(),
        QStringLiteral(""),
        QStringLiteral("Verlauf "),
        QStringLiteral(" Verlauf"),
        // "Übersicht" with the umlaut decomposed into U and a combining diaeresis.
        QString(QChar(0x0055)) + QChar(0x0308) + QStringLiteral("bersicht"),
        QStringLiteral("Menueleisten-Apps"),
        QStringLiteral("home"),
        QStringLiteral("Einführung\n"),
    };
    for (const auto& raw : unmatched)
        EXPECT_FALSE(pageFromRawValue(raw).has_value()) << raw.toStdString();
}

TEST(Page, HashIsThatOfTheRawValue)
{
    QSet<Page> pages;
    for (const auto& row : kPageTable) {
        for (size_t seed : {size_t(0), size_t(1), size_t(0x9e3779b9)})
            EXPECT_EQ(qHash(row.page, seed), qHash(row.raw, seed)) << row.raw.toStdString();
        pages.insert(row.page);
    }
    EXPECT_EQ(pages.size(), qsizetype(std::size(kPageTable)));
    EXPECT_TRUE(pages.contains(Page::onboarding));
}

} // namespace
} // namespace kestrum
