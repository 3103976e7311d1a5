// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/ClampedText.h"
#include "ui/kit/Kit.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

namespace kestrum::kit {
namespace {

constexpr QChar kEllipsis(0x2026);

TEST(ClampedLines, WrapWithinTheLinesAndEndInAnEllipsisOnlyWhenTextIsLeft)
{
    const QFont f = font(11);
    const QString name = QStringLiteral("PulseAudio System Tray");
    const int oneLine = QFontMetrics(f).horizontalAdvance(name);
    const struct {
        const char* what;
        QString text;
        int maxLines;
        int width;
        bool cut;
    } cases[] = {
        {"fits in one line", name, 2, oneLine + 4, false},
        {"a tile's name wraps to a second line", name, 2, oneLine * 2 / 3, false},
        {"one line of room", name, 1, oneLine * 2 / 3, true},
        {"more text than two lines hold", name.repeated(6), 2, oneLine, true},
        {"a line break with more after it on the last line", QStringLiteral("eins\u2028zwei"), 1, oneLine, true},
    };
    for (const auto& c : cases) {
        const QStringList lines = clampedLines(c.text, f, c.maxLines, c.width);
        ASSERT_FALSE(lines.isEmpty()) << c.what;
        EXPECT_LE(lines.size(), c.maxLines) << c.what;
        for (const QString& line : lines)
            EXPECT_LE(QFontMetrics(f).horizontalAdvance(line), c.width) << c.what;
        EXPECT_EQ(lines.last().endsWith(kEllipsis), c.cut) << c.what << ": " << lines.join(u'|').toStdString();
        if (!c.cut) {
            EXPECT_EQ(lines.join(QString()).remove(u' '), QString(c.text).remove(u' ')) << c.what;
        }
    }
    EXPECT_TRUE(clampedLines(name, f, 2, 0).isEmpty());
}

} // namespace
} // namespace kestrum::kit
