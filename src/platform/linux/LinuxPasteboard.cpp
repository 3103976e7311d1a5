// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxPasteboard.h"

#include "platform/linux/X11ClipboardWatcher.h"
#include "platform/linux/Xcb.h"
#include "platform/sim/SimPasteboard.h"

#include <QGuiApplication>
#include <QtGui/private/qtx11extras_p.h>

namespace kestrum {

namespace {

QGuiApplication* guiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

// The contents other code in this process put into QClipboard; read locally, we own them.
std::shared_ptr<const ClipboardSnapshot> snapshotOf(const QMimeData& mime)
{
    auto out = std::make_shared<ClipboardSnapshot>();
    if (mime.hasText()) {
        out->types.append(PasteboardType::string);
        out->items.insert(PasteboardType::string, mime.text().toUtf8());
    }
    for (const QString& format : mime.formats()) {
        if (isPlainTextFormat(format))
            continue;
        const QByteArray bytes = mime.data(format);
        const QString type = format == kKdeSecretHint && isSecretHint(bytes) ? PasteboardType::concealed : format;
        if (!out->types.contains(type)) {
            out->types.append(type);
            out->items.insert(type, bytes);
        }
    }
    return out;
}

} // namespace

LinuxPasteboard::LinuxPasteboard(const ClipboardLimits& limits, ClaimTime claimTime)
    : m_claimTime(claimTime)
    , m_snapshot(std::make_shared<const ClipboardSnapshot>())
{
    QGuiApplication* app = guiApplication();
    if (!app)
        return;
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &LinuxPasteboard::onQtClipboardChanged);

    m_qtConnection = qtXcbConnection();
    if (!m_qtConnection)
        return;
    const xcb_setup_t* setup = xcb_get_setup(m_qtConnection);
    m_ownBase = setup->resource_id_base;
    m_ownMask = setup->resource_id_mask;
    m_clipboardAtom = internAtom(m_qtConnection, "CLIPBOARD");
    m_watcher = X11ClipboardWatcher::create(
        m_ownBase, m_ownMask, limits, [this](std::shared_ptr<const ClipboardSnapshot> snapshot, bool initial) {
            // Runs on the watcher's thread; this object outlives the watcher, which is joined first.
            QMetaObject::invokeMethod(
                this, [this, snapshot, initial] { applyForeign(snapshot, initial); }, Qt::QueuedConnection);
        });
}

LinuxPasteboard::~LinuxPasteboard()
{
    // Join before any member goes; queued snapshots die with the QObject.
    m_watcher.reset();
}

void LinuxPasteboard::applyForeign(std::shared_ptr<const ClipboardSnapshot> snapshot, bool initial)
{
    // Read before an own write reached the server: the board is ours now, and that was counted.
    if (m_ownCurrent && ownedOnServer())
        return;
    if (!initial)
        ++m_changeCount;
    m_ownCurrent = false;
    m_snapshot = std::move(snapshot);
}

void LinuxPasteboard::onQtClipboardChanged(QClipboard::Mode mode)
{
    if (mode != QClipboard::Clipboard || m_writing)
        return;
    // Other clients' changes come from the watcher; this sees only other writers in this process.
    // Qt goes on believing it owns the selection after the server refused its claim, and then hands
    // out the other client's contents, which Qt reads on this thread with long waits
    // (QInternalMimeData is Qt's base of contents read from elsewhere).
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->ownsClipboard() || !ownedOnServer())
        return;
    const QMimeData* mime = clipboard->mimeData(QClipboard::Clipboard);
    if (!mime || mime == m_ownMime.data() || mime->inherits("QInternalMimeData"))
        return;
    ++m_changeCount;
    m_ownCurrent = false;
    m_snapshot = snapshotOf(*mime);
}

bool LinuxPasteboard::ownedOnServer() const
{
    if (!m_qtConnection)
        return true;
    const XcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        m_qtConnection, xcb_get_selection_owner(m_qtConnection, m_clipboardAtom), nullptr));
    if (!reply)
        return false;
    return reply->owner != XCB_NONE && (reply->owner & ~m_ownMask) == m_ownBase;
}

std::optional<QString> LinuxPasteboard::string() const
{
    const auto it = m_snapshot->items.constFind(PasteboardType::string);
    if (it == m_snapshot->items.constEnd())
        return std::nullopt;
    return QString::fromUtf8(*it);
}

// Another client's longer text was left unread; a text that was read (own writes, and Latin-1 that
// grew in UTF-8) is measured.
bool LinuxPasteboard::stringTooLong() const
{
    if (m_snapshot->textTooLong)
        return true;
    const auto it = m_snapshot->items.constFind(PasteboardType::string);
    return it != m_snapshot->items.constEnd() && it->size() > kMaxTextBytes;
}

std::optional<QByteArray> LinuxPasteboard::data(const QString& type) const
{
    const auto it = m_snapshot->items.constFind(type);
    if (it == m_snapshot->items.constEnd())
        return std::nullopt;
    return *it;
}

LinuxPasteboard::Saved LinuxPasteboard::save() const
{
    return Saved{m_changeCount, m_snapshot, m_ownCurrent, m_ownTypes, m_ownItems};
}

void LinuxPasteboard::restore(Saved saved)
{
    m_changeCount = saved.changeCount;
    m_snapshot = std::move(saved.snapshot);
    m_ownCurrent = saved.ownCurrent;
    m_ownTypes = std::move(saved.ownTypes);
    m_ownItems = std::move(saved.ownItems);
}

qint64 LinuxPasteboard::clearContents()
{
    Saved before = save();
    ++m_changeCount;
    m_ownCurrent = true;
    m_ownTypes.clear();
    m_ownItems.clear();
    if (!pushOwnItem())
        restore(std::move(before));
    return m_changeCount;
}

bool LinuxPasteboard::setString(const QString& text)
{
    return setData(text.toUtf8(), PasteboardType::string);
}

bool LinuxPasteboard::setData(const QByteArray& bytes, const QString& type)
{
    Saved before = save();
    // Writing onto someone else's contents starts a new item, which is a change.
    if (!m_ownCurrent) {
        ++m_changeCount;
        m_ownCurrent = true;
        m_ownTypes.clear();
        m_ownItems.clear();
    }
    if (!m_ownTypes.contains(type))
        m_ownTypes.append(type);
    m_ownItems.insert(type, bytes);
    if (pushOwnItem())
        return true;
    restore(std::move(before));
    return false;
}

// Publishes the own item locally and to QClipboard; false when the X server refused the ownership.
// The other client's contents then arrive from the watcher as any change does.
bool LinuxPasteboard::pushOwnItem()
{
    auto own = std::make_shared<ClipboardSnapshot>();
    own->types = m_ownTypes;
    own->items = m_ownItems;
    m_snapshot = std::move(own);

    if (!guiApplication())
        return true;
    auto* mime = new QMimeData;
    for (const QString& type : std::as_const(m_ownTypes)) {
        const QByteArray& bytes = m_ownItems[type];
        if (type == PasteboardType::string)
            mime->setText(QString::fromUtf8(bytes));
        else if (type == PasteboardType::concealed)
            mime->setData(kKdeSecretHint, QByteArrayLiteral("secret"));
        else
            mime->setData(type, bytes);
    }
    m_ownMime = mime;
    // Qt takes a current time only when it has seen no event at all; otherwise setMimeData claims
    // with its last event's time (see ClaimTime).
    if (m_qtConnection && m_claimTime == ClaimTime::current)
        QX11Info::setAppTime(QX11Info::getTimestamp());
    m_writing = true;
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
    m_writing = false;
    return ownedOnServer();
}

std::shared_ptr<Pasteboard> LinuxPasteboards::general()
{
    if (!m_general)
        m_general = std::make_shared<LinuxPasteboard>();
    return m_general;
}

std::shared_ptr<Pasteboard> LinuxPasteboards::withUniqueName()
{
    SimPasteboards local;
    return local.withUniqueName();
}

} // namespace kestrum
