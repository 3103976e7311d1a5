// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <deque>
#include <memory>
#include <optional>

namespace kestrum::test {

// A small HTTP/1.1 server on 127.0.0.1 for client tests. Each connection carries one request;
// its answer is the next of the scripted replies (a 500 when none is left). Runs on the test's
// event loop.
class LocalHttpServer : public QObject {
public:
    struct Reply {
        enum class Behaviour {
            answer, // status, headers and body, with Content-Length
            stream, // status and headers, then the body in pieces until it is sent or the peer leaves
            never, // read the request and say nothing
        };
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        Behaviour behaviour = Behaviour::answer;
    };

    LocalHttpServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool listening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QUrl base(const QString& host = QStringLiteral("127.0.0.1")) const
    {
        return QUrl(QStringLiteral("http://%1:%2").arg(host).arg(port()));
    }

    void add(Reply reply) { m_replies.push_back(std::move(reply)); }

    // The head of every request received (request line and headers).
    const QList<QByteArray>& requests() const { return m_requests; }
    // A header of a received request, or nothing.
    std::optional<QByteArray> header(int request, const QByteArray& name) const
    {
        const QList<QByteArray> lines = m_requests.value(request).split('\n');
        for (const QByteArray& raw : lines) {
            const QByteArray line = raw.trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return std::nullopt;
    }
    // Body bytes written by streamed replies so far.
    qint64 streamed() const { return m_streamed; }

private:
    void accept()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            struct Read {
                QByteArray head;
                bool answered = false;
            };
            auto read = std::make_shared<Read>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, read] {
                const QByteArray data = socket->readAll();
                if (read->answered)
                    return;
                read->head += data;
                const qsizetype end = read->head.indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                read->answered = true;
                m_requests.append(read->head.left(end));
                respond(socket);
            });
        }
    }

    static QByteArray head(const Reply& r, bool withLength)
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + " Status\r\nConnection: close\r\n";
        for (const auto& [name, value] : r.headers)
            out += name + ": " + value + "\r\n";
        if (withLength)
            out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
        return out + "\r\n";
    }

    void respond(QTcpSocket* socket)
    {
        Reply r;
        if (m_replies.empty()) {
            r.status = 500;
        } else {
            r = std::move(m_replies.front());
            m_replies.pop_front();
        }
        switch (r.behaviour) {
        case Reply::Behaviour::never:
            return;
        case Reply::Behaviour::answer:
            socket->write(head(r, true) + r.body);
            socket->disconnectFromHost();
            return;
        case Reply::Behaviour::stream: {
            socket->write(head(r, false));
            auto sent = std::make_shared<qint64>(0);
            const QByteArray body = r.body;
            const auto more = [this, socket, sent, body] {
                if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 256 * 1024)
                    return;
                if (*sent >= body.size()) {
                    socket->disconnectFromHost();
                    return;
                }
                const QByteArray piece = body.mid(*sent, 64 * 1024);
                *sent += piece.size();
                m_streamed += piece.size();
                socket->write(piece);
            };
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
            return;
        }
        }
    }

    QTcpServer m_server;
    std::deque<Reply> m_replies;
    QList<QByteArray> m_requests;
    qint64 m_streamed = 0;
};

} // namespace kestrum::test
