#include "platform/linux/QtHttp.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace kestrum {

namespace {

class ReplyTask final : public HttpTask {
public:
    explicit ReplyTask(QNetworkReply* reply)
        : m_reply(reply)
    {
    }
    void cancel() override
    {
        if (!m_reply)
            return;
        // abort() reports finished at once; nothing may answer for a cancelled request.
        QObject::disconnect(m_reply, nullptr, nullptr, nullptr);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply.clear();
    }

private:
    QPointer<QNetworkReply> m_reply;
};

// Errors that only report the status of a complete HTTP response (404, 500, ...).
bool isHttpError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

} // namespace

QtHttp::QtHttp(QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
}

QtHttp::~QtHttp() = default;

std::shared_ptr<HttpTask> QtHttp::send(const HttpRequest& request, std::function<void(const HttpResponse&)> done)
{
    QNetworkRequest r(request.url);
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    r.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    r.setTransferTimeout(request.timeoutMs);
    for (const auto& [name, value] : request.headers)
        r.setRawHeader(name, value);
    QNetworkReply* reply = m_manager->get(r);
    const qint64 limit = request.maxBodyBytes;
    auto tooLarge = std::make_shared<bool>(false);
    const auto cut = [reply, limit, tooLarge] {
        if (limit < 0 || *tooLarge)
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (reply->bytesAvailable() > limit || (length.isValid() && length.toLongLong() > limit)) {
            *tooLarge = true;
            // Stops the transfer; finished follows with OperationCanceledError.
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, cut);
    connect(reply, &QNetworkReply::readyRead, reply, cut);
    connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done), tooLarge] {
        HttpResponse response;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (*tooLarge) {
            if (status.isValid())
                response.status = status.toInt();
            response.bodyTooLarge = true;
        } else if (reply->error() == QNetworkReply::NoError || (status.isValid() && isHttpError(reply->error()))) {
            // An HTTP error status still is a response; a broken transfer is not.
            if (status.isValid())
                response.status = status.toInt();
            response.body = reply->readAll();
        }
        if (response.status)
            for (const auto& [name, value] : reply->rawHeaderPairs())
                response.headers.append({name, value});
        reply->deleteLater();
        done(response);
    });
    return std::make_shared<ReplyTask>(reply);
}

} // namespace kestrum
