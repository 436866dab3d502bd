/*
 * Builds and reads the messages that carry device indexes to the scheduled-download companion over
 * a local socket. timedFetchMessage packs one index, and sendTimedFetchIndexes writes a batch of
 * them and counts receipt bytes until there is one for each message. On the receiving side
 * TimedFetchMessageReader cuts the byte stream into messages, and timedFetchIndex checks each text
 * it yields. The server name ties one socket to one program folder through a hash of that folder's
 * path.
 */
#include "logger/timedfetchchannel.h"

#include "registry/deviceregistry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QtEndian>

namespace kvl {

namespace {

constexpr int HeaderBytes = 8;      // dwData and the count, 32-bit little-endian each
constexpr quint32 MaxCount = 32;    // far beyond any index; a larger count is garbage
constexpr int ServerHashDigits = 12;

} // namespace

QString timedFetchProgram(const QString &folder)
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("pTimedFetch.exe");
#else
    const QString name = QStringLiteral("pTimedFetch");
#endif
    return QDir(folder).filePath(name);
}

QString timedFetchServerName(const QString &programFolder)
{
    // Resolving the path first makes two spellings of the same existing folder give the same
    // server name.
    QString path = QFileInfo(programFolder).canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(QDir(programFolder).absolutePath());
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("TfTimedFetch-") + QString::fromLatin1(hash.left(ServerHashDigits));
}

QByteArray timedFetchMessage(int index)
{
    // Example: index 12 gives the text "12" and a count of 3, so the message is 8 + 3 x 2 = 14
    // bytes: the header, '1', '2' and a zero unit.
    const QString text = QString::number(index);
    const quint32 count = quint32(text.size()) + 1;
    QByteArray bytes(HeaderBytes, '\0');
    qToLittleEndian<quint32>(0, bytes.data());
    qToLittleEndian<quint32>(count, bytes.data() + 4);
    for (const QChar c : text) {
        char unit[2];
        qToLittleEndian<quint16>(c.unicode(), unit);
        bytes.append(unit, 2);
    }
    bytes.append(2, '\0');
    return bytes;
}

bool sendTimedFetchIndexes(QLocalSocket &socket, const QList<int> &indexes, int waitMs)
{
    QByteArray messages;
    for (const int index : indexes)
        messages += timedFetchMessage(index);
    if (socket.write(messages) != messages.size())
        return false;
    // One deadline covers both the writing and the reading, so waitMs bounds the whole exchange
    // rather than each wait.
    const QDeadlineTimer deadline(waitMs);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    qsizetype receipts = 0;
    while (receipts < indexes.size()) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
        // Receipts may come together in one read or spread over several, so each read counts every
        // receipt byte in it; the loop ends once there are as many as there were messages.
        receipts += socket.readAll().count(TimedFetchReceipt);
    }
    return true;
}

QStringList TimedFetchMessageReader::feed(const QByteArray &bytes)
{
    QStringList texts;
    m_pending.append(bytes);
    // Once the reader is broken, later bytes are only stored and never read; a message is looked
    // at only when at least its header is there.
    while (!m_broken && m_pending.size() >= HeaderBytes) {
        const quint32 count = qFromLittleEndian<quint32>(m_pending.constData() + 4);
        // A bad count leaves no way to find where the next message starts, so everything pending
        // is dropped.
        if (count == 0 || count > MaxCount) {
            m_broken = true;
            m_pending.clear();
            break;
        }
        // Example: a count of 3 needs 8 + 6 = 14 bytes before the message is taken.
        const qsizetype size = HeaderBytes + qsizetype(count) * 2;
        if (m_pending.size() < size)
            break;
        QString text;
        for (quint32 k = 0; k < count; ++k) {
            const quint16 unit = qFromLittleEndian<quint16>(m_pending.constData() + HeaderBytes + 2 * k);
            // The text ends at the first zero unit, but the message's full size is still removed
            // below.
            if (unit == 0)
                break;
            text.append(QChar(unit));
        }
        texts << text;
        m_pending.remove(0, size);
    }
    return texts;
}

int timedFetchIndex(const QString &text)
{
    // The digit check rejects signs and spaces that toInt would accept, and the length limit keeps
    // the number far inside int range.
    if (text.isEmpty() || text.size() > 3)
        return -1;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    const int index = text.toInt();
    return index < DeviceRegistry::SlotCount ? index : -1;
}

} // namespace kvl
