// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Http.h"

#include <QNetworkAccessManager>
#include <QObject>

namespace kestrum {

// Requests through one QNetworkAccessManager without a disk cache; its cookie jar lives in memory,
// as an ephemeral session's does. Redirects are followed unless they go from https to http.
class QtHttp final : public Http {
public:
    QtHttp();
    ~QtHttp() override;
    std::shared_ptr<HttpTask> send(const HttpRequest& request, std::function<void(const HttpResponse&)> done) override;

private:
    QNetworkAccessManager m_manager;
};

} // namespace kestrum
