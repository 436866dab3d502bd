// The alarm command: run through the shell with the change in its environment, never
// waited for when started, ended with everything it started at its time limit, and its
// exit status and output in Alarm.log.

#include "monitoring/alarmcommand.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cerrno>

using namespace kvl;

namespace {

AlarmCommandChange sampleChange()
{
    AlarmCommandChange c;
    c.device = QStringLiteral("Slope 3");
    c.group = 2;
    c.sensor = 4;
    c.previousState = QStringLiteral("alert");
    c.state = QStringLiteral("alarm");
    c.value = QStringLiteral("5.25");
    c.level = QStringLiteral("5.0");
    c.dateTime = QStringLiteral("26/05/12 10:00:00");
    return c;
}

// A process that has ended may wait as a zombie until its new parent reaps it.
bool running(pid_t pid)
{
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) != "Z";
}

QStringList logLines(const QString &home)
{
    QFile f(QDir(home).filePath(QStringLiteral("Alarm.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class AlarmCommandTest : public QObject {
    Q_OBJECT
private slots:
    void logged_data();
    void logged();
    void startingNeverWaits();
    void theTimeLimitEndsWhatTheCommandStarted();
};

// Each row: the command and the outcome and output fields of its log line.
void AlarmCommandTest::logged_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("output");
    QTest::newRow("the change in the environment, the exit status")
        << u"echo \"$KVL520_DEVICE|$KVL520_GROUP|$KVL520_SENSOR|$KVL520_PREVIOUS_STATE|$KVL520_STATE|$KVL520_VALUE|$KVL520_LEVEL|$KVL520_RATE|$KVL520_DATETIME|$(basename \"$KVL520_HOME\")\"; exit 3"_qs
        << u"exit 3"_qs << u"Slope 3|2|4|alert|alarm|5.25|5.0|0|26/05/12 10:00:00|HOME"_qs;
    QTest::newRow("the message, in the program folder")
        << u"echo \"$KVL520_MESSAGE\"; pwd | xargs basename"_qs << u"exit 0"_qs
        << u"Slope 3 Group2 sensor 4: alert -> alarm, 5.25 reached 5.0 at 26/05/12 10:00:00\\nHOME"_qs;
    QTest::newRow("error output and line breaks kept on one line")
        << u"printf 'a\\tb\\nc\\n' ; echo oops >&2; exit 1"_qs << u"exit 1"_qs << u"a b\\nc\\noops"_qs;
    QTest::newRow("a command that is not there")
        << u"no-such-command-kvl520"_qs << u"exit 127"_qs << u"not found"_qs;
}

void AlarmCommandTest::logged()
{
    QFETCH(QString, command);
    QFETCH(QString, outcome);
    QFETCH(QString, output);
    QTemporaryDir parent;
    const QString home = QDir(parent.path()).filePath(QStringLiteral("HOME"));
    QVERIFY(QDir().mkpath(home));
    AlarmCommandRunner runner(home);
    runner.start(command, sampleChange());
    runner.waitForAll();
    const QStringList lines = logLines(home);
    QCOMPARE(lines.size(), 1);
    const QStringList fields = lines[0].split(QLatin1Char('\t'));
    QCOMPARE(fields.size(), 8);
    QCOMPARE(fields.mid(1, 5), (QStringList{u"command"_qs, u"Slope 3"_qs, u"2"_qs, u"4"_qs, u"alarm"_qs}));
    QCOMPARE(fields[6], outcome);
    QVERIFY2(fields[7].contains(output), qPrintable(fields[7]));
}

// Starting returns at once, however long the command takes; an empty command runs nothing.
void AlarmCommandTest::startingNeverWaits()
{
    QTemporaryDir home;
    AlarmCommandRunner runner(home.path());
    QElapsedTimer took;
    took.start();
    runner.start(u"sleep 1; echo first"_qs, sampleChange());
    runner.start(u"sleep 1; echo second"_qs, sampleChange());
    runner.start(u"  "_qs, sampleChange());
    QVERIFY(took.elapsed() < 500);
    QCOMPARE(runner.running(), 2);
    runner.waitForAll();
    QVERIFY(took.elapsed() < 1900); // the two ran side by side
    const QStringList lines = logLines(home.path());
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.join(u'\n').contains(u"first"_qs) && lines.join(u'\n').contains(u"second"_qs));
}

// A command that hangs is ended at its time limit, with what it started in the
// background, and the log says so with the output so far.
void AlarmCommandTest::theTimeLimitEndsWhatTheCommandStarted()
{
    QTemporaryDir home;
    AlarmCommandRunner runner(home.path());
    runner.setTimeLimitMs(500);
    QElapsedTimer took;
    took.start();
    runner.start(u"sleep 60 & echo $! > child.pid; echo sending; wait"_qs, sampleChange());
    runner.waitForAll();
    QVERIFY(took.elapsed() < 5000);
    const QStringList lines = logLines(home.path());
    QCOMPARE(lines.size(), 1);
    const QStringList fields = lines[0].split(QLatin1Char('\t'));
    QCOMPARE(fields[6], u"ended after the time limit of 0.5 s"_qs);
    QCOMPARE(fields[7], u"sending"_qs);
    QFile pidFile(QDir(home.path()).filePath(QStringLiteral("child.pid")));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const pid_t child = pid_t(pidFile.readAll().trimmed().toInt());
    QVERIFY(child > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!running(child), 5000);
}

QTEST_GUILESS_MAIN(AlarmCommandTest)
#include "tst_alarmcommand.moc"
