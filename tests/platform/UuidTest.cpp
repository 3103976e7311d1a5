// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Uuid.h"

#include <gtest/gtest.h>

#include <optional>

namespace kestrum {
namespace {

struct ParseCase {
    const char* name;
    QString text;
    bool valid;
};

// The stored form is the only one taken; QUuid::fromString serves as the reference for the value.
const ParseCase kCases[] = {
    {"upper case", QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301"), true},
    {"lower case", QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301"), true},
    {"mixed case", QStringLiteral("3f2504E0-4F89-41d3-9A0c-0305e82C3301"), true},
    {"all zero", QStringLiteral("00000000-0000-0000-0000-000000000000"), true},
    {"all ones", QStringLiteral("FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"), true},
    {"every digit", QStringLiteral("01234567-89AB-CDEF-abcd-ef0123456789"), true},
    {"braces", QStringLiteral("{3F2504E0-4F89-41D3-9A0C-0305E82C3301}"), false},
    {"one short", QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C330"), false},
    {"one long", QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C33011"), false},
    {"trailing blank", QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301 "), false},
    {"empty", QString(), false},
    {"no hyphens", QStringLiteral("3F2504E04F8941D39A0C0305E82C3301XXXX"), false},
    {"hyphen moved", QStringLiteral("3F2504E-04F89-41D3-9A0C-0305E82C3301"), false},
    {"digit in place of a hyphen", QStringLiteral("3F2504E0-4F89041D3-9A0C-0305E82C3301"), false},
    {"letter after F", QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C330G"), false},
    {"letter after f", QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C330g"), false},
    {"character before 0", QStringLiteral("/F2504E0-4F89-41D3-9A0C-0305E82C3301"), false},
    {"character after 9", QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C33:1"), false},
    {"character before A", QStringLiteral("3F2504E0-4F89-41D3-@A0C-0305E82C3301"), false},
    {"character before a", QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305e82c330`"), false},
    {"NUL", QString::fromUtf8("3F2504E0-4F89-41D3-9A0C-0305E82C330\0", 36), false},
    {"umlaut", QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C330ä"), false},
    {"full-width digit", QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C330\uFF11"), false},
    // Characters whose low byte is a digit or a hex letter.
    {"U+0131", QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C330\u0131"), false},
    {"U+0141", QStringLiteral("\u01413F2504E-4F89-41D3-9A0C-0305E82C3301"), false},
};

TEST(UuidTest, ParsesOnlyTheStoredForm)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::optional<QUuid> parsed = uuidFromString(c.text);
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(*parsed, QUuid::fromString(c.text));
        }
    }
}

TEST(UuidTest, ParsesStoredBytesLikeTheString)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = c.text.toUtf8();
        EXPECT_EQ(uuidFromStoredBytes(bytes.constData(), bytes.size()), uuidFromString(c.text));
    }
    // A byte with the high bit set is no digit, whatever it would mean in another encoding.
    QByteArray high("3F2504E0-4F89-41D3-9A0C-0305E82C3301");
    high[35] = char(0xB1);
    EXPECT_EQ(uuidFromStoredBytes(high.constData(), high.size()), std::nullopt);
}

TEST(UuidTest, TheStoredStringParsesBack)
{
    for (int i = 0; i < 100; ++i) {
        const QUuid id = QUuid::createUuid();
        const QString text = uuidString(id);
        ASSERT_EQ(text.size(), 36);
        EXPECT_EQ(text, text.toUpper());
        EXPECT_EQ(uuidFromString(text), id) << text.toStdString();
    }
    EXPECT_EQ(uuidFromString(uuidString(QUuid())), QUuid());
}

} // namespace
} // namespace kestrum
