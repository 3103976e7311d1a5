// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FoldedLog.h"

#include <algorithm>
#include <atomic>

namespace kestrum {

namespace {

std::atomic<FoldedLog*> installed{nullptr};
std::atomic<QtMessageHandler> previous{nullptr};

void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (FoldedLog* log = installed.load())
        log->message(type, context, text);
    else if (QtMessageHandler before = previous.load())
        before(type, context, text);
}

} // namespace

FoldedLog::FoldedLog(Write write, std::function<Clock::time_point()> now)
    : m_write(std::move(write))
    , m_now(std::move(now))
{
}

FoldedLog::~FoldedLog()
{
    if (installed.load() == this)
        install(nullptr);
    flush();
}

void FoldedLog::message(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    QMutexLocker lock(&m_mutex);
    // The program ends with this one: what is still counted is written first.
    if (type == QtFatalMsg) {
        writeCounts([](const Entry&) { return true; });
        write(type, context, text);
        return;
    }
    const Clock::time_point now = m_now();
    // A window that ended: its count is written and counting goes on; a message that did not
    // come again is forgotten.
    for (Entry& e : m_entries) {
        if (now - e.since >= kWindow && e.more > 0) {
            writeCount(e);
            e.more = 0;
            e.since = now;
        }
    }
    std::erase_if(m_entries, [now](const Entry& e) { return now - e.since >= kWindow; });
    const QByteArrayView category(context.category ? context.category : "");
    const auto known = std::find_if(m_entries.begin(), m_entries.end(),
        [&](const Entry& e) { return e.type == type && e.category == category && e.text == text; });
    if (known != m_entries.end()) {
        ++known->more;
        return;
    }
    if (m_entries.size() >= kTracked) {
        const auto oldest = std::min_element(
            m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.since < b.since; });
        writeCount(*oldest);
        m_entries.erase(oldest);
    }
    m_entries.push_back(Entry{type, category.toByteArray(), text, QByteArray(context.file),
        QByteArray(context.function), context.line, now, 0});
    write(type, context, text);
}

void FoldedLog::flush()
{
    QMutexLocker lock(&m_mutex);
    writeCounts([](const Entry&) { return true; });
}

void FoldedLog::writeCount(const Entry& entry)
{
    if (entry.more == 0)
        return;
    const QMessageLogContext context(entry.file.isNull() ? nullptr : entry.file.constData(), entry.line,
        entry.function.isNull() ? nullptr : entry.function.constData(), entry.category.constData());
    const QString count
        = entry.more == 1 ? QStringLiteral("once more") : QString::number(entry.more) + QStringLiteral(" more times");
    write(entry.type, context, entry.text + QStringLiteral(" (") + count + QLatin1Char(')'));
}

void FoldedLog::write(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (m_write)
        m_write(type, context, text);
    else if (QtMessageHandler before = previous.load())
        before(type, context, text);
}

void FoldedLog::writeCounts(const std::function<bool(const Entry&)>& which)
{
    std::erase_if(m_entries, [&](const Entry& e) {
        if (!which(e))
            return false;
        writeCount(e);
        return true;
    });
}

void FoldedLog::install(FoldedLog* log)
{
    if (log) {
        installed = log;
        QtMessageHandler before = qInstallMessageHandler(handler);
        if (before != handler)
            previous = before;
    } else {
        installed = nullptr;
        qInstallMessageHandler(previous.load());
    }
}

} // namespace kestrum
