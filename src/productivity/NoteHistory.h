// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kestrum {

// The note editor's own undo history: whole-text snapshots, one per change, without merging.
// The fields are open so that a caller (the editor, the self-test) can reset them by assignment.
class NoteHistory {
public:
    static constexpr qsizetype kLimit = 80;

    // The text as last recorded or restored.
    QString current;
    // Earlier texts, oldest first; at most kLimit of them after a record.
    QStringList past;
    // Texts taken back by undo, the most recently undone last.
    QStringList future;

    // A text equal to `current` changes nothing, so the redo list survives such a change.
    void record(const QString& text);
    // Nothing when there is nothing to undo or redo.
    std::optional<QString> undo();
    std::optional<QString> redo();
    // Starts afresh from a text that was put in from outside.
    void reset(const QString& text);
};

} // namespace kestrum
