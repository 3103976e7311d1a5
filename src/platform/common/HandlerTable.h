// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <map>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrum {

// The callbacks a backend hands out tokens for (0 is never one). A dispatch visits each entry that
// was there when it began and is still there when its turn comes, as a copy, so a callback may add
// or remove entries, its own included.
template <typename Entry> class HandlerTable {
public:
    using Token = quint64;

    Token add(Entry entry)
    {
        const Token token = m_next++;
        m_entries.emplace(token, std::move(entry));
        return token;
    }
    bool remove(Token token) { return m_entries.erase(token) > 0; }
    int size() const { return int(m_entries.size()); }

    template <typename Test> int count(Test test) const
    {
        int n = 0;
        for (const auto& [token, entry] : m_entries)
            n += test(entry) ? 1 : 0;
        return n;
    }

    // Visits the entries in the order they were added. A visitor that returns bool stops the
    // dispatch by returning true; visit() then returns true.
    template <typename Visit> bool visit(Visit&& visitor)
    {
        std::vector<Token> tokens;
        tokens.reserve(m_entries.size());
        for (const auto& [token, entry] : m_entries)
            tokens.push_back(token);
        for (const Token token : tokens) {
            const auto it = m_entries.find(token);
            if (it == m_entries.end())
                continue;
            const Entry entry = it->second;
            if constexpr (std::is_void_v<std::invoke_result_t<Visit&, const Entry&>>)
                visitor(entry);
            else if (visitor(entry))
                return true;
        }
        return false;
    }

private:
    std::map<Token, Entry> m_entries;
    Token m_next = 1;
};

} // namespace kestrum
