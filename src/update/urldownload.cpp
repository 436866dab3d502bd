/*
 * Fetches one http or https address and streams its body into a device while a local event loop
 * keeps the caller's window responsive. fetchUrlInto checks the address, builds the request, and
 * connects handlers to the reply. These handlers decide on each redirect, enforce the size limit,
 * write and hash each chunk, and pass progress to the caller. It then runs the loop until the
 * reply finishes and chooses the result. A reason recorded by its own handlers wins over a network
 * error, a non-200 status, a short body and an empty body, in that order. fetchUrlToFile wraps it
 * in a QSaveFile, so the target changes only on success.
 */
#include "update/urldownload.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>

namespace kvl {

namespace {

// A server that stops sending for this long has failed.
constexpr int TransferTimeoutMs = 30000;
// The reply holds at most this much before it is written out; the network waits meanwhile.
constexpr qint64 ReadBufferBytes = 256 * 1024;

bool webScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

} // namespace

bool isWebAddress(const QString &address) { return webScheme(QUrl(address.trimmed(), QUrl::StrictMode)); }

QString byteCountText(qint64 bytes)
{
    // 536870912 gives "512 MiB", 65536 gives "64 KiB", and 1500 gives "1500 bytes" because it is
    // not a whole multiple of 1024.
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

DownloadResult fetchUrlInto(QNetworkAccessManager &network, const QString &address, QIODevice &out,
                            qint64 maxBytes, bool bypassCache, const DownloadProgress &progress)
{
    DownloadResult result;
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!webScheme(url)) {
        result.error = address.isEmpty() ? QStringLiteral("No address")
                                         : QStringLiteral("Not a web address: %1").arg(address);
        return result;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(TransferTimeoutMs);
    // With this policy each redirect is held until redirectAllowed is emitted, so the handler
    // below decides every hop.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    if (bypassCache) {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setRawHeader("Cache-Control", "no-cache");
        request.setRawHeader("Pragma", "no-cache");
    }
    // The caller can cancel before any request goes out.
    if (progress && !progress(0, 0, DownloadStatus::Connecting, address)) {
        result.error = QStringLiteral("Cancelled");
        return result;
    }

    QPointer<QNetworkReply> reply = network.get(request);
    // Caps what the reply buffers; Qt stops reading from the socket while the buffer is full.
    reply->setReadBufferSize(ReadBufferBytes);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QString stopped; // why the download was stopped here, if it was
    QEventLoop loop;
    // Only the first reason is kept; abort ends the reply, so finished still quits the loop.
    const auto stop = [&](QNetworkReply *r, const QString &why) {
        if (stopped.isEmpty())
            stopped = why;
        r->abort();
    };
    const QString tooLarge = QStringLiteral("The download is larger than the limit of %1").arg(byteCountText(maxBytes));
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&, r = reply.data()](const QUrl &to) {
        // Allows a redirect to any web address except one from https down to http; anything else
        // aborts with the target named.
        if (webScheme(to) && !(url.scheme() == u"https" && to.scheme() == u"http"))
            emit r->redirectAllowed();
        else
            stop(r, QStringLiteral("Redirected to an address that is not allowed: %1").arg(to.toString()));
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&, r = reply.data()] {
        const QVariant announced = r->header(QNetworkRequest::ContentLengthHeader);
        // An announced length above the limit stops the transfer before any body is read.
        if (announced.isValid() && announced.toLongLong() > maxBytes)
            stop(r, tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&, r = reply.data()] {
        if (!stopped.isEmpty())
            return;
        const QByteArray chunk = r->readAll();
        // The limit is checked before writing, so out never receives bytes beyond it: with a limit
        // of 65536, 60000 already written and a chunk of 8000, nothing of that chunk is written.
        if (result.size + chunk.size() > maxBytes) {
            stop(r, tooLarge);
            return;
        }
        // A short write counts as failure rather than leaving a gap in the file.
        if (out.write(chunk) != chunk.size()) {
            stop(r, QStringLiteral("Cannot write the download: %1").arg(out.errorString()));
            return;
        }
        hash.addData(chunk);
        result.size += chunk.size();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [&, r = reply.data()](qint64 received, qint64 total) {
                         // Qt reports a total of -1 when it is unknown; it reaches the callback as
                         // 0.
                         if (stopped.isEmpty() && progress
                             && !progress(received, qMax<qint64>(total, 0), DownloadStatus::Downloading, address))
                             stop(r, QStringLiteral("Cancelled"));
                     });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply finished already, its finished signal has passed and exec would never return.
    if (!reply->isFinished())
        loop.exec();
    // Bytes still buffered at the end are sent through the readyRead handler, so they are checked,
    // written and hashed like the rest.
    if (stopped.isEmpty() && reply->bytesAvailable() > 0)
        emit reply->readyRead(); // what came with the end

    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // The handlers' own reason comes first, because their abort also leaves a network error with a
    // vaguer text.
    if (!stopped.isEmpty())
        result.error = stopped;
    else if (reply->error() != QNetworkReply::NoError)
        result.error = reply->errorString();
    else if (httpStatus != 200)
        result.error = QStringLiteral("The server answered %1").arg(httpStatus);
    else if (announced.isValid() && announced.toLongLong() != result.size)
        result.error = QStringLiteral("The download was cut short (%1 of %2 bytes)")
                           .arg(result.size)
                           .arg(announced.toLongLong());
    else if (result.size == 0)
        result.error = QStringLiteral("The download is empty");
    else
        result.ok = true;
    // Deferred deletion, because the reply is the context object of the connected handlers.
    reply->deleteLater();
    if (result.ok)
        result.sha256 = hash.result().toHex();
    if (progress && result.ok)
        progress(result.size, result.size, DownloadStatus::Finished, address);
    return result;
}

DownloadResult fetchUrlToFile(QNetworkAccessManager &network, const QString &address, const QString &target,
                              qint64 maxBytes, bool bypassCache, const DownloadProgress &progress)
{
    // QSaveFile writes to a temporary file beside the target and leaves the target untouched until
    // commit.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        DownloadResult result;
        result.error = QStringLiteral("Cannot write \"%1\": %2").arg(target, file.errorString());
        return result;
    }
    DownloadResult result = fetchUrlInto(network, address, file, maxBytes, bypassCache, progress);
    if (!result.ok) {
        // Drops the temporary file; the target is left as it was.
        file.cancelWriting();
        return result;
    }
    // Commit moves the temporary file over the target; if that fails the result is turned into a
    // failure, even though the body was fetched whole.
    if (!file.commit()) {
        result.ok = false;
        result.error = QStringLiteral("Cannot write \"%1\": %2").arg(target, file.errorString());
    }
    return result;
}

} // namespace kvl
