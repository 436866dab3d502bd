#pragma once
// One web address fetched whole, waiting in a local event loop so that the window stays
// live (timers, repaints and a "cancel" click go on meanwhile). Only http and https are
// followed, redirects included. A download succeeds only when it is complete (as long as
// the server announced), not empty and not cancelled.

#include <QByteArray>
#include <QString>

#include <functional>

class QNetworkAccessManager;

namespace kvl {

struct DownloadResult {
    bool ok = false;
    QString error; // why it failed, in plain words
    QByteArray data;
};

// Receives every progress report: bytes so far, the expected total (0 when unknown), a
// status code and text. Answers false to abort the download (the cancel request).
using DownloadProgress = std::function<bool(qint64 received, qint64 total, int status, const QString &text)>;

// Status codes of the progress reports.
namespace DownloadStatus {
inline constexpr int Connecting = 1;
inline constexpr int Downloading = 5;
inline constexpr int Finished = 6;
} // namespace DownloadStatus

// bypassCache: fetch from the server itself, never a stored or proxied copy.
DownloadResult fetchUrl(QNetworkAccessManager &network, const QString &address, bool bypassCache,
                        const DownloadProgress &progress = {});

// fetchUrl into a file, which is replaced (through a temporary file) only by a download
// that succeeded; after a failure it is as it was.
DownloadResult fetchUrlToFile(QNetworkAccessManager &network, const QString &address, const QString &target,
                              bool bypassCache, const DownloadProgress &progress = {});

// http and https addresses only.
bool isWebAddress(const QString &address);

} // namespace kvl
