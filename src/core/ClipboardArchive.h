#pragma once

#include "core/Clip.h"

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
        Failure(Kind kind, const std::string& message);
        Kind kind() const noexcept { return m_kind; }

    private:
        Kind m_kind;
    };

    // Opens (creating when missing) the database file at a local file URL, creating its folder
    // with mode 0700 and setting the file to 0600; without a URL a private in-memory database.
    explicit ClipboardArchive(const std::optional<QUrl>& url);
    ~ClipboardArchive();
    ClipboardArchive(const ClipboardArchive&) = delete;
    ClipboardArchive& operator=(const ClipboardArchive&) = delete;

    // Every stored clip, newest date first; rows of equal date newest insert first.
    QList<Clip> load() const;
    // Inserts the clip, or, when its text is stored already, only moves that row's date.
    void save(const Clip& clip);
    // Removes the row with exactly this text; a text that is not stored is no error.
    void deleteText(const QString& text);

    // The open connection, for callers that run a one-off statement of their own.
    sqlite3* db() const noexcept { return m_db; }

    // $XDG_DATA_HOME/Kestrum/clipboard.sqlite, computed on each call.
    static QUrl localURL();

private:
    sqlite3* m_db = nullptr;
};

} // namespace kestrum
