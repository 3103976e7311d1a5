// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileIndex.h"

#include <QHash>

class QProcess;

namespace kestrum {

// File-name queries over plocate databases. Each query is one child process run with an
// argument list (never through a shell, the text after "--"), gathered when it exits. The index
// is refreshed by updatedb, not live, so a query reports once.
//
// Which databases: as for plocate itself, the system database and those LOCATE_PATH lists
// (separated by ":", a backslash escaping the next character). The listed ones are read first,
// since the matches read are bounded and a busy system index would crowd out a private one. A
// database that does not exist is left out, where plocate would fail the whole query, so a
// private index works also where the system one was never built.
class PlocateFileIndex final : public FileIndex {
    Q_OBJECT

public:
    // No databases: those of the environment (databasesFromEnvironment). Empty program: "plocate"
    // from PATH. `limit` bounds the matches read per query, taken in the databases' path order
    // (so the home folder comes before /usr and /var) and then sorted by file name. Reading is
    // what costs: in a million paths plocate needs about 35 ms for 1000 case-insensitive matches,
    // ten times that for 20000.
    explicit PlocateFileIndex(
        QStringList databases = {}, QString program = {}, int limit = 1000, QObject* parent = nullptr);
    ~PlocateFileIndex() override;

    bool start(quint64 id, const QString& text) override;
    void stop(quint64 id) override;

    static const QString kSystemDatabase;
    // The entries of a LOCATE_PATH value followed by the system database, each once.
    static QStringList databasesFromEnvironment(const QString& locatePath);
    const QStringList& databases() const { return m_databases; }

    // The argument list for a text over the given databases: case-insensitive file-name
    // substring; glob characters and backslashes escaped so the text is matched literally.
    QStringList arguments(const QString& text, const QStringList& databases) const;
    // Queries whose child still runs.
    int running() const { return int(m_children.size()); }

private:
    void onFinished(quint64 id, QProcess* child, int exitCode, bool crashed);
    static void end(QProcess* child);

    QStringList m_databases;
    QString m_program;
    int m_limit;
    QHash<quint64, QProcess*> m_children;
};

} // namespace kestrum
