// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TextSearch.h"

#include <algorithm>

namespace kestrum {

TextSearch::TextSearch(const QString& needle)
    : m_needle(needle)
    , m_matcher(needle, Qt::CaseInsensitive)
{
    m_ascii = std::all_of(needle.begin(), needle.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (m_ascii)
        m_folded = needle.toLower();
}

bool TextSearch::in(QStringView text) const
{
    if (m_needle.isEmpty())
        return true;
    if (!m_ascii)
        return m_matcher.indexIn(text) >= 0;
    // Plain ASCII: one pass comparing folded code units, no case tables.
    const auto fold = [](char16_t c) -> char16_t { return c >= u'A' && c <= u'Z' ? c + 32 : c; };
    const qsizetype n = m_needle.size();
    const char16_t* needle = reinterpret_cast<const char16_t*>(m_folded.constData());
    const char16_t* data = reinterpret_cast<const char16_t*>(text.data());
    const char16_t first = needle[0];
    for (qsizetype i = 0, last = text.size() - n; i <= last; ++i) {
        if (fold(data[i]) != first)
            continue;
        qsizetype k = 1;
        while (k < n && fold(data[i + k]) == needle[k])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

} // namespace kestrum
