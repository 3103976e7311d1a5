#include "platform/linux/LinuxPasteboard.h"

#include "platform/sim/SimPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kestrum {

namespace {
const QString kKdeSecretHint = QStringLiteral("x-kde-passwordManagerHint");
}

LinuxPasteboard::LinuxPasteboard()
{
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &LinuxPasteboard::onClipboardChanged);
}

LinuxPasteboard::~LinuxPasteboard() = default;

void LinuxPasteboard::onClipboardChanged()
{
    if (m_ownWritesPending > 0) {
        --m_ownWritesPending;
        return;
    }
    ++m_changeCount;
}

QStringList LinuxPasteboard::types() const
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    QStringList out;
    if (!mime)
        return out;
    if (mime->hasText())
        out.append(PasteboardType::string);
    for (const auto& f : mime->formats()) {
        if (f == kKdeSecretHint && mime->data(f) == "secret")
            out.append(PasteboardType::concealed);
        else
            out.append(f);
    }
    return out;
}

std::optional<QString> LinuxPasteboard::string() const
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!mime || !mime->hasText())
        return std::nullopt;
    return mime->text();
}

std::optional<QByteArray> LinuxPasteboard::data(const QString& type) const
{
    if (type == PasteboardType::string) {
        auto s = string();
        return s ? std::optional<QByteArray>(s->toUtf8()) : std::nullopt;
    }
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!mime || !mime->hasFormat(type))
        return std::nullopt;
    return mime->data(type);
}

qint64 LinuxPasteboard::clearContents()
{
    ++m_ownWritesPending;
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    return ++m_changeCount;
}

bool LinuxPasteboard::setString(const QString& text)
{
    ++m_ownWritesPending;
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    return true;
}

bool LinuxPasteboard::setData(const QByteArray& bytes, const QString& type)
{
    auto* mime = new QMimeData;
    mime->setData(type, bytes);
    ++m_ownWritesPending;
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
    return true;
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
