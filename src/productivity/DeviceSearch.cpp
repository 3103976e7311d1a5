// SPDX-License-Identifier: GPL-3.0-or-later
#include "productivity/DeviceSearch.h"

#include "core/Shelf.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>

namespace kestrum {

namespace {

// Shared by every store, since stores on one index may overlap while a page is replaced.
std::atomic<quint64> g_lastQuery{0};

QList<uint> nameKey(const QString& name)
{
    return name.normalized(QString::NormalizationForm_C).toUcs4();
}

QCollator finderCollator(const QLocale& locale)
{
    // The C locale has no collation rules at all (digit runs would compare as text).
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

bool insideFolder(const QString& path, const QString& folder)
{
    return path.startsWith(folder)
        && (path.size() == folder.size() || folder.endsWith(u'/') || path.at(folder.size()) == u'/');
}

} // namespace

QList<QUrl> filterByScope(const QList<QUrl>& results, const QString& scope)
{
    if (scope == kScopeAll)
        return results;
    const bool apps = scope == kScopeApps;
    QList<QUrl> out;
    for (const QUrl& url : results) {
        if (isApplication(url) == apps)
            out.append(url);
    }
    return out;
}

QStringList defaultSearchExclusions(const QString& home)
{
    QStringList folders = {home + QStringLiteral("/.local/share/Trash"), home + QStringLiteral("/.cache")};
    // Where XDG_DATA_HOME or XDG_CACHE_HOME point elsewhere.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty())
        folders.append(data + QStringLiteral("/Trash"));
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty())
        folders.append(cache);
    // The system's own files, as opposed to the user's documents.
    for (const char* system : {"/usr", "/lib", "/lib32", "/lib64", "/libx32", "/bin", "/sbin", "/etc", "/var", "/proc",
             "/sys", "/dev", "/run", "/boot", "/snap"})
        folders.append(QString::fromLatin1(system));
    folders.removeDuplicates();
    return folders;
}

bool excludedFromSearch(const QString& path, const QStringList& folders, const QString& text)
{
    for (const QString& folder : folders) {
        if (insideFolder(path, folder))
            return true;
    }
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    const bool hiddenNameWanted = text.startsWith(u'.');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts.at(i).startsWith(u'.') && !(hiddenNameWanted && i == parts.size() - 1))
            return true;
    }
    return false;
}

bool precedesByName(const QString& a, const QString& b)
{
    return nameKey(a) < nameKey(b);
}

DeviceSearch::DeviceSearch(AppCatalog& catalog, FileIndex& index, Scheduler& scheduler, QObject* parent, QLocale locale,
    QStringList exclusions)
    : QObject(parent)
    , m_index(index)
    , m_scheduler(scheduler)
    , m_collator(finderCollator(locale))
    , m_exclusions(exclusions.isEmpty() ? defaultSearchExclusions(QDir::homePath()) : std::move(exclusions))
{
    for (const InstalledApp& app : catalog.applications()) {
        const QUrl url = QUrl::fromLocalFile(app.path);
        if (m_appByUrl.contains(url))
            continue;
        const QString fileName = QFileInfo(app.path).fileName();
        m_appByUrl.insert(url, int(m_apps.size()));
        const QString shown = app.name.isEmpty() ? fileName : app.name;
        m_apps.push_back({url, fileName, app.name, 0, m_collator.sortKey(shown)});
        m_installedUrls.append(url);
    }
    // The name order is fixed with the catalog, so a keystroke sorts by a number.
    std::vector<std::pair<QList<uint>, int>> byName;
    byName.reserve(m_apps.size());
    for (std::size_t i = 0; i < m_apps.size(); ++i) {
        const App& app = m_apps[i];
        byName.emplace_back(nameKey(app.name.isEmpty() ? app.fileName : app.name), int(i));
    }
    std::stable_sort(byName.begin(), byName.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t rank = 0; rank < byName.size(); ++rank)
        m_apps[std::size_t(byName[rank].second)].nameRank = int(rank);
    connect(&m_index, &FileIndex::resultsChanged, this, &DeviceSearch::merge);
    connect(&m_index, &FileIndex::gatheringFinished, this, &DeviceSearch::merge);
    connect(&m_index, &FileIndex::failed, this, &DeviceSearch::fail);
}

DeviceSearch::~DeviceSearch()
{
    stop();
}

void DeviceSearch::setText(const QString& text)
{
    m_text = text;
    emit textChanged();
    schedule();
}

QString DeviceSearch::displayName(const QUrl& url) const
{
    const auto it = m_appByUrl.constFind(url);
    if (it != m_appByUrl.constEnd() && !m_apps[std::size_t(*it)].name.isEmpty())
        return m_apps[std::size_t(*it)].name;
    return QFileInfo(url.toLocalFile()).fileName();
}

void DeviceSearch::stop()
{
    if (m_pending) {
        m_pending->cancel();
        m_pending.reset();
    }
    if (m_query != 0) {
        m_index.stop(m_query);
        m_query = 0;
    }
}

std::vector<int> DeviceSearch::appHits(const QString& trimmed) const
{
    std::vector<int> hits;
    for (std::size_t i = 0; i < m_apps.size(); ++i) {
        const App& app = m_apps[i];
        if (app.fileName.contains(trimmed, Qt::CaseInsensitive) || app.name.contains(trimmed, Qt::CaseInsensitive))
            hits.push_back(int(i));
    }
    return hits;
}

void DeviceSearch::schedule()
{
    stop();
    setResults({});
    setSearching(false);
    const QString trimmed = m_text.trimmed();
    if (trimmed.isEmpty()) {
        setStatus(kSearchIdleStatus);
        return;
    }
    std::vector<int> hits = appHits(trimmed);
    std::stable_sort(hits.begin(), hits.end(),
        [this](int a, int b) { return m_apps[std::size_t(a)].nameRank < m_apps[std::size_t(b)].nameRank; });
    QList<QUrl> urls;
    urls.reserve(qsizetype(hits.size()));
    for (int i : hits)
        urls.append(m_apps[std::size_t(i)].url);
    setResults(std::move(urls));
    setSearching(true);
    setStatus(kSearchWaitingStatus);
    QPointer<DeviceSearch> self(this);
    m_pending = m_scheduler.after(kSearchDelay, [self, trimmed] {
        if (self)
            self->start(trimmed);
    });
}

void DeviceSearch::start(const QString& trimmed)
{
    m_pending.reset();
    m_query = ++g_lastQuery;
    if (!m_index.start(m_query, trimmed)) {
        // The query stays current until the next stop, so nothing of it is ever merged.
        setSearching(false);
        setStatus(kSearchUnavailableStatus);
    }
}

void DeviceSearch::fail(quint64 id)
{
    if (id == 0 || id != m_query)
        return;
    setSearching(false);
    setStatus(kSearchUnavailableStatus);
}

void DeviceSearch::merge(quint64 id, const QByteArrayList& paths)
{
    if (id == 0 || id != m_query)
        return;
    const QString trimmed = m_text.trimmed();

    struct Entry {
        QUrl url;
        bool app;
        QCollatorSortKey key;
    };
    std::vector<Entry> merged;
    QSet<QUrl> seen;
    for (int i : appHits(trimmed)) {
        const App& app = m_apps[std::size_t(i)];
        merged.push_back({app.url, true, app.rankKey});
        seen.insert(app.url);
    }
    int examined = 0;
    for (const QByteArray& native : paths) {
        if (examined == kSearchExamined)
            break;
        // Decoded for the tests of the name; the file itself is reached through the bytes.
        const QString path = QFile::decodeName(native);
        if (path.isEmpty() || excludedFromSearch(path, m_exclusions, trimmed))
            continue;
        ++examined;
        if (!nativePathExists(native))
            continue;
        const QUrl url = fileUrlFromNativePath(native);
        if (seen.contains(url))
            continue;
        seen.insert(url);
        merged.push_back({url, isApplication(url), m_collator.sortKey(QFileInfo(path).fileName())});
    }
    // Applications first, then the file manager's order of names.
    std::stable_sort(merged.begin(), merged.end(), [](const Entry& a, const Entry& b) {
        if (a.app != b.app)
            return a.app;
        return a.key.compare(b.key) < 0;
    });
    QList<QUrl> results;
    const std::size_t shown = std::min(merged.size(), std::size_t(kSearchShown));
    results.reserve(qsizetype(shown));
    for (std::size_t i = 0; i < shown; ++i)
        results.append(merged[i].url);
    setResults(std::move(results));
    setSearching(false);
    setStatus(m_results.isEmpty() ? kSearchNoHitsStatus : QString::number(m_results.size()) + kSearchCountSuffix);
}

void DeviceSearch::setResults(QList<QUrl> results)
{
    m_results = std::move(results);
    emit resultsChanged();
}

void DeviceSearch::setSearching(bool searching)
{
    m_searching = searching;
    emit searchingChanged();
}

void DeviceSearch::setStatus(const QString& status)
{
    m_status = status;
    emit statusChanged();
}

} // namespace kestrum
