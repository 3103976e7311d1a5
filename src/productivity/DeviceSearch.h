// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AppCatalog.h"
#include "platform/FileIndex.h"
#include "platform/Scheduler.h"

#include <QCollator>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QByteArrayList>
#include <QStringList>
#include <QUrl>

#include <vector>

namespace kestrum {

inline const QString kSearchIdleStatus = QStringLiteral("Programme und Dateien auf deinem Mac finden.");
inline const QString kSearchWaitingStatus = QStringLiteral("Suche im Spotlight-Index \u2026");
inline const QString kSearchUnavailableStatus
    = QStringLiteral("Spotlight nicht verf\u00fcgbar. Gefundene Programme werden angezeigt.");
// Follows the decimal count of the results.
inline const QString kSearchCountSuffix
    = QStringLiteral(" Treffer \u00b7 Programme zuerst \u00b7 Spotlight-Dateiindex");
inline const QString kSearchNoHitsStatus
    = QStringLiteral("Keine Treffer. Nicht indexierte oder gesch\u00fctzte Dateien k\u00f6nnen fehlen.");

// Typing pauses this long before the file index is asked.
inline constexpr double kSearchDelay = 0.25;
// Index results looked at per merge (after the exclusions), and results shown.
inline constexpr int kSearchExamined = 300;
inline constexpr int kSearchShown = 80;

inline const QString kScopeAll = QStringLiteral("Alle");
inline const QString kScopeApps = QStringLiteral("Apps");
inline const QString kScopeFiles = QStringLiteral("Dateien");

// The results of a scope, in their order: "Alle" everything, "Apps" the applications, any other
// scope everything else.
QList<QUrl> filterByScope(const QList<QUrl>& results, const QString& scope);

// Folders whose contents are never search results: the trash, the caches and the system's own
// trees. Built from the user's home when not given.
QStringList defaultSearchExclusions(const QString& home);

// Whether an index result is left out: it lies in one of `folders`, or in a hidden folder, or is
// itself hidden, unless the typed text itself starts with ".".
bool excludedFromSearch(const QString& path, const QStringList& folders, const QString& text);

// Plain order by file name: Unicode scalar values after canonical composition, case-sensitive.
bool precedesByName(const QString& a, const QString& b);

// The store behind the search page: installed applications by name at every keystroke, files
// from the file index once typing pauses, merged (applications first), capped and described by
// a status line. Every assignment of `text` starts afresh, also an equal one. Main thread only.
class DeviceSearch : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QList<QUrl> results READ results NOTIFY resultsChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)

public:
    // Reads the catalog once, now. An empty exclusion list means defaultSearchExclusions(home).
    DeviceSearch(AppCatalog& catalog, FileIndex& index, Scheduler& scheduler, QObject* parent = nullptr,
        QLocale locale = QLocale(), QStringList exclusions = {});
    // Cancels the pending start and stops the query.
    ~DeviceSearch() override;

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    // Ranked, at most kSearchShown, file URLs; applications are desktop entries.
    const QList<QUrl>& results() const { return m_results; }
    // True from a non-blank keystroke until the first merge or until the index proves unavailable.
    bool searching() const { return m_searching; }
    const QString& status() const { return m_status; }

    // Cancels the pending start; stops the current query, whose events are ignored from now on.
    void stop();

    // The desktop entries found at construction, in catalog order.
    const QList<QUrl>& installed() const { return m_installedUrls; }
    // An application's localized name; for any other item (or an unnamed entry) its file name.
    // Applications are put in order by this name, since it is what the page shows of them.
    QString displayName(const QUrl& url) const;

signals:
    void textChanged();
    void resultsChanged();
    void searchingChanged();
    void statusChanged();

private:
    struct App {
        QUrl url;
        QString fileName;
        QString name;
        // Place in the name order (precedesByName) among all applications, equal names in
        // catalog order.
        int nameRank = 0;
        QCollatorSortKey rankKey; // for the ranking
    };

    void schedule();
    void start(const QString& trimmed);
    void merge(quint64 id, const QByteArrayList& paths);
    void fail(quint64 id);
    // Indexes into m_apps whose file name or localized name contains the text, ignoring case.
    std::vector<int> appHits(const QString& trimmed) const;
    void setResults(QList<QUrl> results);
    void setSearching(bool searching);
    void setStatus(const QString& status);

    FileIndex& m_index;
    Scheduler& m_scheduler;
    QCollator m_collator;
    QStringList m_exclusions;
    std::vector<App> m_apps;
    QList<QUrl> m_installedUrls;
    QHash<QUrl, int> m_appByUrl;

    QString m_text;
    QList<QUrl> m_results;
    bool m_searching = false;
    QString m_status = kSearchIdleStatus;
    quint64 m_query = 0; // 0: none
    WorkItemHandle m_pending;
};

} // namespace kestrum
