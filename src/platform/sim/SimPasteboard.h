// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Pasteboard.h"

#include <QMap>

#include <map>

namespace kestrum {

// A named in-memory pasteboard. Like the system one, clearing raises the change count and the
// writes that follow fill the new item; a test can have the writes refused.
class SimPasteboard final : public Pasteboard {
public:
    explicit SimPasteboard(QString name)
        : m_name(std::move(name))
    {
    }
    QString name() const override { return m_name; }
    qint64 changeCount() const override
    {
        if (callLog)
            callLog->append(QStringLiteral("clipboard"));
        return m_changeCount;
    }
    QStringList types() const override { return m_types; }
    std::optional<QString> string() const override;
    bool stringTooLong() const override;
    std::optional<QByteArray> data(const QString& type) const override;
    qint64 clearContents() override;
    bool setString(const QString& text) override;
    bool setData(const QByteArray& bytes, const QString& type) override;
    void releaseGlobally() override { m_released = true; }
    bool released() const { return m_released; }

    // What another application's copy does: a new item with the text and any extra types
    // (markers such as PasteboardType::concealed).
    void externalCopy(const QString& text, const QStringList& extraTypes = {});
    // Counts the reads of the contents, so a test can tell that nothing was read.
    int reads() const { return m_reads; }
    // When set, each change-count read is noted there, for tests of call order.
    QStringList* callLog = nullptr;
    // While set, own writes are refused as the X server refuses a claim that another client's later
    // copy beat: clearContents, setString and setData change nothing, and the setters return false.
    // externalCopy still works; it stands for the copy that won.
    bool refusesWrites = false;

private:
    qint64 startItem();
    void put(const QByteArray& bytes, const QString& type);

    QString m_name;
    qint64 m_changeCount = 0;
    QStringList m_types;
    QMap<QString, QByteArray> m_items;
    bool m_released = false;
    mutable int m_reads = 0;
};

class SimPasteboards final : public Pasteboards {
public:
    std::shared_ptr<Pasteboard> general() override;
    std::shared_ptr<Pasteboard> withUniqueName() override;
    std::shared_ptr<SimPasteboard> simGeneral();

private:
    std::shared_ptr<SimPasteboard> m_general;
};

} // namespace kestrum
