/*
 * Serves HTTP requests on a loopback port from a path table filled by serve(). Each connection's
 * readyRead goes to answer(), which gathers the request until its headers end, records the path
 * and writes one reply chosen by the path's mode. Endless paths hand the socket to sendEndlessly
 * instead. Sockets delete themselves on disconnect.
 */
#include "support/localhttpserver.h"

#include <QTcpSocket>

namespace kvl::test {

LocalHttpServer::LocalHttpServer()
{
    // With no port given, the system picks a free one, and url() reads it back through
    // serverPort().
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // Drains every pending connection, since one newConnection signal can stand for several.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString LocalHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void LocalHttpServer::serve(const QString &path, const QByteArray &body, Mode mode)
{
    m_resources.insert(path, Resource{body, mode});
}

void LocalHttpServer::answer(QTcpSocket *socket)
{
    // The bytes received so far live in a dynamic property on the socket, so a request split over
    // several readyRead calls is joined before parsing.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    // For "GET /a.txt HTTP/1.1", item 1 is "/a.txt"; value() gives an empty path if the line has
    // fewer parts.
    const QList<QByteArray> firstLine = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = QString::fromLatin1(firstLine.value(1));
    requests << path;

    const auto it = m_resources.constFind(path);
    QByteArray head;
    QByteArray body;
    if (it == m_resources.constEnd() || it->mode == Mode::NotFound) {
        body = "not here";
        head = "HTTP/1.1 404 Not Found\r\n";
    } else if (it->mode == Mode::RedirectTo) {
        head = "HTTP/1.1 302 Found\r\nLocation: " + it->body + "\r\n";
    } else if (it->mode == Mode::Endless) {
        socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        sendEndlessly(socket, it->body.isEmpty() ? QByteArray("x") : it->body);
        return;
    } else {
        head = "HTTP/1.1 200 OK\r\n";
        body = it->body;
    }
    // The length is taken before CutShort halves the body, so a 10-byte body announces 10 and
    // sends 5. A redirect announces 0.
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    // The end check is needed because for an unknown path `it` is the end iterator.
    if (it != m_resources.constEnd() && it->mode == Mode::CutShort)
        body = body.left(body.size() / 2);
    socket->write(head + body);
    socket->disconnectFromHost();
}

void LocalHttpServer::sendEndlessly(QTcpSocket *socket, const QByteArray &body)
{
    QByteArray block;
    while (block.size() < 64 * 1024)
        block += body;
    // Keeps a little queued and tops it up as it goes out, until the client closes.
    const auto topUp = [this, socket, block] {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * block.size()) {
            socket->write(block);
            endlessBytesSent += block.size();
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    topUp();
}

} // namespace kvl::test
