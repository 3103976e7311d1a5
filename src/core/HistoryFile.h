// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clip.h"
#include "platform/Scheduler.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace kestrum {

class ClipboardArchive;

// The clipboard history's file: the archive, and the saves that wait while another process holds
// the file (a backup tool, a database browser). The main thread never waits for such a lock: a
// save that finds the file held waits here, in copy order, and a retry timer writes the waiting
// saves, one per turn of the event loop, once the file is free again. A file that was held when
// it was to be opened is opened by the same timer. Main thread only.
class HistoryFile {
public:
    // A save that waits for the file. `replaced`: the clip of the same text that the file holds
    // and that the capture moved to the front, if there was one.
    struct Waiting {
        Clip clip;
        std::optional<Clip> replaced;
    };
    enum class Save { written, waiting, failed };
    struct Hooks {
        // A file that was held when it was to be opened has been opened: its clips, newest first,
        // with the waiting ones in front; none when it turned out unusable (it stays closed).
        std::function<void(std::optional<QList<Clip>>)> opened;
        // A waiting save was refused for another reason than a lock (a full disk); it waits no
        // longer.
        std::function<void(const Waiting&)> refused;
        // The last waiting save is written.
        std::function<void()> written;
    };

    // Seconds between tries while the file is held.
    static constexpr double kRetrySeconds = 1.0;
    // At quit, how long the last try waits for a lock.
    static constexpr int kQuitWaitMs = 500;

    // Without a URL the history is a private in-memory database.
    HistoryFile(Scheduler& scheduler, std::optional<QUrl> url, Hooks hooks);
    ~HistoryFile();
    HistoryFile(const HistoryFile&) = delete;
    HistoryFile& operator=(const HistoryFile&) = delete;

    // Opens the archive and loads it. Throws what the archive throws; a file held by another
    // process is opened later by the retry timer, which then calls `opened`.
    QList<Clip> open();
    // The open archive; null while it is closed or not open yet.
    ClipboardArchive* archive() const { return m_archive.get(); }
    // Whether the history takes saves: the archive is open or will be opened once it is free.
    bool usable() const { return m_archive || m_openLater; }
    // Drops the archive for the rest of the run, and what waits for it.
    void close();

    // Saves the clip now, unless the file is held or earlier saves wait: then it waits behind
    // them (a waiting save of the same text gives way to it). Failed means the file refused it
    // for another reason than a lock; nothing waits then.
    Save save(const Clip& clip, std::optional<Clip> replaced);
    // Removes the text from the file and from what waits; a text that only waits never reached
    // the file and is dropped without writing, also before a file held at start is open. False
    // when the file is to be written and the archive is not open or refuses (held or not):
    // nothing changes then.
    bool remove(const QString& text);
    // Deletes every clip of the file and drops what waits. False as for remove().
    bool clear();
    // The last try, at quit: writes what waits, waiting a moment for a lock; what then still
    // waits is lost, and logged.
    void finish();

    // Puts a list back as it was before a save that was refused: the clip leaves it, and the
    // clip it replaced returns where its date puts it.
    static void undo(QList<Clip>& clips, const Waiting& refused);

private:
    QList<Clip> openArchive();
    void retry();
    // Sets the retry timer unless it is set.
    void arm(double seconds);
    // Puts the waiting saves in front of the clips just loaded; a loaded clip of the same text
    // lends its id and becomes what the save replaces.
    void replayWaiting(QList<Clip>& loaded);
    qsizetype indexOf(const QString& text) const;

    Scheduler& m_scheduler;
    std::optional<QUrl> m_url;
    Hooks m_hooks;
    std::unique_ptr<ClipboardArchive> m_archive;
    // The file was held when it was to be opened.
    bool m_openLater = false;
    QList<Waiting> m_waiting;
    WorkItemHandle m_retry;
};

} // namespace kestrum
