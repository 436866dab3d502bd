#include "monitoring/companionfetch.h"

#include "app/programfolder.h"
#include "app/textcodec.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace kvl {

namespace {

// The log is looked at this often while the companion works.
constexpr int LogPollMs = 200;
// A companion that has logged every device but still runs (it took over hand-overs from
// elsewhere) quits by itself after 10 idle seconds; it is given that long and a margin.
constexpr int IdleQuitWaitMs = 15000;
constexpr int StartWaitMs = 10000;
constexpr int EndWaitMs = 5000;

QString minutesText(int ms)
{
    const int seconds = ms / 1000;
    return seconds % 60 == 0 ? QStringLiteral("%1 minutes").arg(seconds / 60) : QStringLiteral("%1 s").arg(seconds);
}

} // namespace

CompanionFetch::CompanionFetch(QString programFolder, QString companionProgram)
    : m_folder(std::move(programFolder)), m_program(std::move(companionProgram))
{
}

QString CompanionFetch::logPath() const { return joinPath(m_folder, QStringLiteral("TimedFetch.log")); }

std::optional<FetchLogEntry> CompanionFetch::parseLogLine(const QString &line)
{
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() < 5)
        return std::nullopt;
    bool isNumber = false;
    FetchLogEntry entry;
    entry.index = fields[1].toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    if (fields[3] == QLatin1String("ok"))
        entry.ok = true;
    else if (fields[3] != QLatin1String("fail"))
        return std::nullopt;
    entry.deviceName = fields[2];
    // The message is the rest of the line (the companion keeps tabs out of it).
    entry.message = fields.mid(4).join(QLatin1Char('\t'));
    return entry;
}

QList<FetchLogEntry> CompanionFetch::readNewEntries(qint64 *offset) const
{
    QList<FetchLogEntry> entries;
    QFile log(logPath());
    if (!log.open(QIODevice::ReadOnly))
        return entries;
    if (log.size() < *offset)
        *offset = 0; // the log was emptied or replaced meanwhile
    if (!log.seek(*offset))
        return entries;
    const QByteArray bytes = log.readAll();
    // Only whole lines: the companion may be writing the next one.
    const qsizetype end = bytes.lastIndexOf('\n');
    if (end < 0)
        return entries;
    *offset += end + 1;
    for (QByteArray line : bytes.left(end + 1).split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (const auto entry = parseLogLine(AnsiCodec::instance().decode(line)))
            entries << *entry;
    }
    return entries;
}

QHash<int, FetchOutcome> CompanionFetch::fetch(const QList<int> &indexes)
{
    QHash<int, FetchOutcome> outcomes;
    QList<int> waiting;
    for (const int index : indexes) {
        if (!waiting.contains(index))
            waiting << index;
    }
    if (waiting.isEmpty())
        return outcomes;
    auto failRest = [&](const QString &why) {
        for (const int index : std::as_const(waiting))
            outcomes.insert(index, FetchOutcome{false, why});
        waiting.clear();
    };

    qint64 offset = QFileInfo(logPath()).size();
    QProcess companion;
    QStringList arguments{QStringLiteral("--home"), m_folder, QStringLiteral("--retries"), QStringLiteral("0")};
    for (const int index : std::as_const(waiting))
        arguments << QString::number(index);
    companion.setStandardOutputFile(QProcess::nullDevice()); // its log lines are read from the log
    companion.start(m_program, arguments);
    if (!companion.waitForStarted(StartWaitMs)) {
        failRest(QStringLiteral("pTimedFetch cannot be started (%1): %2")
                     .arg(QDir::toNativeSeparators(m_program), companion.errorString()));
        return outcomes;
    }

    const QDeadlineTimer deadline(m_timeLimitMs);
    bool handedOver = false; // the companion started here gave the devices to a running one
    for (;;) {
        for (const FetchLogEntry &entry : readNewEntries(&offset)) {
            if (waiting.removeOne(entry.index))
                outcomes.insert(entry.index, FetchOutcome{entry.ok, entry.message});
        }
        if (waiting.isEmpty())
            break;
        if (!handedOver && companion.state() == QProcess::NotRunning) {
            for (const FetchLogEntry &entry : readNewEntries(&offset)) {
                if (waiting.removeOne(entry.index))
                    outcomes.insert(entry.index, FetchOutcome{entry.ok, entry.message});
            }
            if (waiting.isEmpty())
                break;
            if (companion.exitStatus() == QProcess::NormalExit && companion.exitCode() == 0) {
                handedOver = true; // ended at once, having handed the indexes over
            } else {
                QString said = QString::fromLocal8Bit(companion.readAllStandardError()).trimmed();
                said.replace(QLatin1Char('\n'), QLatin1Char(' '));
                failRest(companion.exitStatus() == QProcess::NormalExit
                             ? QStringLiteral("pTimedFetch ended with status %1 without downloading it%2")
                                   .arg(companion.exitCode())
                                   .arg(said.isEmpty() ? QString() : QStringLiteral(": ") + said)
                             : QStringLiteral("pTimedFetch ended abnormally without downloading it"));
                break;
            }
        }
        if (deadline.hasExpired()) {
            failRest(QStringLiteral("not downloaded within %1").arg(minutesText(m_timeLimitMs)));
            break;
        }
        QEventLoop loop;
        QTimer::singleShot(LogPollMs, &loop, &QEventLoop::quit);
        QObject::connect(&companion, &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }

    if (companion.state() != QProcess::NotRunning) {
        // Done with this pass's devices, the companion may still serve others for a while;
        // after the time limit it is ended.
        if (!deadline.hasExpired())
            companion.waitForFinished(IdleQuitWaitMs);
        if (companion.state() != QProcess::NotRunning) {
            companion.terminate();
            if (!companion.waitForFinished(EndWaitMs))
                companion.kill();
            companion.waitForFinished(EndWaitMs);
        }
    }
    return outcomes;
}

} // namespace kvl
