#include "ptimedfetch/timedfetch.h"

#include "app/errorlog.h"
#include "app/programfolder.h"
#include "app/textcodec.h"
#include "connection/connectionprocedures.h"
#include "logger/downloadactions.h"
#include "logger/timedfetchchannel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace ptimedfetch {

namespace {

// A companion that is just starting or just quitting holds the lock without listening:
// a second one keeps trying to reach it for this long.
constexpr int HandOverPatienceMs = 10000;
constexpr int HandOverRetryMs = 200;
constexpr int SocketWaitMs = 1000;
constexpr int ReceiptWaitMs = 5000;

QString oneField(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}

// Hands the indexes to the companion that listens on `name`; false when none answers.
bool handOver(const QString &name, const QList<int> &indexes)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(SocketWaitMs))
        return false;
    // Delivered only on the companion's receipts: one that was quitting took nothing.
    if (!kvl::sendTimedFetchIndexes(socket, indexes, ReceiptWaitMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

} // namespace

TimedFetch::TimedFetch(const Options &options, QObject *parent)
    : QObject(parent), m_options(options)
{
    m_session.ProgramFolder = options.programFolder;
    m_session.Version = QStringLiteral("pTimedFetch Ver" KVL_VERSION_TEXT);
    m_session.DeviceInfo = &m_registry;
    m_session.setStatusPanels(&m_hooks);
    m_session.setDialogs(&m_hooks);
    m_session.refreshNowYear();
}

TimedFetch::~TimedFetch()
{
    // The server and its connections go first, while the readers they are listed in exist.
    delete m_server;
    m_server = nullptr;
    if (m_lock)
        m_lock->unlock();
}

TimedFetch::Start TimedFetch::start(const QList<int> &indexes, QString *error)
{
    const QString name = kvl::timedFetchServerName(m_options.programFolder);
    m_lock = std::make_unique<QLockFile>(QDir::temp().filePath(name + QStringLiteral(".lock")));
    // Only a lock whose holder has ended is stale, however long a download takes.
    m_lock->setStaleLockTime(0);
    const QDeadlineTimer patience(HandOverPatienceMs);
    while (!m_lock->tryLock(0)) {
        if (handOver(name, indexes))
            return Start::HandedOver;
        if (patience.hasExpired()) {
            *error = QStringLiteral("another pTimedFetch holds the program folder %1 but does not answer")
                         .arg(m_options.programFolder);
            return Start::Failed;
        }
        QThread::msleep(HandOverRetryMs);
    }
    // The lock is ours: a socket left behind by a companion that crashed is in the way.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        *error = QStringLiteral("cannot listen on %1: %2").arg(name, m_server->errorString());
        return Start::Failed;
    }
    connect(m_server, &QLocalServer::newConnection, this, &TimedFetch::onNewConnection);
    for (const int index : indexes)
        enqueue(index);
    m_commandLineOnly = !indexes.isEmpty();
    m_sinceArrival.start();
    return Start::Serving;
}

bool TimedFetch::queuedOrRunning(int index) const
{
    if (m_running && m_runningIndex == index)
        return true;
    for (const Job &job : m_queue)
        if (job.index == index)
            return true;
    return false;
}

void TimedFetch::enqueue(int index)
{
    // Already waiting or being downloaded: one download gives the same data.
    if (queuedOrRunning(index))
        return;
    m_queue.append(Job{index, 1});
    scheduleNext();
}

void TimedFetch::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        m_socketTraffic = true;
        m_sinceArrival.restart();
        auto reader = std::make_shared<kvl::TimedFetchMessageReader>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader] { take(socket, *reader); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            socket->deleteLater();
            scheduleNext();
        });
        m_readers.insert(socket, reader);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_readers.remove(socket); });
    }
}

void TimedFetch::take(QLocalSocket *socket, kvl::TimedFetchMessageReader &reader)
{
    for (const QString &text : reader.feed(socket->readAll())) {
        m_sinceArrival.restart();
        const int index = kvl::timedFetchIndex(text);
        if (index < 0)
            appendLog(logLine(QDateTime::currentDateTime(), -1, QString(), false,
                              QStringLiteral("not a device index: \"%1\"").arg(text)));
        else
            enqueue(index);
        // Queued (or logged): the sender may count it as delivered.
        socket->write(&kvl::TimedFetchReceipt, 1);
    }
    if (reader.broken())
        socket->abort();
}

void TimedFetch::scheduleNext()
{
    // Never from inside an attempt's waits: the next one starts when this one has ended.
    QTimer::singleShot(0, this, &TimedFetch::runNext);
}

void TimedFetch::runNext()
{
    if (m_running)
        return;
    if (m_queue.isEmpty()) {
        checkIdle();
        return;
    }
    const Job job = m_queue.takeFirst();
    m_running = true;
    m_runningIndex = job.index;
    const Outcome outcome = download(job.index);
    m_running = false;
    m_runningIndex = -1;
    finishAttempt(job, outcome);
    scheduleNext();
}

TimedFetch::Outcome TimedFetch::download(int index)
{
    Outcome o;
    m_hooks.reset();
    m_session.LogMessage.clear();
    // Read afresh for every attempt: the window may have changed the devices meanwhile.
    try {
        kvl::DeviceRegistry stored;
        stored.SettingOpen(m_options.programFolder);
        m_registry = stored;
    } catch (const kvl::PlatformError &e) {
        o.message = e.message();
        return o;
    }
    if (index < 0 || index >= kvl::DeviceRegistry::SlotCount || m_registry[index].isEmpty()) {
        o.retry = false;
        o.message = QStringLiteral("no device in slot %1").arg(index);
        return o;
    }
    o.deviceName = m_registry[index].DeviceSet.DeviceName;
    m_session.Selected_index = index;
    m_session.Start_flg();
    m_session._3DSWriteMode = false;
    m_session.Buff.clear();
    m_session.refreshNowYear(); // the receive rewriting puts the PC's year of today
    const quint64 errorsBefore = m_session.errorStatusCount();
    try {
        if (!kvl::Connect(m_session, index, /*showMessages=*/false)) {
            o.message = QStringLiteral("not connected: ")
                + (m_hooks.lastMessage.isEmpty() ? QStringLiteral("the logger did not answer") : m_hooks.lastMessage);
        } else if (!kvl::LastDownLoad(m_session)) {
            // What the window would have shown: the dropped call, the error of panel 4
            // and the message box, each once.
            QStringList why;
            if (!m_hooks.carrierLine.isEmpty())
                why << QStringLiteral("carrier lost (%1)").arg(m_hooks.carrierLine);
            if (!m_session.LogMessage.isEmpty())
                why << m_session.LogMessage;
            else if (m_session.errorStatusCount() != errorsBefore)
                why << m_session.lastErrorStatus();
            if (!m_hooks.lastMessage.isEmpty() && !why.contains(m_hooks.lastMessage))
                why << m_hooks.lastMessage;
            o.message = QStringLiteral("Last Down failed")
                + (why.isEmpty() ? QString() : QStringLiteral(": ") + why.join(QStringLiteral("; ")));
        } else {
            o.ok = true;
            o.message = m_hooks.saved.isEmpty() ? QStringLiteral("Last Down done, no save file named")
                                                : m_hooks.saved.join(QStringLiteral("; "));
        }
    } catch (const kvl::PlatformError &e) {
        o.ok = false;
        o.message = e.message();
    } catch (const std::exception &e) {
        o.ok = false;
        o.message = QString::fromLocal8Bit(e.what());
    }
    // Always hang up and free the port, also after a failure half way: a modem call costs
    // money and the window may want the port next.
    try {
        if (m_port.isOpen())
            kvl::DISConnect(m_session, index, /*showMessages=*/false, /*closePort=*/true);
    } catch (...) {
        // The port is closed below whatever the hang-up met.
    }
    m_port.close();
    m_session.Connect_flg = false;
    return o;
}

void TimedFetch::finishAttempt(const Job &job, const Outcome &outcome)
{
    appendLog(logLine(QDateTime::currentDateTime(), job.index, outcome.deviceName, outcome.ok, outcome.message));
    if (outcome.ok) {
        m_failedIndexes.removeAll(job.index);
        return;
    }
    if (!m_failedIndexes.contains(job.index))
        m_failedIndexes << job.index;
    if (!outcome.retry || job.attempt > m_options.retries)
        return;
    ++m_retriesPending;
    QTimer::singleShot(m_options.retryWaitSeconds * 1000, this, [this, job] {
        --m_retriesPending;
        // A download that succeeded meanwhile (handed over again) needs no retry.
        if (!queuedOrRunning(job.index) && m_failedIndexes.contains(job.index))
            m_queue.append(Job{job.index, job.attempt + 1});
        scheduleNext();
    });
}

QString TimedFetch::logLine(const QDateTime &when, int index, const QString &deviceName, bool ok,
                            const QString &message)
{
    return when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char('\t') + QString::number(index)
        + QLatin1Char('\t') + oneField(deviceName) + QLatin1Char('\t')
        + (ok ? QStringLiteral("ok") : QStringLiteral("fail")) + QLatin1Char('\t') + oneField(message);
}

void TimedFetch::appendLog(const QString &line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
    QFile log(kvl::joinPath(m_options.programFolder, QStringLiteral("TimedFetch.log")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        std::fprintf(stderr, "pTimedFetch: cannot write %s: %s\n", qPrintable(log.fileName()),
                     qPrintable(log.errorString()));
        return;
    }
    log.write(kvl::AnsiCodec::instance().encode(line) + QByteArrayLiteral("\r\n"));
}

void TimedFetch::checkIdle()
{
    if (m_running || !m_queue.isEmpty() || m_retriesPending > 0)
        return;
    // Quiet for the idle time: an open connection on which nothing arrives does not keep
    // the companion alive.
    if (!(m_commandLineOnly && !m_socketTraffic)) {
        const qint64 left = qint64(m_options.idleQuitSeconds) * 1000 - m_sinceArrival.elapsed();
        if (left > 0) {
            QTimer::singleShot(int(left), this, &TimedFetch::runNext);
            return;
        }
    }
    // What has reached the socket by now is still taken: connections made meanwhile and
    // messages not yet read. Anything it queues keeps the companion going.
    if (m_server) {
        while (m_server->waitForNewConnection(0) && m_server->hasPendingConnections())
            onNewConnection();
        for (auto it = m_readers.cbegin(); it != m_readers.cend(); ++it) {
            QLocalSocket *socket = it.key();
            // Waiting for what has arrived delivers it to the connection's reader.
            if (socket->bytesAvailable() > 0)
                take(socket, *it.value());
            else if (socket->state() == QLocalSocket::ConnectedState)
                socket->waitForReadyRead(0);
        }
        if (!m_queue.isEmpty()) {
            scheduleNext();
            return;
        }
    }
    // Quitting. Whatever arrives from here on gets no receipt, so its sender hands it
    // over again (to the next companion): nothing counted as delivered is dropped.
    if (m_server) {
        m_server->close();
        for (QLocalSocket *socket : m_readers.keys())
            socket->abort();
    }
    emit finished();
}

int TimedFetch::exec()
{
    QEventLoop loop;
    connect(this, &TimedFetch::finished, &loop, &QEventLoop::quit);
    scheduleNext();
    loop.exec();
    return m_failedIndexes.isEmpty() ? 0 : 1;
}

} // namespace ptimedfetch
