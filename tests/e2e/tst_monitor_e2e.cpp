// The unattended monitoring pass for real: kvl520cli monitor with the time of day given,
// pTimedFetch downloading from loggersim on pseudo-terminals, the 3DS results computed,
// and the program folder's schedule lock between two passes.

#include "e2e/clisimfixture.h"
#include "results/groupfile.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

using namespace kvl;
using namespace kvl::test;

namespace {

// Slot k: "Logger k", LogID 0(k+1), COM(7+k), direct at 115200, scheduled download with
// the given interval and delay, 3DS calculation on; data file Data/SAVEk.TXT (consumed by
// the computation), second save file Data/BACKk.TXT, results Data/3DS/RESk.TXT. Its
// group file has one single-axis group of two sensors on channels 1 and 2.
struct DeviceSpec {
    int interval = 30;
    int delay = 5;
};

void writeDevices(const QString &home, const QList<DeviceSpec> &specs)
{
    DeviceRegistry registry;
    registry.clearSlotsFrom(0);
    for (int k = 0; k < specs.size(); ++k) {
        Setup &s = registry[k];
        s.DeviceSet.TreeParentsIndex = -1;
        s.DeviceSet.TreeIndex = k;
        s.DeviceSet.DeviceName = QStringLiteral("Logger %1").arg(k);
        s.DeviceSet.LogID = QStringLiteral("0%1").arg(k + 1);
        s.PortSet.COMPORT = 7 + k;
        s.PortSet.Baudrate = QStringLiteral("115200");
        s.PortSet.Parity = QStringLiteral("None");
        s.PortSet.StopBits = QStringLiteral("1");
        s.ModemSet.ModemType = QStringLiteral("Direct");
        s.ScheduleSet.SchDown = true;
        s.ScheduleSet._3DSCal = true;
        s.ScheduleSet.intervalMin = specs[k].interval;
        s.ScheduleSet.DelayMin = specs[k].delay;
        s.SaveFileSet.SavePath = QDir(home).filePath(QStringLiteral("Data"));
        s.SaveFileSet.FileName1 = QStringLiteral("SAVE%1").arg(k);
        s.SaveFileSet.FileName2 = QStringLiteral("BACK%1").arg(k);
        s.SaveFileSet._3DSSavePath = QDir(home).filePath(QStringLiteral("Data/3DS"));
        s.SaveFileSet._3DSFileName = QStringLiteral("RES%1").arg(k);

        _3DSGroupList groups;
        _3DSGroupInfo &g = groups[0];
        g.Use_flg = true;
        g.ResultUnit = 2;
        g.Mode = 1;
        g.SensorType = Type3DS_H;
        g.XStartCh = 1;
        g.SensorQtn = 2;
        g.SensorLength = 1000;
        groups.Setting3DSSave(_3DSGroupList::filePath(home, s.DeviceSet.DeviceName));
    }
    registry.SettingSave(home);
}

// Data lines as the logger keeps them (its year 08): two channels of angles.
QByteArray loggerLines(int count, double angle)
{
    QByteArray bytes;
    for (int k = 0; k < count; ++k)
        bytes += QStringLiteral("08/05/12 10:%1:00,%2,%3\r\n").arg(k, 2, 10, QLatin1Char('0')).arg(angle).arg(angle * 2).toLatin1();
    return bytes;
}

// The same lines as the download saves them, with the PC's year.
QByteArray savedLines(const QByteArray &logger)
{
    QByteArray saved;
    for (const QByteArray &line : logger.split('\n')) {
        if (!line.isEmpty())
            saved += pcYear().toLatin1() + line.mid(2) + '\n';
    }
    return saved;
}

int lineCount(const QByteArray &bytes) { return int(bytes.count('\n')); }

QString monitorLine(int index, const QString &download, const QString &calculation, const QString &state = QStringLiteral("-"))
{
    return QStringLiteral("%1\tLogger %1\t%2\t%3\t%4\t").arg(index).arg(download, calculation, state);
}

} // namespace

class MonitorE2E : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void dueDevicesAreDownloadedAndComputed();
    void aSilentLoggerFailsAndASecondPassIsRefused();
    void theLockOfAKilledPassIsTakenOver();

private:
    QString home() const { return m_home->path(); }
    QString dataPath(const QString &name) const { return QDir(home()).filePath(QStringLiteral("Data/") + name); }
    void startMonitor(QProcess &process, const QString &time)
    {
        process.start(qEnvironmentVariable("KVL_BIN_DIR") + QStringLiteral("/kvl520cli"),
                      {QStringLiteral("--home"), home(), QStringLiteral("monitor"), time});
    }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<LoggerSimProcess> m_sim7, m_sim8;
};

void MonitorE2E::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    QVERIFY(QDir(home()).mkpath(QStringLiteral("Data")));
}

void MonitorE2E::cleanup()
{
    m_sim7.reset();
    m_sim8.reset();
    m_home.reset();
}

// At 14:05 slots 0 and 1 are due and slot 2 is not: the two are downloaded (their second
// save files grow by exactly the logger's lines), all three are computed (slot 2 has no
// data), and the pass ends with 0.
void MonitorE2E::dueDevicesAreDownloadedAndComputed()
{
    writeDevices(home(), {{30, 5}, {30, 5}, {30, 10}});
    const QByteArray latest0 = loggerLines(3, 0.5);
    const QByteArray latest1 = loggerLines(4, 1.0);
    const QByteArray scenario = writeLoggerFiles(home(), {{QStringLiteral("SL01/SL010.TXT"), latest0},
                                                          {QStringLiteral("SL02/SL020.TXT"), latest1}});
    m_sim7 = std::make_unique<LoggerSimProcess>(home(), QStringLiteral("7"));
    m_sim8 = std::make_unique<LoggerSimProcess>(home(), QStringLiteral("8"));
    m_sim7->setScenario(scenario);
    m_sim8->setScenario(scenario);
    QVERIFY2(m_sim7->start(7), qPrintable(m_sim7->error()));
    QVERIFY2(m_sim8->start(8), qPrintable(m_sim8->error()));
    const QByteArray earlier = "07/01/01 00:00:00,9,9\r\n";
    {
        QFile f(dataPath(QStringLiteral("BACK0.TXT")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }

    // A timer that fires late in the minute still runs that minute's devices.
    const CliRun r = runKvl520cli(home(), {QStringLiteral("monitor"), QStringLiteral("14:05:37")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    QCOMPARE(withPrefix(splitLines(r.out), QStringLiteral("monitor: ")),
             (QStringList{monitorLine(0, QStringLiteral("ok"), QStringLiteral("3")),
                          monitorLine(1, QStringLiteral("ok"), QStringLiteral("4")),
                          monitorLine(2, QStringLiteral("-"), QStringLiteral("0"))}));

    const QByteArray back0 = readFile(dataPath(QStringLiteral("BACK0.TXT")));
    QVERIFY2(back0 == earlier + savedLines(latest0), qPrintable(firstDifference(back0, earlier + savedLines(latest0))));
    const QByteArray back1 = readFile(dataPath(QStringLiteral("BACK1.TXT")));
    QVERIFY2(back1 == savedLines(latest1), qPrintable(firstDifference(back1, savedLines(latest1))));
    // The data files were converted and consumed; each result file has a line per data line.
    QVERIFY(!QFile::exists(dataPath(QStringLiteral("SAVE0.TXT"))));
    QVERIFY(!QFile::exists(dataPath(QStringLiteral("SAVE1.TXT"))));
    QCOMPARE(lineCount(readFile(dataPath(QStringLiteral("3DS/RES0.TXT")))), 3);
    QCOMPARE(lineCount(readFile(dataPath(QStringLiteral("3DS/RES1.TXT")))), 4);
    QCOMPARE(m_sim7->received(QStringLiteral("fread \\SL01\\SL010.TXT")), 1);
    QCOMPARE(m_sim8->received(QStringLiteral("fread \\SL02\\SL020.TXT")), 1);
    // The lock is released at the end.
    QVERIFY(!QFile::exists(QDir(home()).filePath(QStringLiteral("Schedule.lock"))));

    // The next minute nothing is due: nothing is downloaded again, nothing computed again.
    const CliRun next = runKvl520cli(home(), {QStringLiteral("monitor"), QStringLiteral("14:06:00")});
    QVERIFY2(next.exitCode == 0, qPrintable(next.out + next.err));
    QCOMPARE(lineCount(readFile(dataPath(QStringLiteral("3DS/RES0.TXT")))), 3);
    QCOMPARE(m_sim7->received(QStringLiteral("fread \\SL01\\SL010.TXT")), 1);
}

// Logger 0 does not answer: its download fails, Logger 1 is still downloaded, and the pass
// ends with 1. A second pass started meanwhile names the first as the holder and ends
// with 1 without doing anything.
void MonitorE2E::aSilentLoggerFailsAndASecondPassIsRefused()
{
    writeDevices(home(), {{1, 0}, {1, 0}});
    const QByteArray latest1 = loggerLines(2, 1.0);
    const QByteArray scenario = writeLoggerFiles(home(), {{QStringLiteral("SL02/SL020.TXT"), latest1}});
    m_sim7 = std::make_unique<LoggerSimProcess>(home(), QStringLiteral("7"));
    m_sim8 = std::make_unique<LoggerSimProcess>(home(), QStringLiteral("8"));
    m_sim7->setScenario(scenario + "silent=1\n");
    m_sim8->setScenario(scenario);
    QVERIFY2(m_sim7->start(7), qPrintable(m_sim7->error()));
    QVERIFY2(m_sim8->start(8), qPrintable(m_sim8->error()));

    QProcess first;
    startMonitor(first, QStringLiteral("09:00:00"));
    QVERIFY(first.waitForStarted(10000));
    const QString lockFile = QDir(home()).filePath(QStringLiteral("Schedule.lock"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lockFile), 10000);

    const CliRun second = runKvl520cli(home(), {QStringLiteral("monitor"), QStringLiteral("09:00:00")});
    QCOMPARE(second.exitCode, 1);
    QVERIFY2(second.err.contains(QStringLiteral("kvl520cli (process %1)").arg(first.processId())), qPrintable(second.err));
    QVERIFY2(withPrefix(splitLines(second.out), QStringLiteral("monitor: ")).isEmpty(), qPrintable(second.out));

    QVERIFY(first.waitForFinished(120000));
    const QString out = QString::fromUtf8(first.readAllStandardOutput());
    QCOMPARE(first.exitCode(), 1);
    const QStringList lines = withPrefix(splitLines(out), QStringLiteral("monitor: "));
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(QStringLiteral("0\tLogger 0\tfail\t0\t-\tdownload: ")), qPrintable(lines[0]));
    QCOMPARE(lines[1], monitorLine(1, QStringLiteral("ok"), QStringLiteral("2")));
    QCOMPARE(readFile(dataPath(QStringLiteral("BACK1.TXT"))), savedLines(latest1));
    QVERIFY(!QFile::exists(lockFile));
}

// A pass that was killed leaves its lock behind; the next pass takes it over.
void MonitorE2E::theLockOfAKilledPassIsTakenOver()
{
    writeDevices(home(), {{30, 5}});
    m_sim7 = std::make_unique<LoggerSimProcess>(home(), QStringLiteral("7"));
    m_sim7->setScenario("silent=1\n");
    QVERIFY2(m_sim7->start(7), qPrintable(m_sim7->error()));

    QProcess first;
    startMonitor(first, QStringLiteral("09:05:00"));
    QVERIFY(first.waitForStarted(10000));
    const QString lockFile = QDir(home()).filePath(QStringLiteral("Schedule.lock"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lockFile), 10000);
    ::kill(pid_t(first.processId()), SIGKILL);
    QVERIFY(first.waitForFinished(10000));
    QVERIFY(QFile::exists(lockFile));

    // Nothing is due the minute after: the pass takes the lock and only computes.
    const CliRun next = runKvl520cli(home(), {QStringLiteral("monitor"), QStringLiteral("09:06:30")});
    QVERIFY2(next.exitCode == 0, qPrintable(next.out + next.err));
    QCOMPARE(withPrefix(splitLines(next.out), QStringLiteral("monitor: ")),
             QStringList{monitorLine(0, QStringLiteral("-"), QStringLiteral("0"))});
    QVERIFY(!QFile::exists(lockFile));
}

QTEST_GUILESS_MAIN(MonitorE2E)
#include "tst_monitor_e2e.moc"
