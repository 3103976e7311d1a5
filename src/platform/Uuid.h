// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <optional>

namespace kestrum {

// Identifiers in their stored form: the upper-case 36-character string without braces.
inline QString uuidString(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

namespace detail {

// The value of each hexadecimal digit in either case; every other byte maps to kNotHex.
inline constexpr std::uint8_t kNotHex = 0xf0;
inline constexpr std::array<std::uint8_t, 256> kHexValues = [] {
    std::array<std::uint8_t, 256> values{};
    for (auto& v : values)
        v = kNotHex;
    for (int i = 0; i < 10; ++i)
        values[std::size_t('0' + i)] = std::uint8_t(i);
    for (int i = 0; i < 6; ++i) {
        values[std::size_t('a' + i)] = std::uint8_t(10 + i);
        values[std::size_t('A' + i)] = std::uint8_t(10 + i);
    }
    return values;
}();

} // namespace detail

// Strict parse of the stored form: exactly 36 bytes, 8-4-4-4-12 hexadecimal digits in either
// case, nothing else (no braces, no blanks). The all-zero id is a valid result.
inline std::optional<QUuid> uuidFromStoredBytes(const char* data, qsizetype size)
{
    if (size != 36)
        return std::nullopt;
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    if (s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-')
        return std::nullopt;
    // The 16 bytes, each from two digits; the hyphens are skipped.
    static constexpr std::array<std::uint8_t, 16> kOffsets
        = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
    std::array<std::uint8_t, 16> b{};
    unsigned bad = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const unsigned high = detail::kHexValues[s[kOffsets[i]]];
        const unsigned low = detail::kHexValues[s[kOffsets[i] + 1]];
        bad |= high | low;
        b[i] = std::uint8_t((high << 4) | low);
    }
    if (bad & detail::kNotHex)
        return std::nullopt;
    return QUuid(uint(b[0]) << 24 | uint(b[1]) << 16 | uint(b[2]) << 8 | uint(b[3]), ushort(b[4] << 8 | b[5]),
        ushort(b[6] << 8 | b[7]), b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
}

// The same strict parse for a string; QUuid::fromString alone would also take braces and turn
// garbage into the null id.
inline std::optional<QUuid> uuidFromString(const QString& text)
{
    if (text.size() != 36)
        return std::nullopt;
    std::array<char, 36> latin1{};
    for (qsizetype i = 0; i < 36; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c > 0x7f)
            return std::nullopt;
        latin1[std::size_t(i)] = char(c);
    }
    return uuidFromStoredBytes(latin1.data(), qsizetype(latin1.size()));
}

} // namespace kestrum
