// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/QtHttp.h"

#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using Server = test::LocalHttpServer;
using Behaviour = Server::Reply::Behaviour;

struct QtHttpTest : ::testing::Test {
    Server server;
    QtHttp http;

    HttpRequest request(const QUrl& base, int timeoutMs = 20000, qint64 limit = 999'999)
    {
        HttpRequest r;
        r.url = base.resolved(QUrl(QStringLiteral("/weatherapi/locationforecast/2.0/compact?lat=52.52&lon=13.40")));
        r.headers = {{"User-Agent", "Kestrum/test"}, {"Accept", "application/json"}};
        r.timeoutMs = timeoutMs;
        r.maxBodyBytes = limit;
        return r;
    }

    // Sends and waits for the completion, which must come exactly once and never inside send().
    std::optional<HttpResponse> fetch(const HttpRequest& r, int waitMs = 10000)
    {
        std::optional<HttpResponse> result;
        int calls = 0;
        bool inside = true;
        auto task = http.send(r, [&](const HttpResponse& response) {
            EXPECT_FALSE(inside);
            ++calls;
            result = response;
        });
        inside = false;
        EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, waitMs));
        QTest::qWait(20);
        EXPECT_EQ(calls, 1);
        return result;
    }
};

TEST_F(QtHttpTest, A200CarriesStatusHeadersAndBody)
{
    ASSERT_TRUE(server.listening());
    server.add({200,
        {{"Expires", "Sun, 20 Sep 2026 02:00:00 GMT"}, {"Last-Modified", "Sun, 20 Sep 2026 01:00:00 GMT"},
            {"Content-Type", "application/json"}},
        "{\"properties\":{}}"});
    auto r = request(server.base());
    r.headers.append(qMakePair(QByteArray("If-Modified-Since"), QByteArray("Sat, 19 Sep 2026 23:00:00 GMT")));
    const auto response = fetch(r);
    ASSERT_TRUE(response && response->status);
    EXPECT_EQ(*response->status, 200);
    EXPECT_EQ(response->body, QByteArray("{\"properties\":{}}"));
    EXPECT_EQ(response->header("expires"), QByteArray("Sun, 20 Sep 2026 02:00:00 GMT"));
    EXPECT_EQ(response->header("Last-Modified"), QByteArray("Sun, 20 Sep 2026 01:00:00 GMT"));
    EXPECT_FALSE(response->bodyTooLarge);

    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].startsWith(
        "GET /weatherapi/locationforecast/2.0/compact?lat=52.52&lon=13.40 HTTP/1.1\r\n"));
    EXPECT_EQ(server.header(0, "User-Agent"), QByteArray("Kestrum/test"));
    EXPECT_EQ(server.header(0, "Accept"), QByteArray("application/json"));
    EXPECT_EQ(server.header(0, "If-Modified-Since"), QByteArray("Sat, 19 Sep 2026 23:00:00 GMT"));
    EXPECT_FALSE(server.header(0, "Cache-Control")) << "the service's caches may answer";
    EXPECT_FALSE(server.header(0, "Pragma"));
}

TEST_F(QtHttpTest, ErrorStatusesAreResponses)
{
    struct Case {
        int status;
        HttpHeaders headers;
        QByteArray body;
    };
    const Case cases[] = {
        {304, {{"Expires", "Sun, 20 Sep 2026 02:00:00 GMT"}}, {}},
        {429, {{"Retry-After", "7200"}}, "slow down"},
        {503, {}, "maintenance"},
        {404, {}, {}},
        {203, {}, "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        server.add({c.status, c.headers, c.body});
        const auto response = fetch(request(server.base()));
        ASSERT_TRUE(response && response->status);
        EXPECT_EQ(*response->status, c.status);
        for (const auto& [name, value] : c.headers)
            EXPECT_EQ(response->header(name), value);
        if (c.status != 304) {
            EXPECT_EQ(response->body, c.body);
        }
    }
}

TEST_F(QtHttpTest, ABodyOverTheLimitIsDroppedWhileItStreams)
{
    struct Case {
        const char* name;
        Behaviour behaviour;
        qint64 size;
        bool tooLarge;
    };
    const Case cases[] = {
        {"at the limit, streamed", Behaviour::stream, 999'999, false},
        {"one byte over, streamed without a length", Behaviour::stream, 1'000'000, true},
        {"far over, streamed without a length", Behaviour::stream, 64 * 1024 * 1024, true},
        {"over, with its length told first", Behaviour::answer, 1'500'000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server local;
        local.add({200, {}, QByteArray(c.size, 'x'), c.behaviour});
        const auto response = fetch(request(local.base()), 30000);
        ASSERT_TRUE(response && response->status);
        EXPECT_EQ(*response->status, 200);
        EXPECT_EQ(response->bodyTooLarge, c.tooLarge);
        EXPECT_EQ(response->body.size(), c.tooLarge ? 0 : c.size);
        if (c.size > 8 * 1024 * 1024) {
            QTest::qWait(200);
            EXPECT_LT(local.streamed(), c.size / 4) << "the client stopped taking the body in";
        }
    }
}

TEST_F(QtHttpTest, AServerThatNeverAnswersTimesOutWithoutAResponse)
{
    server.add({200, {}, {}, Behaviour::never});
    const auto response = fetch(request(server.base(), 300));
    ASSERT_TRUE(response);
    EXPECT_FALSE(response->status);
    EXPECT_TRUE(response->body.isEmpty());
}

TEST_F(QtHttpTest, NoServerMeansNoResponse)
{
    // A port that was open a moment ago and is closed now.
    QTcpServer gone;
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
    QUrl closed = server.base();
    closed.setPort(gone.serverPort());
    gone.close();
    const auto response = fetch(request(closed));
    ASSERT_TRUE(response);
    EXPECT_FALSE(response->status);
}

TEST_F(QtHttpTest, ARedirectToAnotherHostIsFollowed)
{
    Server target;
    target.add({200, {}, "from the other host"});
    const QUrl elsewhere = target.base(QStringLiteral("localhost")).resolved(QUrl(QStringLiteral("/moved?lat=1")));
    server.add({302, {{"Location", elsewhere.toEncoded()}}, {}});
    const auto response = fetch(request(server.base()));
    ASSERT_TRUE(response && response->status);
    EXPECT_EQ(*response->status, 200);
    EXPECT_EQ(response->body, QByteArray("from the other host"));
    ASSERT_EQ(target.requests().size(), 1);
    EXPECT_TRUE(target.requests()[0].startsWith("GET /moved?lat=1 HTTP/1.1"));
    EXPECT_EQ(target.header(0, "User-Agent"), QByteArray("Kestrum/test"));
}

TEST_F(QtHttpTest, ARedirectLoopEndsWithoutAResponse)
{
    for (int i = 0; i < 60; ++i)
        server.add({302, {{"Location", "/again"}}, {}});
    const auto response = fetch(request(server.base()));
    ASSERT_TRUE(response);
    EXPECT_FALSE(response->status);
}

TEST_F(QtHttpTest, ACancelledRequestNeverCompletes)
{
    server.add({200, {}, "late"});
    int calls = 0;
    auto task = http.send(request(server.base()), [&](const HttpResponse&) { ++calls; });
    task->cancel();
    QTest::qWait(300);
    EXPECT_EQ(calls, 0);

    // Dropping the handle does not cancel.
    server.add({200, {}, "kept"});
    QByteArray body;
    http.send(request(server.base()), [&](const HttpResponse& r) { body = r.body; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !body.isEmpty(); }, 10000));
    EXPECT_EQ(body, QByteArray("kept"));
}

} // namespace
} // namespace kestrum
