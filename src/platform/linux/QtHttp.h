#pragma once

#include "platform/Http.h"

#include <QObject>

class QNetworkAccessManager;

namespace kestrum {

// HTTP over QNetworkAccessManager without a disk cache; redirects follow Qt's default policy, which
// never goes from https to http.
class QtHttp final : public QObject, public Http {
    Q_OBJECT

public:
    explicit QtHttp(QObject* parent = nullptr);
    ~QtHttp() override;
    std::shared_ptr<HttpTask> send(const HttpRequest& request, std::function<void(const HttpResponse&)> done) override;

private:
    QNetworkAccessManager* m_manager;
};

} // namespace kestrum
