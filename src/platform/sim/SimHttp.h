// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Http.h"

#include <deque>
#include <vector>

namespace kestrum {

// Records every request; the test answers them, in any order, with respond().
class SimHttp final : public Http {
public:
    struct Pending {
        HttpRequest request;
        std::function<void(const HttpResponse&)> done;
        std::shared_ptr<bool> cancelled;
    };

    std::shared_ptr<HttpTask> send(const HttpRequest& request, std::function<void(const HttpResponse&)> done) override
    {
        auto cancelled = std::make_shared<bool>(false);
        requests.push_back(request);
        pending.push_back(Pending{request, std::move(done), cancelled});
        return std::make_shared<Task>(cancelled);
    }

    // Completes the oldest waiting request (or the one at `index`); false when none waits.
    // A cancelled request is removed without an answer.
    bool respond(const HttpResponse& response, std::size_t index = 0)
    {
        if (index >= pending.size())
            return false;
        Pending p = std::move(pending[index]);
        pending.erase(pending.begin() + std::ptrdiff_t(index));
        if (*p.cancelled)
            return true;
        p.done(response);
        return true;
    }

    std::size_t cancelledCount() const
    {
        std::size_t n = 0;
        for (const auto& p : pending)
            n += *p.cancelled ? 1 : 0;
        return n;
    }

    std::vector<HttpRequest> requests;
    std::deque<Pending> pending;

private:
    struct Task final : HttpTask {
        explicit Task(std::shared_ptr<bool> c)
            : cancelled(std::move(c))
        {
        }
        void cancel() override { *cancelled = true; }
        std::shared_ptr<bool> cancelled;
    };
};

} // namespace kestrum
