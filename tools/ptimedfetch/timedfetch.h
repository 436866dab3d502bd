#pragma once
// The scheduled-download companion: it queues device indexes (from its command line, then
// from its local socket, where the window's schedule hands them over) and for each one
// connects the device by its own connection procedure, runs "Last Down" exactly as the
// download page does (the same core code, so the same commands and the same save files),
// and disconnects. Every attempt appends one line to TimedFetch.log; a failed attempt is
// tried again later, a limited number of times. It quits when it has nothing left to do.

#include "app/session.h"
#include "link/qtserialport.h"
#include "link/seriallink.h"
#include "registry/deviceregistry.h"
#include "logger/timedfetchchannel.h"
#include "ptimedfetch/companionhooks.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace ptimedfetch {

struct Options {
    QString programFolder;
    int retries = 2;          // further attempts after a failed one
    int retryWaitSeconds = 60;
    int idleQuitSeconds = 10; // with nothing queued, quit once nothing arrived for so long
};

class TimedFetch : public QObject {
    Q_OBJECT
public:
    explicit TimedFetch(const Options &options, QObject *parent = nullptr);
    ~TimedFetch() override;

    // Becomes the program folder's one companion: takes its lock and listens on its
    // socket. False when another companion serves the folder (then `indexes` were handed
    // to it, when it could be reached) or when the socket cannot be opened (*error says).
    enum class Start { Serving, HandedOver, Failed };
    Start start(const QList<int> &indexes, QString *error);

    // Queues an index unless it is already waiting or being downloaded.
    void enqueue(int index);

    // Runs until the queue is done and the idle time has passed. Exit status: 0 when
    // every device was downloaded, 1 otherwise.
    int exec();

    // The log line of one attempt, without its line end.
    static QString logLine(const QDateTime &when, int index, const QString &deviceName, bool ok,
                           const QString &message);

signals:
    // Nothing is left to do: the queue is empty and the idle time has passed.
    void finished();

private:
    struct Job {
        int index = -1;
        int attempt = 1;
    };
    struct Outcome {
        bool ok = false;
        bool retry = true; // a failure worth another attempt (not: no such device)
        QString deviceName;
        QString message;
    };

    void onNewConnection();
    // Reads what a connection has sent: each message's index queued (or logged when it is
    // none), and a receipt written back for it.
    void take(QLocalSocket *socket, kvl::TimedFetchMessageReader &reader);
    bool queuedOrRunning(int index) const;
    void scheduleNext();
    void runNext();
    Outcome download(int index);
    void finishAttempt(const Job &job, const Outcome &outcome);
    void appendLog(const QString &line);
    void checkIdle();

    Options m_options;
    CompanionHooks m_hooks;
    kvl::DeviceRegistry m_registry;
    kvl::Session m_session;
    kvl::QtSerialPort m_port;
    kvl::SerialLink m_link{m_session, m_port};

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, std::shared_ptr<kvl::TimedFetchMessageReader>> m_readers; // open connections
    QList<Job> m_queue;           // waiting for their turn
    int m_retriesPending = 0;     // failed jobs waiting for their retry time
    bool m_running = false;       // an attempt is in progress
    int m_runningIndex = -1;      // the index of that attempt
    bool m_socketTraffic = false; // something arrived on the socket
    bool m_commandLineOnly = false;
    QElapsedTimer m_sinceArrival;
    QList<int> m_failedIndexes;   // devices whose last attempt failed
};

} // namespace ptimedfetch
