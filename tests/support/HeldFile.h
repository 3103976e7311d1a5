// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

namespace kestrum::test {

// What another program does to the history file while it works on it.
enum class Hold {
    write, // BEGIN IMMEDIATE: others may read but not write (a database browser editing)
    exclusive, // BEGIN EXCLUSIVE: others may neither read nor write
    read, // an open read transaction: others cannot commit a write (a backup tool copying it)
};

inline const char* holdName(Hold hold)
{
    switch (hold) {
    case Hold::write:
        return "BEGIN IMMEDIATE";
    case Hold::exclusive:
        return "BEGIN EXCLUSIVE";
    case Hold::read:
        return "read transaction";
    }
    return "?";
}

// A second connection on a SQLite file that holds a lock on it until release() or its end.
class HeldFile {
public:
    HeldFile(const QString& path, Hold hold)
    {
        if (sqlite3_open(QFile::encodeName(path).constData(), &m_db) != SQLITE_OK)
            return;
        const char* sql = hold == Hold::write ? "BEGIN IMMEDIATE"
            : hold == Hold::exclusive         ? "BEGIN EXCLUSIVE"
                                              : "BEGIN; SELECT count(*) FROM sqlite_master";
        m_holding = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldFile() { release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool holding() const { return m_holding; }

    void release()
    {
        if (m_holding)
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        m_holding = false;
        sqlite3_close(m_db);
        m_db = nullptr;
    }

    // The first column of each row of a query through the holder, which can read what it holds.
    QStringList column(const char* sql) const
    {
        QStringList out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            return {QStringLiteral("<%1>").arg(QString::fromUtf8(sqlite3_errmsg(m_db)))};
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* m_db = nullptr;
    bool m_holding = false;
};

} // namespace kestrum::test
