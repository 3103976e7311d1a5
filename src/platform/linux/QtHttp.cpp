// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/QtHttp.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace kestrum {

namespace {

class QtHttpTask final : public HttpTask {
public:
    QtHttpTask(QNetworkReply* reply, qint64 limit, std::function<void(const HttpResponse&)> done)
        : m_reply(reply)
        , m_limit(limit)
        , m_done(std::move(done))
    {
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this] { checkLength(); });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { read(); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [this] { finish(); });
    }
    ~QtHttpTask() override { cancel(); }

    void cancel() override
    {
        m_done = nullptr;
        if (QNetworkReply* reply = m_reply) {
            m_reply = nullptr;
            reply->disconnect();
            reply->abort();
            reply->deleteLater();
        }
        auto keep = std::move(self); // may end this object
    }

    // Keeps the task alive while the reply runs, even when the caller drops its handle.
    std::shared_ptr<QtHttpTask> self;

private:
    void checkLength()
    {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (m_limit >= 0 && length.isValid() && length.toLongLong() > m_limit)
            tooLarge();
    }

    void read()
    {
        if (!m_reply || m_tooLarge)
            return;
        // Read no more than one byte past the limit, so the body held never grows beyond it.
        while (m_reply->bytesAvailable() > 0) {
            const qint64 room = m_limit < 0 ? m_reply->bytesAvailable() : m_limit + 1 - m_body.size();
            m_body += m_reply->read(std::min<qint64>(room, 64 * 1024));
            if (m_limit >= 0 && m_body.size() > m_limit) {
                tooLarge();
                return;
            }
        }
    }

    void tooLarge()
    {
        m_tooLarge = true;
        m_body.clear();
        m_body.squeeze();
        m_reply->abort(); // emits finished
    }

    void finish()
    {
        QNetworkReply* reply = m_reply;
        if (!reply)
            return;
        read();
        m_reply = nullptr;
        HttpResponse response;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A 4xx or 5xx is an error of the reply too, but it is a response; only a missing status
        // means that none arrived.
        // Network and protocol errors (a time-out, a refused redirect, a broken connection) mean
        // no response, even after the headers came.
        const int error = reply->error();
        const bool transport = !m_tooLarge && ((error > 0 && error < 200) || (error > 300 && error < 400));
        if (status.isValid() && !transport) {
            response.status = status.toInt();
            for (const auto& [name, value] : reply->rawHeaderPairs())
                response.headers.append(qMakePair(name, value));
            response.bodyTooLarge = m_tooLarge;
            if (!m_tooLarge)
                response.body = std::move(m_body);
        }
        reply->disconnect();
        reply->deleteLater();
        auto done = std::move(m_done);
        auto keep = std::move(self);
        if (done)
            done(response);
    }

    QPointer<QNetworkReply> m_reply;
    qint64 m_limit;
    std::function<void(const HttpResponse&)> m_done;
    QByteArray m_body;
    bool m_tooLarge = false;
};

} // namespace

QtHttp::QtHttp()
{
    m_manager.setCache(nullptr);
    m_manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QtHttp::~QtHttp() = default;

std::shared_ptr<HttpTask> QtHttp::send(const HttpRequest& request, std::function<void(const HttpResponse&)> done)
{
    QNetworkRequest r(request.url);
    for (const auto& [name, value] : request.headers)
        r.setRawHeader(name, value);
    // The manager has no cache, so every request goes to the network. AlwaysNetwork would also
    // send "Cache-Control: no-cache" and make the service's own caches revalidate each request.
    r.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    r.setTransferTimeout(request.timeoutMs);
    QNetworkReply* reply = m_manager.get(r);
    // The transfer runs on a thread of its own: without a bound it would take in the whole body
    // before the limit is checked here.
    reply->setReadBufferSize(256 * 1024);
    auto task = std::make_shared<QtHttpTask>(reply, request.maxBodyBytes, std::move(done));
    task->self = task;
    return task;
}

} // namespace kestrum
