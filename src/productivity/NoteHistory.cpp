// SPDX-License-Identifier: GPL-3.0-or-later
#include "productivity/NoteHistory.h"

namespace kestrum {

void NoteHistory::record(const QString& text)
{
    if (text == current)
        return;
    past.append(current);
    if (past.size() > kLimit)
        past.remove(0, past.size() - kLimit);
    future.clear();
    current = text;
}

std::optional<QString> NoteHistory::undo()
{
    if (past.isEmpty())
        return std::nullopt;
    future.append(current);
    current = past.takeLast();
    return current;
}

std::optional<QString> NoteHistory::redo()
{
    if (future.isEmpty())
        return std::nullopt;
    // Undo and redo only move single entries, so past and future together stay within the limit.
    past.append(current);
    current = future.takeLast();
    return current;
}

void NoteHistory::reset(const QString& text)
{
    current = text;
    past.clear();
    future.clear();
}

} // namespace kestrum
