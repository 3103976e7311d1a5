// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <vector>

namespace kestrum {

// Qt's messages with repeats folded: a message that was written (same type, category and text)
// is counted instead while it keeps coming, and its count is written as a line of its own,
// "… (N more times)", once per window. So a message that comes thousands of times a second costs
// the session log a line every few seconds. Safe to call from any thread.
class FoldedLog {
public:
    using Clock = std::chrono::steady_clock;
    using Write = std::function<void(QtMsgType, const QMessageLogContext&, const QString&)>;

    // How often the count of a message that keeps coming is written.
    static constexpr std::chrono::seconds kWindow{5};
    // Messages counted at once; the oldest one's count is written to make room.
    static constexpr std::size_t kTracked = 64;

    // Writes through `write`; without one, through the handler that was Qt's before install().
    explicit FoldedLog(Write write = {}, std::function<Clock::time_point()> now = &Clock::now);
    ~FoldedLog();
    FoldedLog(const FoldedLog&) = delete;
    FoldedLog& operator=(const FoldedLog&) = delete;

    void message(QtMsgType type, const QMessageLogContext& context, const QString& text);
    // Writes the counts not written yet.
    void flush();

    // Makes `log` Qt's message handler; null puts back the one that was installed before.
    static void install(FoldedLog* log);

private:
    struct Entry {
        QtMsgType type;
        QByteArray category;
        QString text;
        QByteArray file;
        QByteArray function;
        int line;
        Clock::time_point since;
        qint64 more = 0;
    };

    void write(QtMsgType type, const QMessageLogContext& context, const QString& text);
    void writeCount(const Entry& entry);
    void writeCounts(const std::function<bool(const Entry&)>& which);

    Write m_write;
    std::function<Clock::time_point()> m_now;
    QMutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace kestrum
