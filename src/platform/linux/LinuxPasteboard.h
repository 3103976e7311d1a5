#pragma once

#include "platform/Pasteboard.h"

#include <QObject>

namespace kestrum {

// The X11 CLIPBOARD selection. Needs a QGuiApplication on the xcb platform.
class LinuxPasteboard final : public QObject, public Pasteboard {
    Q_OBJECT

public:
    LinuxPasteboard();
    ~LinuxPasteboard() override;
    QString name() const override { return QStringLiteral("general"); }
    qint64 changeCount() const override { return m_changeCount; }
    QStringList types() const override;
    std::optional<QString> string() const override;
    std::optional<QByteArray> data(const QString& type) const override;
    qint64 clearContents() override;
    bool setString(const QString& text) override;
    bool setData(const QByteArray& bytes, const QString& type) override;
    void releaseGlobally() override { }

private:
    void onClipboardChanged();

    qint64 m_changeCount = 0;
    int m_ownWritesPending = 0;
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
