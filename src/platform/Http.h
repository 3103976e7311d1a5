// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace kestrum {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One request. It never goes through a local HTTP cache.
struct HttpRequest {
    QUrl url;
    HttpHeaders headers;
    // Without progress for this long the transfer ends without a response.
    int timeoutMs = 20000;
    // A body longer than this is dropped while it arrives: the transfer stops and the response
    // says so. Negative: no limit.
    qint64 maxBodyBytes = -1;
};

struct HttpResponse {
    // Nothing when no HTTP response arrived: a transport failure, a time-out, a refused redirect.
    std::optional<int> status;
    HttpHeaders headers;
    QByteArray body;
    // The body went past the request's limit and was dropped; `body` is empty.
    bool bodyTooLarge = false;

    // The first header of that name, compared without regard to case.
    std::optional<QByteArray> header(const QByteArray& name) const
    {
        for (const auto& [key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return std::nullopt;
    }
};

// A running request. After cancel() its completion never runs.
class HttpTask {
public:
    virtual ~HttpTask() = default;
    virtual void cancel() = 0;
};

// HTTP GET requests, like an ephemeral URL session: cookies and credentials live in memory only.
// Called on the main thread; the completion runs later on the main thread, exactly once unless
// the task was cancelled, and never inside send().
class Http {
public:
    virtual ~Http() = default;
    virtual std::shared_ptr<HttpTask> send(const HttpRequest& request, std::function<void(const HttpResponse&)> done)
        = 0;
};

} // namespace kestrum
