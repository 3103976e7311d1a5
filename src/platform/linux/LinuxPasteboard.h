// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Pasteboard.h"
#include "platform/linux/ClipboardSnapshot.h"

#include <QClipboard>
#include <QMap>
#include <QMimeData>
#include <QObject>
#include <QPointer>

#include <memory>

struct xcb_connection_t;

namespace kestrum {

class X11ClipboardWatcher;

// The X11 CLIPBOARD selection, for the main thread.
//
// Reads never block: another client's contents are read by an X11ClipboardWatcher on its own
// thread with bounded waits, and handed here as a snapshot, together with one step of the change
// count. Own writes go through QClipboard (so Qt serves them to other clients); clearContents
// raises the count at once, and the X echo of an own write is not counted again. A write that the
// server refuses changes nothing here (see Pasteboard).
//
// Needs a QGuiApplication on the xcb platform to see other clients. Elsewhere (offscreen, no GUI
// application) the board holds only what this process writes, and nothing else moves the count.
class LinuxPasteboard final : public QObject, public Pasteboard {
    Q_OBJECT

public:
    // The time stamp an own write claims CLIPBOARD with. The server ignores a claim older than the
    // selection's last change. Qt claims with the time of the last X event it handled, so a copy by
    // another client that Qt has not handled yet makes Qt's claim fail; `current` asks the server
    // for its time first, so that only a copy made after that wins. `lastEvent` is Qt's own way,
    // for tests that need the server to refuse a write.
    enum class ClaimTime { current, lastEvent };

    explicit LinuxPasteboard(const ClipboardLimits& limits = {}, ClaimTime claimTime = ClaimTime::current);
    ~LinuxPasteboard() override;
    QString name() const override { return QStringLiteral("general"); }
    qint64 changeCount() const override { return m_changeCount; }
    QStringList types() const override { return m_snapshot->types; }
    std::optional<QString> string() const override;
    bool stringTooLong() const override;
    // Gives the bytes of the plain text and of the password-manager hint; other listed types are
    // not read from their owner, because that would mean waiting for it.
    std::optional<QByteArray> data(const QString& type) const override;
    qint64 clearContents() override;
    bool setString(const QString& text) override;
    bool setData(const QByteArray& bytes, const QString& type) override;
    void releaseGlobally() override { }

    // Whether changes by other X clients are seen (xcb platform with XFixes).
    bool watchesOtherClients() const { return m_watcher != nullptr; }

private:
    // What a refused write puts back.
    struct Saved {
        qint64 changeCount;
        std::shared_ptr<const ClipboardSnapshot> snapshot;
        bool ownCurrent;
        QStringList ownTypes;
        QMap<QString, QByteArray> ownItems;
    };

    void applyForeign(std::shared_ptr<const ClipboardSnapshot> snapshot, bool initial);
    void onQtClipboardChanged(QClipboard::Mode mode);
    Saved save() const;
    void restore(Saved saved);
    bool pushOwnItem();
    bool ownedOnServer() const;

    ClaimTime m_claimTime = ClaimTime::current;
    qint64 m_changeCount = 0;
    std::shared_ptr<const ClipboardSnapshot> m_snapshot;

    // The item this process is writing, valid from clearContents until someone else changes the board.
    bool m_ownCurrent = false;
    QStringList m_ownTypes;
    QMap<QString, QByteArray> m_ownItems;
    QPointer<QMimeData> m_ownMime;
    bool m_writing = false;

    xcb_connection_t* m_qtConnection = nullptr;
    uint32_t m_clipboardAtom = 0;
    uint32_t m_ownBase = 0;
    uint32_t m_ownMask = 0;
    std::unique_ptr<X11ClipboardWatcher> m_watcher;
};

class LinuxPasteboards final : public Pasteboards {
public:
    std::shared_ptr<Pasteboard> general() override;
    // Named boards are private to this process.
    std::shared_ptr<Pasteboard> withUniqueName() override;

private:
    std::shared_ptr<LinuxPasteboard> m_general;
};

} // namespace kestrum
