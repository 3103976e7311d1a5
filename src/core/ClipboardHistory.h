// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clip.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/Pasteboard.h"
#include "platform/Scheduler.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace kestrum {

class ClipboardArchive;
class HistoryFile;

// The clipboard history: what the pasteboard's copies were, newest first, kept in the history
// file, and the switch that records them. Its failures become one German text in storageError.
// The pinned texts live with the productivity store; the history brings the missing ones in when
// the file opens and drops those it deletes. Main thread only.
class ClipboardHistory : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<Clip> clips READ clips WRITE setClips NOTIFY clipsChanged)
    Q_PROPERTY(QString storageError READ storageError WRITE setStorageError NOTIFY storageErrorChanged)
    Q_PROPERTY(bool recording READ recording WRITE setRecording NOTIFY recordingChanged)

public:
    // The pinned texts, read and written where they are kept.
    struct Pins {
        std::function<QStringList()> get;
        std::function<void(const QStringList&)> set;
    };

    // Takes the pasteboard's change count as the one already seen. open() comes before the rest.
    ClipboardHistory(
        Defaults& defaults, std::shared_ptr<Pasteboard> clipboard, Scheduler& scheduler, const Clock& clock, Pins pins);
    ~ClipboardHistory() override;

    // Opens the history file, or a private in-memory history without a URL, and brings the pins
    // into it. A file that does not open leaves the history empty and closed, with the text in
    // storageError.
    void open(std::optional<QUrl> url);
    // Sets recording from the stored value, true when there is none or it is no Bool.
    void restoreRecording();

    // Takes the pasteboard's current text into the history, unless it was seen already, recording
    // is off, it is marked as not to keep, blank or too long.
    void poll();
    // The pasteboard's change count the last poll saw.
    qint64 pasteCount() const { return m_pasteCount; }
    // Puts the text on the pasteboard as a new plain-text item and takes the new change count as
    // seen, so that the own copy is not captured. False when the pasteboard refuses the write
    // (another application copied after it): that copy is captured by the next poll instead.
    bool copyBack(const QString& text);
    // Deletes the clip's text from the file and the list, and unpins it.
    void remove(const Clip& clip);
    // Deletes every clip and every pin.
    void clear();
    // At quit: the last try to write the copies that still wait for a history file held by
    // another process.
    void finish();
    // The open archive; null while the history file is closed or not open yet.
    ClipboardArchive* archive() const;

    // Newest first, each text once.
    const QList<Clip>& clips() const { return m_clips; }
    void setClips(const QList<Clip>& value);
    const QString& storageError() const { return m_storageError; }
    void setStorageError(const QString& value);
    // Copies are captured. Every assignment stores it under "recording".
    bool recording() const { return m_recording; }
    void setRecording(bool recording);

Q_SIGNALS:
    void clipsChanged();
    void storageErrorChanged();
    void recordingChanged();

private:
    // Brings the pins into the history; false when the file refused one (it is closed then).
    bool joinPins();

    Defaults& m_defaults;
    std::shared_ptr<Pasteboard> m_clipboard;
    Scheduler& m_scheduler;
    const Clock& m_clock;
    Pins m_pins;
    std::unique_ptr<HistoryFile> m_file;
    qint64 m_pasteCount = 0;
    QList<Clip> m_clips;
    QString m_storageError;
    bool m_recording = true;
};

} // namespace kestrum
