/*
 * Runs alarm commands as child processes without waiting for them, and logs how each one ended.
 * start builds a Run holding the process, its time-limit timer, the change and the output
 * collected so far, and lists it in m_runs. The process's finished and errorOccurred signals, the
 * destructor and the timer's kill all lead to finish, which writes one log line, frees the Run and
 * emits finished. Being listed in m_runs is what marks a run as still open, so whichever path
 * reaches finish first logs it and later calls return. waitForAll and the destructor both loop
 * until m_runs is empty.
 */
#include "monitoring/alarmcommand.h"

#include "app/programfolder.h"
#include "app/textcodec.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace kvl {

namespace {

constexpr int EndWaitMs = 2000;

// CR LF is replaced before lone CR and LF, so a Windows line break becomes one "\n" and not two;
// tabs become spaces because the log line's fields are separated by tabs.
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

} // namespace

// The process and timer have the runner as their parent; the Run itself is deleted in finish.
struct AlarmCommandRunner::Run {
    QProcess *process = nullptr;
    QTimer *limit = nullptr;
    AlarmCommandChange change;
    QByteArray output;
    bool timedOut = false;
};

AlarmCommandRunner::AlarmCommandRunner(QString programFolder, QObject *parent)
    : QObject(parent), m_folder(std::move(programFolder))
{
}

AlarmCommandRunner::~AlarmCommandRunner()
{
    // Whoever owns the runner is ending: what still runs is ended and logged as such.
    while (!m_runs.isEmpty()) {
        Run *run = m_runs.first();
        run->timedOut = true;
        // Disconnecting first keeps the finished handler from running during the wait below, so
        // the run is logged once, here, with this outcome.
        run->process->disconnect(this);
#ifdef Q_OS_UNIX
        // The negative process id sends the kill to the whole process group the command was placed
        // in when it started; the id is 0 when no process is running.
        if (run->process->processId() > 0)
            ::kill(-pid_t(run->process->processId()), SIGKILL);
#endif
        run->process->kill();
        // The wait lets the output written before the end be read into the log line.
        run->process->waitForFinished(EndWaitMs);
        run->output += run->process->readAll();
        // finish removes the run from m_runs, which is what moves this loop on.
        finish(run, QStringLiteral("ended as the program quit"));
    }
}

QString AlarmCommandRunner::messageText(const AlarmCommandChange &c)
{
    // The state's name picks the word: a change to "normal" reads "4.1 below 5", any other change
    // "5.2 reached 5".
    return QStringLiteral("%1 Group%2 sensor %3: %4 -> %5, %6 %7 %8 at %9")
        .arg(c.device)
        .arg(c.group)
        .arg(c.sensor)
        .arg(c.previousState, c.state, c.value,
             c.state == QLatin1String("normal") ? QStringLiteral("below") : QStringLiteral("reached"), c.level,
             c.dateTime);
}

QString AlarmCommandRunner::logLine(const QDateTime &when, const AlarmCommandChange &c, const QString &outcome,
                                    const QByteArray &output)
{
    // Only the first OutputLimit bytes are decoded; " ..." marks that output was cut off.
    QString text = QString::fromLocal8Bit(output.left(OutputLimit)).trimmed();
    if (output.size() > OutputLimit)
        text += QStringLiteral(" ...");
    // Device, outcome and output go through oneLine so that each run stays one line of eight
    // tab-separated fields.
    return when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("\tcommand\t") + oneLine(c.device)
        + QLatin1Char('\t') + QString::number(c.group) + QLatin1Char('\t') + QString::number(c.sensor)
        + QLatin1Char('\t') + c.state + QLatin1Char('\t') + oneLine(outcome) + QLatin1Char('\t') + oneLine(text);
}

void AlarmCommandRunner::start(const QString &command, const AlarmCommandChange &change)
{
    // A blank command creates no Run and writes no log line.
    if (command.trimmed().isEmpty())
        return;
    auto *run = new Run;
    run->change = change;
    run->process = new QProcess(this);
    run->limit = new QTimer(this);
    run->limit->setSingleShot(true);
    // The run is listed before the process starts: a failure to start can be handled, and the run
    // logged and freed, before start returns, which the check after starting relies on.
    m_runs.append(run);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KVL520_DEVICE"), change.device);
    env.insert(QStringLiteral("KVL520_GROUP"), QString::number(change.group));
    env.insert(QStringLiteral("KVL520_SENSOR"), QString::number(change.sensor));
    env.insert(QStringLiteral("KVL520_STATE"), change.state);
    env.insert(QStringLiteral("KVL520_PREVIOUS_STATE"), change.previousState);
    env.insert(QStringLiteral("KVL520_VALUE"), change.value);
    env.insert(QStringLiteral("KVL520_LEVEL"), change.level);
    env.insert(QStringLiteral("KVL520_RATE"), change.rate ? QStringLiteral("1") : QStringLiteral("0"));
    env.insert(QStringLiteral("KVL520_DATETIME"), change.dateTime);
    env.insert(QStringLiteral("KVL520_HOME"), m_folder);
    env.insert(QStringLiteral("KVL520_MESSAGE"), messageText(change));
    run->process->setProcessEnvironment(env);
    run->process->setWorkingDirectory(m_folder);
    // Merging the channels keeps the command's standard output and error in the order they were
    // written.
    run->process->setProcessChannelMode(QProcess::MergedChannels);
    // Input from the null device gives a command that reads input an immediate end of file instead
    // of leaving it waiting until the time limit.
    run->process->setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    // A group of its own, so that the time limit ends what the command started too.
    run->process->setChildProcessModifier([] { ::setpgid(0, 0); });
#endif

    // The output is collected as it arrives, all of it, though the log takes only the first
    // OutputLimit bytes.
    connect(run->process, &QProcess::readyRead, this, [run] { run->output += run->process->readAll(); });
    connect(run->process, &QProcess::finished, this, [this, run](int code, QProcess::ExitStatus status) {
        run->output += run->process->readAll();
        QString outcome;
        // The time limit is checked before the crash status because the kill at the limit makes
        // the process end abnormally; a limit of 60000 ms is written as "60 s".
        if (run->timedOut)
            outcome = QStringLiteral("ended after the time limit of %1 s").arg(m_timeLimitMs / 1000.0);
        else if (status == QProcess::CrashExit)
            outcome = QStringLiteral("ended abnormally");
        else
            outcome = QStringLiteral("exit %1").arg(code);
        finish(run, outcome);
    });
    connect(run->process, &QProcess::errorOccurred, this, [this, run](QProcess::ProcessError error) {
        // Only a failure to start ends the run here; for other errors the run is left to the
        // finished signal.
        if (error == QProcess::FailedToStart)
            finish(run, QStringLiteral("not started: ") + run->process->errorString());
    });
    connect(run->limit, &QTimer::timeout, this, [run] {
        // timedOut is set before the kill so that the finished handler reports the time limit.
        run->timedOut = true;
#ifdef Q_OS_UNIX
        if (run->process->processId() > 0)
            ::kill(-pid_t(run->process->processId()), SIGKILL);
#endif
        run->process->kill();
    });

#ifdef Q_OS_WIN
    run->process->setProgram(QStringLiteral("cmd.exe"));
    // Native arguments hand the command to cmd.exe as written, without quoting added by Qt.
    run->process->setNativeArguments(QStringLiteral("/c ") + command);
    run->process->start();
#else
    run->process->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
#endif
    // A run whose start failed has already been logged and freed, so the timer is started only for
    // a run still listed.
    if (m_runs.contains(run))
        run->limit->start(m_timeLimitMs);
}

void AlarmCommandRunner::finish(Run *run, const QString &outcome)
{
    // False when another path has already finished this run, for example a start failure followed
    // by another signal.
    if (!m_runs.removeOne(run))
        return; // already logged
    appendLog(logLine(QDateTime::currentDateTime(), run->change, outcome, run->output));
    run->limit->stop();
    // deleteLater, because finish can be called from inside a signal of this same process or
    // timer.
    run->limit->deleteLater();
    run->process->disconnect(this);
    run->process->deleteLater();
    delete run;
    emit finished();
}

void AlarmCommandRunner::appendLog(const QString &line)
{
    // The log is opened for each line and appended to; a line whose open fails is dropped. Lines
    // are written in the ANSI code page and end in CR LF.
    QFile log(joinPath(m_folder, QStringLiteral("Alarm.log")));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(AnsiCodec::instance().encode(line) + QByteArrayLiteral("\r\n"));
}

void AlarmCommandRunner::waitForAll()
{
    // Each pass runs a nested event loop until one command finishes, and passes repeat until none
    // is left; the time limit ends any command that would keep this waiting.
    while (!m_runs.isEmpty()) {
        QEventLoop loop;
        connect(this, &AlarmCommandRunner::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace kvl
