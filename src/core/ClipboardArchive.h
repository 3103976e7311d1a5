// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clip.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>
#include <string>

struct sqlite3;

namespace kestrum {

// The persistent clipboard history: one SQLite table `clips` with one row per distinct text.
// Every operation runs one statement to completion on the calling thread and either succeeds or
// throws Failure. Closing happens in the destructor.
class ClipboardArchive {
public:
    class Failure : public std::runtime_error {
    public:
        enum class Kind {
            storage, // any SQLite failure
            fileSystem, // creating the folder or setting the file mode
        };
        Failure(Kind kind, const std::string& message, bool locked = false);
        Kind kind() const noexcept { return m_kind; }
        // Another connection held the database (longer than the busy timeout, if any); the file
        // itself may be fine, and the statement can be tried again.
        bool locked() const noexcept { return m_locked; }

    private:
        Kind m_kind;
        bool m_locked;
    };

    // Opens (creating when missing) the database file at a local file URL, creating its folder
    // with mode 0700 and setting the file to 0600; without a URL a private in-memory database.
    // busyTimeoutMs: how long a statement waits for another process that holds the database; by
    // default not at all, so a held file fails the statement at once with a locked() failure.
    explicit ClipboardArchive(const std::optional<QUrl>& url, int busyTimeoutMs = 0);
    ~ClipboardArchive();
    ClipboardArchive(const ClipboardArchive&) = delete;
    ClipboardArchive& operator=(const ClipboardArchive&) = delete;

    // Every stored clip, newest date first; rows of equal date newest insert first.
    QList<Clip> load();
    // Inserts the clip, or, when its text is stored already, only moves that row's date. Rows that
    // the last load decoded to this text from something else (a BLOB, invalid UTF-8) give way.
    void save(const Clip& clip);
    // Removes the row with exactly this text, and the rows the last load decoded to it; a text that
    // is not stored is no error.
    void deleteText(const QString& text);

    // How long the following statements wait for another process's lock.
    void setBusyTimeout(int ms);

    // The open connection, for callers that run a one-off statement of their own.
    sqlite3* db() const noexcept { return m_db; }

    // $XDG_DATA_HOME/Kestrum/clipboard.sqlite, computed on each call.
    static QUrl localURL();

private:
    // A text column as stored, for a row whose text does not survive decoding and encoding again.
    struct StoredText {
        QByteArray bytes;
        bool blob = false;
    };
    // Runs `work` in one transaction with the removal of the rows stored for `text`.
    template <typename Work> void withStoredRowsRemoved(const QString& text, Work work);

    sqlite3* m_db = nullptr;
    // Per decoded text, the rows of the last load that are stored as other bytes; usually empty.
    QHash<QString, QList<StoredText>> m_stored;
};

} // namespace kestrum
