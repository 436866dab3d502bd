// The scheduled download for real: the schedule's one-second check hands due devices to a
// running pTimedFetch over its local socket, and the companion downloads them from
// loggersim on pseudo-terminals into their save files; while it holds a port, a connect
// of the window's on that port fails as busy and sends nothing; failed attempts are
// retried and logged.

#include "app/clock.h"
#include "app/session.h"
#include "connection/schedulemaster.h"
#include "e2e/clisimfixture.h"
#include "logger/timedfetchchannel.h"
#include "support/testfiles.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kvl;
using namespace kvl::test;

namespace {

// The real clock, but showing a chosen time of day: the schedule's check sees a due second.
class ShiftedClock final : public Clock {
public:
    explicit ShiftedClock(QDateTime shown) : m_shown(std::move(shown)) { m_elapsed.start(); }
    QDateTime now() const override { return m_shown.addMSecs(m_elapsed.elapsed()); }
    qint64 tickMs() const override { return m_real.tickMs(); }
    void delay(int ms, const bool &stopFlag) override { m_real.delay(ms, stopFlag); }

private:
    QDateTime m_shown;
    QElapsedTimer m_elapsed;
    EventLoopClock m_real;
};

// Slot k: "Logger k", LogID 0(k+1), COM(7+k), direct at 115200, scheduled every 30 minutes
// at 5 past, saved to home/Data/SAVEk.TXT.
void writeDevices(const QString &home, int count, int firstCom = 7)
{
    DeviceRegistry registry;
    registry.clearSlotsFrom(0);
    for (int k = 0; k < count; ++k) {
        Setup &s = registry[k];
        s.DeviceSet.TreeParentsIndex = -1;
        s.DeviceSet.TreeIndex = k;
        s.DeviceSet.DeviceName = QStringLiteral("Logger %1").arg(k);
        s.DeviceSet.LogID = QStringLiteral("0%1").arg(k + 1);
        s.PortSet.COMPORT = firstCom + k;
        s.PortSet.Baudrate = QStringLiteral("115200");
        s.PortSet.Parity = QStringLiteral("None");
        s.PortSet.StopBits = QStringLiteral("1");
        s.ModemSet.ModemType = QStringLiteral("Direct");
        s.ScheduleSet.SchDown = true;
        s.ScheduleSet.intervalMin = 30;
        s.ScheduleSet.DelayMin = 5;
        s.SaveFileSet.SavePath = QDir(home).filePath(QStringLiteral("Data"));
        s.SaveFileSet.FileName1 = QStringLiteral("SAVE%1").arg(k);
    }
    registry.SettingSave(home);
}

QString companionPath() { return qEnvironmentVariable("KVL_BIN_DIR") + QStringLiteral("/pTimedFetch"); }

// Data lines as the logger keeps them (its year 08) and as they are saved (the PC's year).
QByteArray loggerLines(int first, int count)
{
    QByteArray bytes;
    for (int k = 0; k < count; ++k)
        bytes += QStringLiteral("08/05/12 10:%1:00,%2,%3\r\n").arg(k % 60, 2, 10, QLatin1Char('0')).arg(first + k).arg(k).toLatin1();
    return bytes;
}

QByteArray savedLines(const QByteArray &logger)
{
    QByteArray saved;
    for (const QByteArray &line : logger.split('\n')) {
        if (!line.isEmpty())
            saved += pcYear().toLatin1() + line.mid(2) + '\n';
    }
    return saved;
}

const QRegularExpression LogLine(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\t(-?\\d+)\\t([^\\t]*)\\t(ok|fail)\\t(.+)$"));

} // namespace

class TimedFetchE2E : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void scheduleHandsTwoDueDevicesToTheRunningCompanion();
    void connectOnAPortTheCompanionHoldsIsBusy();
    void failedAttemptsAreRetriedAndLogged_data();
    void failedAttemptsAreRetriedAndLogged();
    void aDeviceHandedOverWhileDownloadingIsNotDownloadedAgain();
    void aSilentConnectionDoesNotKeepTheCompanion();
    void aCarrierLostMidDownloadIsLoggedWithItsReason();

private:
    QString home() const { return m_home->path(); }
    QString dataFile(int k) const { return QDir(home()).filePath(QStringLiteral("Data/SAVE%1.TXT").arg(k)); }
    bool startCompanion(QProcess &process, const QStringList &arguments)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(companionPath(), QStringList{QStringLiteral("--home"), home()} + arguments);
        return process.waitForStarted(10000);
    }

    std::unique_ptr<QTemporaryDir> m_home;
};

void TimedFetchE2E::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

void TimedFetchE2E::cleanup() { m_home.reset(); }

void TimedFetchE2E::scheduleHandsTwoDueDevicesToTheRunningCompanion()
{
    writeDevices(home(), 2);
    const QByteArray latest1 = loggerLines(100, 3);
    const QByteArray latest2 = loggerLines(200, 4);
    const QByteArray scenario = writeLoggerFiles(home(), {{QStringLiteral("SL01/SL010.TXT"), latest1},
                                                          {QStringLiteral("SL02/SL020.TXT"), latest2}});
    LoggerSimProcess sim7(home(), QStringLiteral("7"));
    LoggerSimProcess sim8(home(), QStringLiteral("8"));
    sim7.setScenario(scenario);
    sim8.setScenario(scenario);
    QVERIFY2(sim7.start(7), qPrintable(sim7.error()));
    QVERIFY2(sim8.start(8), qPrintable(sim8.error()));
    QVERIFY(QDir(home()).mkpath(QStringLiteral("Data")));
    const QByteArray earlier = "07/01/01 00:00:00,9,9\r\n";
    {
        QFile f(dataFile(0));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }

    QProcess companion;
    QVERIFY(startCompanion(companion, {QStringLiteral("--retry-wait"), QStringLiteral("1")}));
    const QString server = timedFetchServerName(home());
    QTRY_VERIFY_WITH_TIMEOUT(([&server] {
                                 QLocalSocket probe;
                                 probe.connectToServer(server);
                                 return probe.waitForConnected(200);
                             }()),
                             10000);

    // The window's schedule at 14:05:00, when both devices are due.
    DeviceRegistry registry;
    registry.SettingOpen(home());
    ShiftedClock clock(QDateTime(QDate::currentDate(), QTime(14, 5, 0)));
    Session session(&clock);
    session.ProgramFolder = home();
    session.DeviceInfo = &registry;
    ScheduleMaster schedule(session);
    schedule.setCompanionProgram(companionPath());
    schedule.tmrScheduleMasterTimer();

    QVERIFY(companion.waitForFinished(90000));
    QCOMPARE(companion.exitStatus(), QProcess::NormalExit);
    QCOMPARE(companion.exitCode(), 0);
    const QStringList log = crlfLines(QDir(home()).filePath(QStringLiteral("TimedFetch.log")));
    QCOMPARE(log.size(), 2);
    QStringList done;
    for (const QString &line : log) {
        const QRegularExpressionMatch m = LogLine.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        QCOMPARE(m.captured(3), QStringLiteral("ok"));
        done << m.captured(1) + QLatin1Char(' ') + m.captured(2);
    }
    QCOMPARE(done, (QStringList{QStringLiteral("0 Logger 0"), QStringLiteral("1 Logger 1")}));

    const QByteArray save0 = readFile(dataFile(0));
    QVERIFY2(save0 == earlier + savedLines(latest1), qPrintable(firstDifference(save0, earlier + savedLines(latest1))));
    const QByteArray save1 = readFile(dataFile(1));
    QVERIFY2(save1 == savedLines(latest2), qPrintable(firstDifference(save1, savedLines(latest2))));
    QCOMPARE(sim7.received(QStringLiteral("fread \\SL01\\SL010.TXT")), 1);
    QCOMPARE(sim8.received(QStringLiteral("fread \\SL02\\SL020.TXT")), 1);
}

// While the companion reads a file slowly, a connect on the same port fails with the
// port named busy, and the logger receives nothing from it: the save file holds exactly
// the file's lines.
void TimedFetchE2E::connectOnAPortTheCompanionHoldsIsBusy()
{
    writeDevices(home(), 1);
    const QByteArray latest = loggerLines(1, 120); // about 3 kB: 6 s at 4800 baud
    LoggerSimProcess sim(home());
    sim.setScenario(writeLoggerFiles(home(), {{QStringLiteral("SL01/SL010.TXT"), latest}}) + "baud=4800\n");
    QVERIFY2(sim.start(7), qPrintable(sim.error()));

    QProcess companion;
    QVERIFY(startCompanion(companion, {QStringLiteral("0")}));
    QTRY_VERIFY_WITH_TIMEOUT(sim.received(QStringLiteral("fread \\SL01\\SL010.TXT")) == 1, 20000);
    const QStringList sentBefore = sim.receivedLines();

    const CliRun r = runOnDevice(home(), {QStringLiteral("--status"), QStringLiteral("connect")});
    QCOMPARE(r.exitCode, 1);
    const QStringList panel4 = withPrefix(splitLines(r.out), QStringLiteral("status4: "));
    QVERIFY2(panel4.size() == 1 && panel4.first().startsWith(QStringLiteral("Cannot open "))
                 && panel4.first().contains(QStringLiteral(": the port is busy, another program is using it - ")),
             qPrintable(r.out));
    QVERIFY2(splitLines(r.out).contains(QStringLiteral("message: Logger is Disconnected")), qPrintable(r.out));

    QVERIFY(companion.waitForFinished(60000));
    QCOMPARE(companion.exitCode(), 0);
    const QByteArray save = readFile(dataFile(0));
    QVERIFY2(save == savedLines(latest), qPrintable(firstDifference(save, savedLines(latest))));
    // Everything the logger received after the connect attempt came from the companion.
    const QStringList sent = sim.receivedLines();
    QCOMPARE(sent.mid(0, sentBefore.size()), sentBefore);
    QCOMPARE(sent.count(QStringLiteral("#T01 R")), 1);
}

void TimedFetchE2E::failedAttemptsAreRetriedAndLogged_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QString>("message");
    // COM40 is no port on this machine: each attempt fails at once.
    QTest::newRow("port missing: 1 + 2 retries") << QStringLiteral("0") << 3 << QStringLiteral("Cannot open ");
    QTest::newRow("empty slot: no retry") << QStringLiteral("5") << 1 << QStringLiteral("no device in slot 5");
}

void TimedFetchE2E::failedAttemptsAreRetriedAndLogged()
{
    QFETCH(QString, index);
    QFETCH(int, attempts);
    QFETCH(QString, message);
    writeDevices(home(), 1, 40);
    QProcess companion;
    QVERIFY(startCompanion(companion, {QStringLiteral("--retries"), QStringLiteral("2"), QStringLiteral("--retry-wait"),
                                       QStringLiteral("0"), index}));
    QVERIFY(companion.waitForFinished(30000));
    QCOMPARE(companion.exitCode(), 1);
    const QStringList log = crlfLines(QDir(home()).filePath(QStringLiteral("TimedFetch.log")));
    QCOMPARE(log.size(), attempts);
    for (const QString &line : log) {
        const QRegularExpressionMatch m = LogLine.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        QCOMPARE(m.captured(1), index);
        QCOMPARE(m.captured(3), QStringLiteral("fail"));
        QVERIFY2(m.captured(4).startsWith(message), qPrintable(line));
    }
}

// The schedule hands a device over again while the companion downloads it: that index is
// running, so it is not queued once more and the file is fetched and saved once.
void TimedFetchE2E::aDeviceHandedOverWhileDownloadingIsNotDownloadedAgain()
{
    writeDevices(home(), 1);
    const QByteArray latest = loggerLines(1, 120); // about 3 kB: 6 s at 4800 baud
    LoggerSimProcess sim(home());
    sim.setScenario(writeLoggerFiles(home(), {{QStringLiteral("SL01/SL010.TXT"), latest}}) + "baud=4800\n");
    QVERIFY2(sim.start(7), qPrintable(sim.error()));

    QProcess companion;
    QVERIFY(startCompanion(companion, {QStringLiteral("0")}));
    QTRY_VERIFY_WITH_TIMEOUT(sim.received(QStringLiteral("fread \\SL01\\SL010.TXT")) == 1, 20000);
    QProcess second;
    QVERIFY(startCompanion(second, {QStringLiteral("0")}));
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0); // handed over, and taken

    QVERIFY(companion.waitForFinished(60000));
    QCOMPARE(companion.exitCode(), 0);
    QCOMPARE(crlfLines(QDir(home()).filePath(QStringLiteral("TimedFetch.log"))).size(), 1);
    QCOMPARE(sim.received(QStringLiteral("fread \\SL01\\SL010.TXT")), 1);
    const QByteArray save = readFile(dataFile(0));
    QVERIFY2(save == savedLines(latest), qPrintable(firstDifference(save, savedLines(latest))));
}

// An open connection on which nothing arrives does not keep the companion: it quits once
// nothing has arrived for 10 s.
void TimedFetchE2E::aSilentConnectionDoesNotKeepTheCompanion()
{
    writeDevices(home(), 1);
    QProcess companion;
    QVERIFY(startCompanion(companion, {}));
    QLocalSocket silent;
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 silent.abort();
                                 silent.connectToServer(timedFetchServerName(home()));
                                 return silent.waitForConnected(200);
                             }()),
                             10000);
    QElapsedTimer connected;
    connected.start();
    QVERIFY(companion.waitForFinished(30000));
    QVERIFY2(connected.elapsed() < 15000, qPrintable(QString::number(connected.elapsed())));
    QCOMPARE(companion.exitCode(), 0);
    QVERIFY(crlfLines(QDir(home()).filePath(QStringLiteral("TimedFetch.log"))).isEmpty());
}

// The modem drops the call during "Last Down": the log line says so, as the window's panel
// 4 shows it, besides the failure itself.
void TimedFetchE2E::aCarrierLostMidDownloadIsLoggedWithItsReason()
{
    writeDevices(home(), 1);
    {
        DeviceRegistry registry;
        registry.SettingOpen(home());
        useModem(registry[0], QStringLiteral("H315k"), QStringLiteral("AT+CRM=129"), QStringLiteral("ATDT"),
                 QStringLiteral("+++"));
        registry.SettingSave(home());
    }
    LoggerSimProcess sim(home());
    sim.setScenario(writeLoggerFiles(home(), {{QStringLiteral("SL01/SL010.TXT"), loggerLines(1, 40)}})
                    + "modem=at\ncarrier_loss_after=3\n"); // the call drops once "Last Down" has begun
    QVERIFY2(sim.start(7), qPrintable(sim.error()));

    QProcess companion;
    QVERIFY(startCompanion(companion, {QStringLiteral("--retries"), QStringLiteral("0"), QStringLiteral("0")}));
    QVERIFY(companion.waitForFinished(120000));
    QCOMPARE(companion.exitCode(), 1);
    const QStringList log = crlfLines(QDir(home()).filePath(QStringLiteral("TimedFetch.log")));
    QCOMPARE(log.size(), 1);
    const QRegularExpressionMatch m = LogLine.match(log.first());
    QVERIFY2(m.hasMatch(), qPrintable(log.first()));
    QCOMPARE(m.captured(3), QStringLiteral("fail"));
    QVERIFY2(m.captured(4).startsWith(QStringLiteral("Last Down failed: carrier lost (NO CARRIER)")), qPrintable(log.first()));
}

QTEST_GUILESS_MAIN(TimedFetchE2E)
#include "tst_timedfetch_e2e.moc"
