// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/FakeClock.h"
#include "productivity/ClipKind.h"
#include "productivity/Productivity.h"
#include "selftest/SelfTestSupport.h"
#include "selftest/Validation.h"

namespace kestrum::selftest {

void testProductivity(Environment& environment)
{
    QString suiteName;
    auto suite = environment.makeSuite(QStringLiteral("Kestrum.Tests."), &suiteName);
    FakeClock clock;
    const QString site = QStringLiteral("https://example.org");

    {
        Productivity a(suite, clock);
        a.addNote(QStringLiteral("  Eine Notiz  "));
        a.addNote(QStringLiteral(" \n "));
        expect(a.notes().size() == 1 && a.notes().first().text == QStringLiteral("Eine Notiz"),
            "a note is trimmed and a blank one is ignored");
        a.togglePin(site);
        a.createWorkspace(QStringLiteral(" Test "),
            {QUrl::fromLocalFile(QStringLiteral("/Applications")),
                QUrl::fromLocalFile(QStringLiteral("/Applications"))});
        a.createWorkspace(QStringLiteral(" "), {QUrl::fromLocalFile(QStringLiteral("/tmp"))});
        a.setMini(true);
    }
    {
        Productivity b(suite, clock);
        expect(b.notes().size() == 1, "notes persist");
        expect(b.pins() == QStringList{site}, "pins persist");
        expect(b.mini(), "the mini flag persists");
        expect(b.presets().size() == 1 && b.presets().first().name == QStringLiteral("Test")
                && b.presets().first().paths.size() == 1,
            "a workspace is trimmed and deduplicated, a nameless one never made");
        b.togglePin(site);
        expect(b.pins().isEmpty(), "pinning again unpins");
        QList<QuickNote> notes = b.notes();
        notes.first().text = QStringLiteral("Bearbeitet");
        b.setNotes(notes);
    }
    {
        Productivity c(suite, clock);
        expect(!c.notes().isEmpty() && c.notes().first().text == QStringLiteral("Bearbeitet"), "an edit persists");
    }

    struct Case {
        const char* text;
        std::optional<ClipKind> kind; // nothing: any kind but text
    };
    const Case cases[] = {
        {"https://example.org/docs/page", ClipKind::links},
        {"https://example.org/docs/page mit Text", ClipKind::text},
        {"#ff0022", ClipKind::colors},
        {"#12", ClipKind::text},
        {"let value = 3", ClipKind::code},
        {"Eine normale Notiz", ClipKind::text},
        {"name+tag@example.com", ClipKind::emails},
        {"Kontakt: name@example.com", ClipKind::text},
        {"+49 30 1234567", ClipKind::phones},
        {"030 / 1234567", ClipKind::phones},
        {"12345678", ClipKind::numbers},
        {"-12,50", ClipKind::numbers},
        {"42%", ClipKind::numbers},
        {"2026-09-20", ClipKind::text},
        {"/Users/test/My File.txt", ClipKind::paths},
        {"~/Downloads", ClipKind::paths},
        {"C:\\Users\\Test\\file.txt", ClipKind::paths},
        {"// a comment", ClipKind::text},
        {"/one\n/two", ClipKind::text},
        {"name@example.com", ClipKind::emails},
        {"https://example.org", std::nullopt},
    };
    for (const Case& c : cases) {
        const ClipKind kind = classify(QString::fromUtf8(c.text));
        expect(c.kind ? kind == *c.kind : kind != ClipKind::text, c.text);
    }
    pass(QStringLiteral("PASS: note persistence/editing; pin persistence/removal; workspace validation/deduplication; "
                        "mini persistence; clipboard classification"));
    environment.removeSuite(suiteName);
}

} // namespace kestrum::selftest
