#include "update/urldownload.h"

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

bool webScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

} // namespace

bool isWebAddress(const QString &address) { return webScheme(QUrl(address.trimmed(), QUrl::StrictMode)); }

DownloadResult fetchUrl(QNetworkAccessManager &network, const QString &address, bool bypassCache,
                        const DownloadProgress &progress)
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
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    if (bypassCache) {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setRawHeader("Cache-Control", "no-cache");
        request.setRawHeader("Pragma", "no-cache");
    }
    if (progress && !progress(0, 0, DownloadStatus::Connecting, address)) {
        result.error = QStringLiteral("Cancelled");
        return result;
    }

    QPointer<QNetworkReply> reply = network.get(request);
    bool cancelled = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&, r = reply.data()](const QUrl &to) {
        if (webScheme(to) && !(url.scheme() == u"https" && to.scheme() == u"http"))
            emit r->redirectAllowed();
        else
            r->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [&, r = reply.data()](qint64 received, qint64 total) {
                         if (progress && !progress(received, qMax<qint64>(total, 0), DownloadStatus::Downloading, address)) {
                             cancelled = true;
                             r->abort();
                         }
                     });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();

    result.data = reply->readAll();
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (cancelled)
        result.error = QStringLiteral("Cancelled");
    else if (reply->error() != QNetworkReply::NoError)
        result.error = reply->errorString();
    else if (httpStatus != 200)
        result.error = QStringLiteral("The server answered %1").arg(httpStatus);
    else if (announced.isValid() && announced.toLongLong() != result.data.size())
        result.error = QStringLiteral("The download was cut short (%1 of %2 bytes)")
                           .arg(result.data.size())
                           .arg(announced.toLongLong());
    else if (result.data.isEmpty())
        result.error = QStringLiteral("The download is empty");
    else
        result.ok = true;
    reply->deleteLater();
    if (!result.ok)
        result.data.clear();
    if (progress && result.ok)
        progress(result.data.size(), result.data.size(), DownloadStatus::Finished, address);
    return result;
}

DownloadResult fetchUrlToFile(QNetworkAccessManager &network, const QString &address, const QString &target,
                              bool bypassCache, const DownloadProgress &progress)
{
    DownloadResult result = fetchUrl(network, address, bypassCache, progress);
    if (!result.ok)
        return result;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(result.data) != result.data.size() || !file.commit()) {
        result.ok = false;
        result.error = QStringLiteral("Cannot write \"%1\": %2").arg(target, file.errorString());
    }
    return result;
}

} // namespace kvl
