#pragma once
// A small web server on 127.0.0.1 for the update tests: each path serves a body, or fails
// in a chosen way. It runs in the test's event loop, so the code under test must wait in
// an event loop too (as its downloads do).

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>

namespace kvl::test {

class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Serve,      // 200 with the whole body
        CutShort,   // announces the whole length, sends half and closes
        NotFound,   // 404
        RedirectTo, // 302 to the address in the body
        Endless,    // 200 without a length, the body repeated until the client gives up
    };

    LocalHttpServer();
    // The address of a path on this server ("/Version_new.txt" -> "http://127.0.0.1:port/...").
    QString url(const QString &path) const;
    void serve(const QString &path, const QByteArray &body, Mode mode = Mode::Serve);

    QStringList requests; // the paths asked for, in order
    qint64 endlessBytesSent = 0; // by Endless answers, all together

private:
    void answer(QTcpSocket *socket);
    void sendEndlessly(QTcpSocket *socket, const QByteArray &body);

    struct Resource {
        QByteArray body;
        Mode mode = Mode::Serve;
    };
    QTcpServer m_server;
    QHash<QString, Resource> m_resources;
};

} // namespace kvl::test
