// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/PlocateFileIndex.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace kestrum {

namespace {

// In a pattern without unescaped glob characters plocate matches a substring; a backslash makes
// the next character literal.
QString literalPattern(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'*' || c == u'?' || c == u'[' || c == u']')
            out += u'\\';
        out += c;
    }
    return out;
}

// plocate reads ":" in a database argument as a separator and a backslash as an escape.
QString databaseArgument(const QString& path)
{
    QString out;
    out.reserve(path.size());
    for (const QChar c : path) {
        if (c == u'\\' || c == u':')
            out += u'\\';
        out += c;
    }
    return out;
}

} // namespace

const QString PlocateFileIndex::kSystemDatabase = QStringLiteral("/var/lib/plocate/plocate.db");

QStringList PlocateFileIndex::databasesFromEnvironment(const QString& locatePath)
{
    QStringList out;
    QString entry;
    const auto take = [&] {
        if (!entry.isEmpty() && !out.contains(entry))
            out.append(entry);
        entry.clear();
    };
    for (qsizetype i = 0; i < locatePath.size(); ++i) {
        const QChar c = locatePath.at(i);
        if (c == u'\\' && i + 1 < locatePath.size())
            entry += locatePath.at(++i);
        else if (c == u':')
            take();
        else
            entry += c;
    }
    take();
    entry = kSystemDatabase;
    take();
    return out;
}

PlocateFileIndex::PlocateFileIndex(QStringList databases, QString program, int limit, QObject* parent)
    : FileIndex(parent)
    , m_databases(
          databases.isEmpty() ? databasesFromEnvironment(qEnvironmentVariable("LOCATE_PATH")) : std::move(databases))
    , m_program(program.isEmpty() ? QStringLiteral("plocate") : std::move(program))
    , m_limit(std::max(1, limit))
{
}

PlocateFileIndex::~PlocateFileIndex()
{
    for (QProcess* child : std::as_const(m_children))
        end(child);
}

QStringList PlocateFileIndex::arguments(const QString& text, const QStringList& databases) const
{
    QStringList out;
    for (const QString& database : databases)
        out << QStringLiteral("--database") << databaseArgument(database);
    out << QStringLiteral("--ignore-case") << QStringLiteral("--basename") << QStringLiteral("--null")
        << QStringLiteral("--limit") << QString::number(m_limit) << QStringLiteral("--") << literalPattern(text);
    return out;
}

bool PlocateFileIndex::start(quint64 id, const QString& text)
{
    stop(id);
    // The system database is readable only through plocate's set-group-id, so only existence is
    // checked here.
    QStringList present;
    for (const QString& database : std::as_const(m_databases)) {
        if (QFileInfo(database).isFile())
            present.append(database);
    }
    if (present.isEmpty())
        return false;
    const QString program = QStandardPaths::findExecutable(m_program);
    if (program.isEmpty())
        return false;

    auto* child = new QProcess(this);
    child->setProgram(program);
    child->setArguments(arguments(text, present));
    // plocate would add these databases once more, missing ones included.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LOCATE_PATH"));
    child->setProcessEnvironment(environment);
    child->setStandardInputFile(QProcess::nullDevice());
    connect(child, &QProcess::finished, this, [this, id, child](int exitCode, QProcess::ExitStatus status) {
        onFinished(id, child, exitCode, status == QProcess::CrashExit);
    });
    connect(child, &QProcess::errorOccurred, this, [this, id, child](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || m_children.value(id) != child)
            return;
        m_children.remove(id);
        child->deleteLater();
        emit failed(id);
    });
    m_children.insert(id, child);
    child->start();
    return true;
}

void PlocateFileIndex::stop(quint64 id)
{
    if (QProcess* child = m_children.take(id))
        end(child);
}

// Kills and reaps the child at once, so a superseded query leaves no process behind.
void PlocateFileIndex::end(QProcess* child)
{
    child->disconnect();
    if (child->state() != QProcess::NotRunning) {
        child->kill();
        child->waitForFinished(5000);
    }
    child->deleteLater();
}

namespace {

struct Entry {
    QString name;
    QByteArray path;
};

} // namespace

void PlocateFileIndex::onFinished(quint64 id, QProcess* child, int exitCode, bool crashed)
{
    if (m_children.value(id) != child)
        return;
    m_children.remove(id);
    child->deleteLater();
    const QByteArray out = child->readAllStandardOutput();
    // Exit code 1 means both "no match" and "error"; an error says why on stderr.
    if (crashed || (exitCode != 0 && (exitCode != 1 || !out.isEmpty() || !child->readAllStandardError().isEmpty()))) {
        emit failed(id);
        return;
    }
    // The bytes stay as plocate gave them: a name that is not UTF-8 must still lead to its file.
    std::vector<Entry> entries;
    for (QByteArray& path : out.split('\0')) {
        if (path.isEmpty())
            continue;
        const qsizetype slash = path.lastIndexOf('/');
        entries.push_back({QFile::decodeName(path.mid(slash + 1)), std::move(path)});
    }
    // File-name order as the index would give it: by name ignoring case, then by path.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.path < b.path;
    });
    QByteArrayList paths;
    paths.reserve(qsizetype(entries.size()));
    for (Entry& e : entries)
        paths.append(std::move(e.path));
    emit gatheringFinished(id, paths);
}

} // namespace kestrum
