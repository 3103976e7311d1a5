#include "platform/linux/QtHttp.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <optional>

namespace kestrum {
namespace {

// A one-thread HTTP server on the loopback address that answers by path.
class LocalServer : public QObject {
public:
    LocalServer()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
            }
        });
    }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

private:
    static QByteArray head(int status, std::optional<qint64> length)
    {
        QByteArray h = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: image/png\r\n";
        if (length)
            h += "Content-Length: " + QByteArray::number(*length) + "\r\n";
        return h + "Connection: close\r\n\r\n";
    }

    void serve(QTcpSocket* socket)
    {
        QByteArray& request = m_requests[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray path = request.split(' ').value(1);
        if (path == "/ok") {
            socket->write(head(200, 5) + "hello");
        } else if (path == "/missing") {
            socket->write(head(404, 4) + "nope");
        } else if (path == "/edge") {
            socket->write(head(200, 10'000'000) + QByteArray(10'000'000, 'x'));
        } else if (path == "/over") {
            socket->write(head(200, 10'000'001) + QByteArray(10'000'001, 'x'));
        } else if (path == "/over-unannounced") {
            socket->write(head(200, std::nullopt) + QByteArray(10'000'001, 'x'));
        } else if (path == "/cut") {
            socket->write(head(200, 100) + "short");
        } else if (path == "/silent") {
            return;
        }
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    std::map<QTcpSocket*, QByteArray> m_requests;
};

struct Outcome {
    bool done = false;
    HttpResponse response;
};

std::shared_ptr<Outcome> get(QtHttp& http, const QUrl& url, int timeoutMs = 10000)
{
    auto outcome = std::make_shared<Outcome>();
    HttpRequest request;
    request.url = url;
    request.timeoutMs = timeoutMs;
    request.maxBodyBytes = 10'000'000;
    http.send(request, [outcome](const HttpResponse& r) {
        EXPECT_FALSE(outcome->done) << "answered twice";
        outcome->done = true;
        outcome->response = r;
    });
    EXPECT_FALSE(outcome->done) << "answered inside send";
    return outcome;
}

TEST(QtHttpTest, ResponsesAndTheirLimits)
{
    LocalServer server;
    QtHttp http;
    struct Case {
        const char* path;
        std::optional<int> status;
        qsizetype body;
        bool tooLarge;
    };
    for (const Case& c : {Case{"/ok", 200, 5, false}, Case{"/missing", 404, 4, false},
             Case{"/edge", 200, 10'000'000, false}, Case{"/over", 200, 0, true},
             Case{"/over-unannounced", 200, 0, true}, Case{"/cut", std::nullopt, 0, false}}) {
        SCOPED_TRACE(c.path);
        auto outcome = get(http, server.url(QLatin1String(c.path)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->done; }, 30000));
        EXPECT_EQ(outcome->response.status, c.status);
        EXPECT_EQ(outcome->response.body.size(), c.body);
        EXPECT_EQ(outcome->response.bodyTooLarge, c.tooLarge);
    }
}

TEST(QtHttpTest, SilenceEndsWithoutAResponse)
{
    LocalServer server;
    QtHttp http;
    auto outcome = get(http, server.url(QStringLiteral("/silent")), 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->done; }, 30000));
    EXPECT_EQ(outcome->response.status, std::nullopt);
}

TEST(QtHttpTest, ACancelledRequestNeverAnswers)
{
    LocalServer server;
    QtHttp http;
    bool answered = false;
    HttpRequest request;
    request.url = server.url(QStringLiteral("/ok"));
    auto task = http.send(request, [&answered](const HttpResponse&) { answered = true; });
    task->cancel();
    task->cancel();
    // A request sent after it is answered, so the cancelled one had every chance to answer too.
    auto later = get(http, server.url(QStringLiteral("/ok")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return later->done; }, 30000));
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace kestrum
