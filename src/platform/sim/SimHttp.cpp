#include "platform/sim/SimHttp.h"

namespace kestrum {

namespace {

class SimTask final : public HttpTask {
public:
    SimTask(SimHttp& http, std::size_t index)
        : m_http(http)
        , m_index(index)
    {
    }
    void cancel() override { m_http.sent.at(m_index).cancelled = true; }

private:
    SimHttp& m_http;
    std::size_t m_index;
};

} // namespace

std::shared_ptr<HttpTask> SimHttp::send(const HttpRequest& request, std::function<void(const HttpResponse&)> done)
{
    sent.push_back({request, std::move(done), false});
    return std::make_shared<SimTask>(*this, sent.size() - 1);
}

void SimHttp::finish(std::size_t i, const HttpResponse& response)
{
    Sent& s = sent.at(i);
    if (s.cancelled)
        return;
    // The completion may send again and so move the list.
    auto done = s.done;
    done(response);
}

} // namespace kestrum
