#pragma once
// One web address fetched, waiting in a local event loop so that the window stays live
// (timers, repaints and a "cancel" click go on meanwhile). Only http and https are
// followed, redirects included. The body is streamed to its file as it arrives, never
// held whole in memory, and never beyond a limit per file: whoever answers at the address
// cannot fill the memory or the disk. A download succeeds only when it is complete (as
// long as the server announced), not empty, within its limit and not cancelled.

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;
class QNetworkAccessManager;

namespace kvl {

struct DownloadResult {
    bool ok = false;
    QString error;     // why it failed, in plain words
    qint64 size = 0;   // bytes received
    QByteArray sha256; // of the bytes received, lower-case hexadecimal
};

// The most a download may bring.
namespace DownloadLimit {
inline constexpr qint64 VersionFile = 64 * 1024;
inline constexpr qint64 ProgramFile = qint64(512) * 1024 * 1024;
} // namespace DownloadLimit

// Receives every progress report: bytes so far, the expected total (0 when unknown), a
// status code and text. Answers false to abort the download (the cancel request).
using DownloadProgress = std::function<bool(qint64 received, qint64 total, int status, const QString &text)>;

// Status codes of the progress reports.
namespace DownloadStatus {
inline constexpr int Connecting = 1;
inline constexpr int Downloading = 5;
inline constexpr int Finished = 6;
} // namespace DownloadStatus

// Streams the address into `out`, a device open for writing; what was written is the
// caller's to discard when the download failed. bypassCache: fetch from the server itself,
// never a stored or proxied copy.
DownloadResult fetchUrlInto(QNetworkAccessManager &network, const QString &address, QIODevice &out,
                            qint64 maxBytes, bool bypassCache, const DownloadProgress &progress = {});

// fetchUrlInto a file, which is replaced (through a fresh temporary file beside it) only by
// a download that succeeded; after a failure it is as it was.
DownloadResult fetchUrlToFile(QNetworkAccessManager &network, const QString &address, const QString &target,
                              qint64 maxBytes, bool bypassCache, const DownloadProgress &progress = {});

// http and https addresses only.
bool isWebAddress(const QString &address);

// "512 MiB", "64 KiB", "100 bytes": a limit in the error texts.
QString byteCountText(qint64 bytes);

} // namespace kvl
