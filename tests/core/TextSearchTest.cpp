// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TextSearch.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace kestrum;

namespace {

TEST(TextSearch, IgnoresLetterCase)
{
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"Hallo Welt", "WELT", true},
        {"Hallo Welt", "lo w", true},
        {"Hallo Welt", "welt!", false},
        {"Hallo Welt", "t", true},
        {"ab", "abc", false},
        {"Äpfel und Birnen", "äPFEL", true},
        {"Straße", "STRASSE", false},
        {"x", "", true},
        {"", "a", false},
        {"aaab", "aab", true},
    };
    for (const auto& [text, search, found] : cases)
        EXPECT_EQ(TextSearch(QString::fromUtf8(search)).in(QString::fromUtf8(text)), found) << text << " / " << search;
}

} // namespace
