#pragma once
// How the schedule reaches the scheduled-download companion "pTimedFetch": its executable
// beside the program, the local socket it listens on (one per program folder) and the
// message that hands it a device index.
//
// The message keeps the shape of a copy-data message: dwData (0), the count (the index's
// decimal digits plus 1, counting characters), then the index as UTF-16 text with its
// terminating zero. On the socket every character of that text is sent (count x 2 bytes),
// so the receiver gets the whole index whatever its number of digits.

#include <QByteArray>
#include <QList>
#include <QString>

class QLocalSocket;

namespace kvl {

// The companion's receipt: one byte for each message it has taken (queued, or logged as
// no device index). A sender counts an index as delivered only on its receipt; one that
// reached a companion just as it quit gets none and is sent again.
inline constexpr char TimedFetchReceipt = '\x06';

// Sends the messages for `indexes` on a connected socket and waits up to `waitMs` for the
// receipt of each. False when the socket broke or a receipt did not come.
bool sendTimedFetchIndexes(QLocalSocket &socket, const QList<int> &indexes, int waitMs);

// The companion's executable in `folder`: "pTimedFetch" ("pTimedFetch.exe" on Windows).
QString timedFetchProgram(const QString &folder);

// "TfTimedFetch-" + the first 12 hexadecimal digits of the SHA-1 of the program folder's
// canonical path (UTF-8); a folder that does not exist yet is taken as its clean absolute path.
QString timedFetchServerName(const QString &programFolder);

// The message for one device index.
QByteArray timedFetchMessage(int index);

// Cuts complete messages out of the bytes received on one connection.
class TimedFetchMessageReader {
public:
    // Adds received bytes; returns the index text of every message completed by them
    // (the text before its terminating zero, as sent).
    QStringList feed(const QByteArray &bytes);
    // The bytes so far do not start a well-formed message (a count of 0 or beyond any
    // index): the connection should be dropped.
    bool broken() const { return m_broken; }

private:
    QByteArray m_pending;
    bool m_broken = false;
};

// A received index text as a slot number: decimal digits only, 0 to 254; -1 otherwise.
int timedFetchIndex(const QString &text);

} // namespace kvl
