// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClipboardArchive.h"

#include "platform/Clock.h"
#include "platform/Uuid.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUtf8StringView>

#include <sqlite3.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kestrum {

namespace {

using Failure = ClipboardArchive::Failure;

constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;

const char* const kSchema = "CREATE TABLE IF NOT EXISTS clips (id TEXT PRIMARY KEY, text TEXT NOT NULL UNIQUE, "
                            "date REAL NOT NULL)";
const char* const kSelect = "SELECT id,text,date FROM clips ORDER BY date DESC,rowid DESC";
const char* const kUpsert
    = "INSERT INTO clips(id,text,date) VALUES(?,?,?) ON CONFLICT(text) DO UPDATE SET date=excluded.date";
const char* const kDelete = "DELETE FROM clips WHERE text=?";

// SQLITE_TRANSIENT without its C-style cast: SQLite takes its own copy of the bytes while binding.
const sqlite3_destructor_type kTransient = reinterpret_cast<sqlite3_destructor_type>(static_cast<std::intptr_t>(-1));

// Whether the last failure on the connection came from another connection holding the file.
bool lockedOut(sqlite3* db)
{
    const int code = sqlite3_errcode(db) & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

Failure storage(const char* what, sqlite3* db)
{
    return Failure(Failure::Kind::storage, std::string(what) + ": " + sqlite3_errmsg(db), lockedOut(db));
}

Failure fileSystem(const char* what, const QByteArray& path, int error)
{
    return Failure(
        Failure::Kind::fileSystem, std::string(what) + " " + path.toStdString() + ": " + std::strerror(error));
}

// Creates every missing folder of the path with mode 0700; folders that exist keep their mode.
void makeFolders(const QByteArray& folder)
{
    std::vector<QByteArray> missing;
    QByteArray p = folder;
    while (!p.isEmpty()) {
        struct stat st { };
        if (::stat(p.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                throw fileSystem("cannot create folder", p, ENOTDIR);
            break;
        }
        if (errno != ENOENT)
            throw fileSystem("cannot inspect folder", p, errno);
        missing.push_back(p);
        const qsizetype slash = p.lastIndexOf('/');
        if (slash <= 0)
            break;
        p.truncate(slash);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->constData(), 0700) != 0) {
            const int error = errno;
            struct stat st { };
            if (error == EEXIST && ::stat(it->constData(), &st) == 0 && S_ISDIR(st.st_mode))
                continue; // made by someone else meanwhile; it keeps its mode
            throw fileSystem("cannot create folder", *it, error);
        }
        // The umask must not take bits away from the owner.
        if (::chmod(it->constData(), 0700) != 0)
            throw fileSystem("cannot set mode of folder", *it, errno);
    }
}

// A prepared statement that is finalized on every way out.
class Statement {
public:
    Statement(sqlite3* db, const char* sql, const char* what)
        : m_db(db)
        , m_what(what)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw storage(what, db);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return m_stmt; }

    void bindText(int index, const QByteArray& utf8)
    {
        // With its exact byte count, so an embedded NUL is kept.
        check(sqlite3_bind_text64(
            m_stmt, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()), kTransient, SQLITE_UTF8));
    }
    void bindBlob(int index, const QByteArray& bytes)
    {
        check(sqlite3_bind_blob64(
            m_stmt, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()), kTransient));
    }
    void bindDouble(int index, double value) { check(sqlite3_bind_double(m_stmt, index, value)); }

    // Steps a statement that returns no rows.
    void run()
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            throw storage(m_what, m_db);
    }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            throw storage(m_what, m_db);
    }

    sqlite3* m_db;
    const char* m_what;
    sqlite3_stmt* m_stmt = nullptr;
};

// Around a statement that reads the whole table: holds the connection's mutex throughout, so the
// calls for each row find it held instead of taking it once each, and afterwards hands back the
// page cache that the scan filled.
class WholeTableRead {
public:
    explicit WholeTableRead(sqlite3* db)
        : m_db(db)
    {
        sqlite3_mutex_enter(sqlite3_db_mutex(m_db));
    }
    ~WholeTableRead()
    {
        sqlite3_db_release_memory(m_db);
        sqlite3_mutex_leave(sqlite3_db_mutex(m_db));
    }
    WholeTableRead(const WholeTableRead&) = delete;
    WholeTableRead& operator=(const WholeTableRead&) = delete;

private:
    sqlite3* m_db;
};

void execute(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = std::string(sql) + ": " + (message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
        throw Failure(Failure::Kind::storage, text, lockedOut(db));
    }
}

// A result column as UTF-8 text; no data for NULL. It takes one call on the statement, which
// locks the connection, instead of two: the value calls that follow are covered by the mutex
// that WholeTableRead holds. `type` is the column's type as stored.
QByteArrayView textColumn(sqlite3_stmt* stmt, int column, int* type = nullptr)
{
    sqlite3_value* value = sqlite3_column_value(stmt, column);
    if (type)
        *type = sqlite3_value_type(value);
    // Text first, then its byte count, as SQLite asks.
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return data ? QByteArrayView(data, sqlite3_value_bytes(value)) : QByteArrayView();
}

// UTF-8 with invalid sequences replaced by U+FFFD. A leading U+FEFF is part of the text, so a
// text that begins with one comes back as it was saved.
QString decodeText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QChar(0xFEFF) + QString::fromUtf8(bytes.sliced(3));
    return QString::fromUtf8(bytes);
}

// The id column's bytes as a UUID. A leading UTF-8 byte-order mark is skipped, as decoding the
// column as UTF-8 text would.
std::optional<QUuid> storedId(QByteArrayView bytes)
{
    if (bytes.size() == 39 && bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return uuidFromStoredBytes(bytes.data(), bytes.size());
}

} // namespace

ClipboardArchive::Failure::Failure(Kind kind, const std::string& message, bool locked)
    : std::runtime_error(message)
    , m_kind(kind)
    , m_locked(locked)
{
}

ClipboardArchive::ClipboardArchive(const std::optional<QUrl>& url, int busyTimeoutMs)
{
    QByteArray path = QByteArrayLiteral(":memory:");
    if (url) {
        if (!url->isLocalFile() || url->toLocalFile().isEmpty())
            throw Failure(Failure::Kind::fileSystem, "not a local file URL: " + url->toString().toStdString());
        const QFileInfo file(url->toLocalFile());
        makeFolders(QFile::encodeName(file.absolutePath()));
        path = QFile::encodeName(file.absoluteFilePath());
    }

    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.constData(), &db, kOpenFlags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message
            = std::string("open ") + path.toStdString() + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        throw Failure(Failure::Kind::storage, message);
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    try {
        execute(db, "PRAGMA secure_delete=ON");
        execute(db, "PRAGMA synchronous=FULL");
        execute(db, kSchema);
        execute(db, "PRAGMA cache_size=-32768");
        if (url && ::chmod(path.constData(), 0600) != 0)
            throw fileSystem("cannot set mode of", path, errno);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    m_db = db;
}

ClipboardArchive::~ClipboardArchive()
{
    sqlite3_close(m_db);
}

void ClipboardArchive::setBusyTimeout(int ms)
{
    sqlite3_busy_timeout(m_db, ms);
}

QList<Clip> ClipboardArchive::load()
{
    m_stored.clear();
    const WholeTableRead read(m_db);
    Statement statement(m_db, kSelect, "load");
    sqlite3_stmt* stmt = statement.get();
    QList<Clip> clips;
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            return clips;
        if (rc != SQLITE_ROW) {
            m_stored.clear();
            throw storage("load", m_db);
        }

        const QByteArrayView idBytes = textColumn(stmt, 0);
        const std::optional<QUuid> id = idBytes.isNull() ? std::nullopt : storedId(idBytes);
        if (!id) {
            m_stored.clear();
            throw Failure(Failure::Kind::storage, "load: row with an id that is not a UUID");
        }
        int type = SQLITE_TEXT;
        const QByteArrayView textBytes = textColumn(stmt, 1, &type);
        if (textBytes.isNull()) {
            m_stored.clear();
            throw Failure(Failure::Kind::storage, "load: row without a text");
        }
        QString text = decodeText(textBytes);
        // Written by something else: binding the decoded text would not find this row again.
        if (type != SQLITE_TEXT || !QUtf8StringView(textBytes).isValidUtf8())
            m_stored[text].append(StoredText{textBytes.toByteArray(), type == SQLITE_BLOB});
        // A date no clock can hold, written by something else, takes the nearest one that can be
        // held: one such row must not cost the others. The row stays as it is.
        const QDateTime date = clampedDateFromReferenceSeconds(sqlite3_column_double(stmt, 2));
        clips.append(Clip{*id, std::move(text), date});
    }
}

template <typename Work> void ClipboardArchive::withStoredRowsRemoved(const QString& text, Work work)
{
    const auto stored = m_stored.constFind(text);
    if (stored == m_stored.constEnd()) {
        work();
        return;
    }
    execute(m_db, "BEGIN IMMEDIATE");
    try {
        for (const StoredText& row : *stored) {
            Statement statement(m_db, kDelete, "delete");
            if (row.blob)
                statement.bindBlob(1, row.bytes);
            else
                statement.bindText(1, row.bytes);
            statement.run();
        }
        work();
        execute(m_db, "COMMIT");
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    m_stored.remove(text);
}

void ClipboardArchive::save(const Clip& clip)
{
    withStoredRowsRemoved(clip.text, [&] {
        Statement statement(m_db, kUpsert, "save");
        statement.bindText(1, uuidString(clip.id).toUtf8());
        statement.bindText(2, clip.text.toUtf8());
        statement.bindDouble(3, secondsSinceReference(clip.date));
        statement.run();
    });
}

void ClipboardArchive::deleteText(const QString& text)
{
    withStoredRowsRemoved(text, [&] {
        Statement statement(m_db, kDelete, "delete");
        statement.bindText(1, text.toUtf8());
        statement.run();
    });
}

QUrl ClipboardArchive::localURL()
{
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Kestrum/clipboard.sqlite"));
}

} // namespace kestrum
