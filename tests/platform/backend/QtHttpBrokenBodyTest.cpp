// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/QtHttp.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace kestrum {
namespace {

// A body cut off before its announced length is no response: half a picture must not pass for a
// whole one.
TEST(QtHttpBrokenBody, ATruncatedBodyIsNoResponse)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        QTcpSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            if (!socket->readAll().contains("\r\n\r\n"))
                return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100\r\n\r\nshort");
            socket->disconnectFromHost();
        });
    });
    QtHttp http;
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/cover.png").arg(server.serverPort()));
    std::optional<HttpResponse> response;
    http.send(request, [&response](const HttpResponse& r) { response = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return response.has_value(); }, 30000));
    EXPECT_EQ(response->status, std::nullopt);
    EXPECT_TRUE(response->body.isEmpty());
}

} // namespace
} // namespace kestrum
