// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/ClipboardSnapshot.h"

#include <QHash>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace kestrum {

// Watches the CLIPBOARD selection on its own X connection and thread, and reads each new content
// of another client (targets, UTF-8 text, the password-manager hint) with bounded waits and
// bounded sizes, so a client that never answers or offers without end cannot stall anyone but
// this thread, nor that thread for long. Every wait also ends when the watcher is dropped.
// Ownership changes to windows of this process's own Qt connection are not read: the caller knows
// what it wrote.
class X11ClipboardWatcher {
public:
    // Runs on the watcher's thread, once per content read. `initial` marks the content found at
    // start, which is not a change.
    using Publish = std::function<void(std::shared_ptr<const ClipboardSnapshot> snapshot, bool initial)>;

    // Connects to $DISPLAY; nullptr when there is no X server or no XFixes. A window w belongs to
    // this process when (w & ~ownMask) == ownBase.
    static std::unique_ptr<X11ClipboardWatcher> create(
        uint32_t ownBase, uint32_t ownMask, const ClipboardLimits& limits, Publish publish);
    // Stops the thread and joins it; returns promptly even while a read is waiting.
    ~X11ClipboardWatcher();

    // Bytes of property values received from the server so far, all reads together.
    qint64 bytesRead() const { return m_bytesRead.load(std::memory_order_relaxed); }

    X11ClipboardWatcher(const X11ClipboardWatcher&) = delete;
    X11ClipboardWatcher& operator=(const X11ClipboardWatcher&) = delete;

private:
    using Clock = std::chrono::steady_clock;
    enum class Outcome { done, refused, timedOut, failed, tooLarge, superseded, stopped };
    struct Reply {
        Outcome outcome = Outcome::failed;
        QByteArray bytes;
        xcb_atom_t type = XCB_NONE;
        uint8_t format = 0;
    };

    X11ClipboardWatcher() = default;
    bool setUp();
    void run();
    bool isOwn(xcb_window_t window) const;
    Outcome fetch(xcb_window_t owner, xcb_timestamp_t time, ClipboardSnapshot& out);
    Outcome fetchText(const QList<xcb_atom_t>& candidates, xcb_timestamp_t time, ClipboardSnapshot& out);
    // At most `maxBytes` of the owner's answer are read; a larger one is tooLarge.
    Reply convert(xcb_atom_t target, xcb_timestamp_t time, qsizetype maxBytes);
    Outcome readProperty(Reply& into, qsizetype alreadyRead, qsizetype maxBytes);
    Outcome readIncremental(Reply& into, qsizetype maxBytes);
    bool settled(xcb_window_t owner);
    // Returns the first event that `match` accepts (the caller frees it), or nullptr with `why`.
    xcb_generic_event_t* waitForEvent(
        const std::function<bool(const xcb_generic_event_t*)>& match, Clock::time_point deadline, Outcome& why);
    // The reply to the request with this sequence number (the caller frees it), or nullptr with
    // `why`: failed for an X error or a broken connection, stopped when the watcher is dropped.
    void* waitForReply(unsigned int sequence, Outcome& why);
    bool pollConnection(int timeoutMs);
    bool noteOwnerChange(const xcb_generic_event_t* event);
    xcb_atom_t intern(const char* name);
    xcb_timestamp_t serverTime();
    // Adds the names of the atoms to `names`; atoms without a name are left out.
    Outcome atomNames(const QList<xcb_atom_t>& atoms, QHash<xcb_atom_t, QString>& names);

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = XCB_NONE;
    uint8_t m_xfixesEvent = 0;
    int m_wakeFd = -1;
    uint32_t m_ownBase = 0;
    uint32_t m_ownMask = 0;
    ClipboardLimits m_limits;
    Publish m_publish;

    struct Atoms {
        xcb_atom_t clipboard = XCB_NONE;
        xcb_atom_t targets = XCB_NONE;
        xcb_atom_t utf8 = XCB_NONE;
        xcb_atom_t compoundText = XCB_NONE;
        xcb_atom_t incr = XCB_NONE;
        xcb_atom_t hint = XCB_NONE;
    } m_atoms;
    static constexpr int kProperties = 8;
    xcb_atom_t m_properties[kProperties] = {};
    int m_nextProperty = 0;
    xcb_atom_t m_property = XCB_NONE;
    // Names of atoms seen before. Another client can make up any number of atoms, so this starts
    // over when full rather than grow.
    static constexpr qsizetype kMaxCachedNames = 4096;
    QHash<xcb_atom_t, QString> m_names;

    // Latest owner change seen, in the server's order. Touched only by the watcher's thread.
    xcb_window_t m_latestOwner = XCB_NONE;
    xcb_timestamp_t m_latestTime = XCB_CURRENT_TIME;
    bool m_changed = false;

    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_bytesRead{0};
    std::thread m_thread;
};

} // namespace kestrum
