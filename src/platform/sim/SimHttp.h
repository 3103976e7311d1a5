#pragma once

#include "platform/Http.h"

#include <vector>

namespace kestrum {

// Requests a test answers by hand: each is kept with its completion until the test finishes it.
class SimHttp final : public Http {
public:
    std::shared_ptr<HttpTask> send(const HttpRequest& request, std::function<void(const HttpResponse&)> done) override;

    struct Sent {
        HttpRequest request;
        std::function<void(const HttpResponse&)> done;
        bool cancelled = false;
    };
    // Answers the i-th request, unless it was cancelled.
    void finish(std::size_t i, const HttpResponse& response);
    std::vector<Sent> sent;
};

} // namespace kestrum
