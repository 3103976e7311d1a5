// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/HistoryFile.h"

#include "core/ClipboardArchive.h"
#include "core/Log.h"

#include <sqlite3.h>

#include <algorithm>

namespace kestrum {

namespace {

// Whether a failure came from another process holding the file, not from the file.
bool heldByOther(const std::exception& e)
{
    const auto* failure = dynamic_cast<const ClipboardArchive::Failure*>(&e);
    return failure && failure->locked();
}

} // namespace

HistoryFile::HistoryFile(Scheduler& scheduler, std::optional<QUrl> url, Hooks hooks)
    : m_scheduler(scheduler)
    , m_url(std::move(url))
    , m_hooks(std::move(hooks))
{
}

HistoryFile::~HistoryFile()
{
    if (m_retry)
        m_retry->cancel();
}

QList<Clip> HistoryFile::open()
{
    try {
        return openArchive();
    } catch (const std::exception& e) {
        if (heldByOther(e)) {
            qCInfo(lcCore) << "the history file is held by another process; it is opened once it is free";
            m_openLater = true;
            arm(kRetrySeconds);
        }
        throw;
    }
}

QList<Clip> HistoryFile::openArchive()
{
    auto archive = std::make_unique<ClipboardArchive>(m_url);
    QList<Clip> clips = archive->load();
    m_archive = std::move(archive);
    return clips;
}

void HistoryFile::close()
{
    m_archive.reset();
    m_openLater = false;
    m_waiting.clear();
    if (m_retry)
        m_retry->cancel();
    m_retry.reset();
}

HistoryFile::Save HistoryFile::save(const Clip& clip, std::optional<Clip> replaced)
{
    if (!usable())
        return Save::failed;
    if (m_archive && m_waiting.isEmpty()) {
        try {
            m_archive->save(clip);
            return Save::written;
        } catch (const std::exception& e) {
            if (!heldByOther(e))
                return Save::failed;
        }
        qCInfo(lcCore) << "the history file is held by another process; copies wait in memory until it is free";
    } else if (const qsizetype at = indexOf(clip.text); at >= 0) {
        // The file still holds what the earlier save of this text was to replace.
        replaced = m_waiting.takeAt(at).replaced;
    }
    m_waiting.append(Waiting{clip, std::move(replaced)});
    arm(kRetrySeconds);
    return Save::waiting;
}

bool HistoryFile::remove(const QString& text)
{
    const qsizetype at = indexOf(text);
    // Never in the file: nothing to write, also while a file held at start is not open yet.
    if (at >= 0 && !m_waiting.at(at).replaced) {
        m_waiting.removeAt(at);
        return true;
    }
    if (!m_archive)
        return false;
    try {
        m_archive->deleteText(text);
    } catch (const std::exception&) {
        return false;
    }
    if (at >= 0)
        m_waiting.removeAt(at);
    return true;
}

bool HistoryFile::clear()
{
    if (!m_archive || sqlite3_exec(m_archive->db(), "DELETE FROM clips", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    m_waiting.clear();
    return true;
}

void HistoryFile::finish()
{
    if (m_retry)
        m_retry->cancel();
    m_retry.reset();
    if (m_waiting.isEmpty())
        return;
    const qsizetype waiting = m_waiting.size();
    qsizetype refused = 0;
    try {
        // At quit nothing else waits for the main thread: the last try may wait a moment.
        if (m_archive)
            m_archive->setBusyTimeout(kQuitWaitMs);
        else if (m_openLater)
            m_archive = std::make_unique<ClipboardArchive>(m_url, kQuitWaitMs);
        while (m_archive && !m_waiting.isEmpty()) {
            try {
                m_archive->save(m_waiting.first().clip);
            } catch (const std::exception& e) {
                if (heldByOther(e))
                    break;
                ++refused;
            }
            m_waiting.removeFirst();
        }
        if (m_archive)
            m_archive->setBusyTimeout(0);
    } catch (const std::exception& e) {
        qCWarning(lcCore) << "the history file could not be opened at quit:" << e.what();
    }
    if (const qsizetype lost = refused + m_waiting.size())
        qCWarning(lcCore) << lost << "of" << waiting << "copies that waited for the history file are lost at quit";
    m_waiting.clear();
}

void HistoryFile::undo(QList<Clip>& clips, const Waiting& refused)
{
    clips.removeIf([&](const Clip& c) { return c.text == refused.clip.text; });
    if (!refused.replaced)
        return;
    const auto at = std::find_if(
        clips.begin(), clips.end(), [&](const Clip& c) { return c.date < refused.replaced->date; });
    clips.insert(at, *refused.replaced);
}

void HistoryFile::retry()
{
    m_retry.reset();
    if (!m_archive) {
        if (!m_openLater)
            return;
        std::optional<QList<Clip>> clips;
        try {
            clips = openArchive();
        } catch (const std::exception& e) {
            if (heldByOther(e)) {
                arm(kRetrySeconds);
                return;
            }
            qCWarning(lcCore) << "the history file that was held cannot be opened:" << e.what();
            close();
            if (m_hooks.opened)
                m_hooks.opened(std::nullopt);
            return;
        }
        m_openLater = false;
        replayWaiting(*clips);
        if (m_hooks.opened)
            m_hooks.opened(std::move(clips));
        // The hook may have closed the file again, or armed the timer for saves of its own.
        if (!m_archive)
            return;
        if (m_retry)
            m_retry->cancel();
        m_retry.reset();
    }
    if (m_waiting.isEmpty())
        return;
    try {
        m_archive->save(m_waiting.first().clip);
    } catch (const std::exception& e) {
        if (heldByOther(e)) {
            arm(kRetrySeconds);
            return;
        }
        const Waiting refused = m_waiting.takeFirst();
        if (m_hooks.refused)
            m_hooks.refused(refused);
        if (!m_waiting.isEmpty())
            arm(0.0);
        return;
    }
    m_waiting.removeFirst();
    if (!m_waiting.isEmpty()) {
        // One write per turn of the event loop: the next one after whatever else waits.
        arm(0.0);
        return;
    }
    qCInfo(lcCore) << "the history file is free again; the copies that waited are written";
    if (m_hooks.written)
        m_hooks.written();
}

void HistoryFile::arm(double seconds)
{
    if (m_retry)
        return;
    m_retry = m_scheduler.after(seconds, [this] { retry(); });
}

void HistoryFile::replayWaiting(QList<Clip>& loaded)
{
    for (Waiting& waiting : m_waiting) {
        const auto same = std::find_if(
            loaded.begin(), loaded.end(), [&](const Clip& c) { return c.text == waiting.clip.text; });
        if (same != loaded.end()) {
            waiting.clip.id = same->id;
            waiting.replaced = *same;
            loaded.erase(same);
        }
        loaded.prepend(waiting.clip);
    }
}

qsizetype HistoryFile::indexOf(const QString& text) const
{
    const auto at = std::find_if(
        m_waiting.begin(), m_waiting.end(), [&](const Waiting& w) { return w.clip.text == text; });
    return at == m_waiting.end() ? -1 : at - m_waiting.begin();
}

} // namespace kestrum
