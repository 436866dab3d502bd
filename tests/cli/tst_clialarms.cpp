// kvl520cli alarm-set, alarm-history and alarms on a program folder of the test's own:
// levels stored in the level file, the changes a replay gives, the states after the last
// line with their exit statuses (0 normal, 3 alert or stale, 4 alarm, 1 failed), and the
// usage errors.

#include "cli/clirunner.h"
#include "monitoring/alarmlevels.h"
#include "monitoring/alarmlog.h"
#include "results/chartsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kvl;
using namespace kvl::test;

namespace {

// Turns UTF-8 literals into a QStringList so that argument lists can be written briefly.
QStringList args(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

} // namespace

class CliAlarmsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void setStoresTheLevels();
    void historyListsEveryChange();
    void alarmsExitStatus_data();
    void alarmsExitStatus();
    void failures();
    void usageErrors_data();
    void usageErrors();

private:
    // Every run uses the folder made by init, so a later run sees the level file stored by an
    // earlier one.
    CliRun run(const QStringList &arguments) { return runKvl520cli(m_home->path(), arguments); }
    std::unique_ptr<QTemporaryDir> m_home;
};

void CliAlarmsTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    // The registry has one device, "Demo Logger", in slot 0, which is why both "--index 0" and
    // "--device Demo Logger" pick it.
    writeRegistry(m_home->path(), {{0, QStringLiteral("Demo Logger"), QStringLiteral("01"), 7, QStringLiteral("Direct")}});
    QFile results(m_home->filePath(QStringLiteral("CR000_3DS.TXT")));
    QVERIFY(results.open(QIODevice::WriteOnly));
    // Group2: two sensors in columns 1 and 2, sensor 1 offset 1.
    results.write("26-05-01,12:00:00,1.000,-0.500\r\n"
                  "26-05-02,12:00:00,4.500,-3.000\r\n"
                  "26-05-03,12:00:00,12.000,-6.250\r\n");
    ChartSettings settings;
    GroupInfo &info = settings.device(0);
    info.FilePath = results.fileName();
    info.SensorType = QStringLiteral("3DS-H");
    // ChartSets is zero-based, so index 1 holds Group2, the group named as "2" on the command
    // lines.
    ChartSet &set = info.ChartSets[1];
    set.XStartNo = 1;
    set.Qtn = 2;
    // The offset is subtracted from sensor 1's value, so 4.500 is seen as 3.5 and 12.000 as 11.0.
    set.XOffset[0] = 1.0f;
    settings.save(m_home->filePath(ChartSettings::fileName()));
}

void CliAlarmsTest::setStoresTheLevels()
{
    // The arguments after alarm-set are the group, alert, alarm, rate alert ("-" for none), rate
    // alarm, dead band, count and stale hours. "2,5" is read as 2.5, so a decimal comma is
    // accepted.
    CliRun r = run(args({"--device", "Demo Logger", "alarm-set", "2", "3", "10", "-", "2,5", "0.5", "2", "48"}));
    QCOMPARE(r.exitCode, 0);
    AlarmLevels levels;
    QVERIFY(levels.load(AlarmLevels::filePath(m_home->path())));
    GroupLevels expected;
    expected.alert = 3;
    expected.alarm = 10;
    expected.rateAlarm = 2.5;
    expected.deadBand = 0.5;
    expected.count = 2;
    expected.staleHours = 48;
    QCOMPARE(*levels.levels(QStringLiteral("Demo Logger"), 2), expected);

    // The short form: defaults for the rest; the other group stays.
    r = run(args({"--index", "0", "alarm-set", "1", "-", "7"}));
    QCOMPARE(r.exitCode, 0);
    QVERIFY(levels.load(AlarmLevels::filePath(m_home->path())));
    GroupLevels shortForm;
    shortForm.alarm = 7;
    QCOMPARE(*levels.levels(QStringLiteral("Demo Logger"), 1), shortForm);
    QCOMPARE(*levels.levels(QStringLiteral("Demo Logger"), 2), expected);
}

void CliAlarmsTest::historyListsEveryChange()
{
    QCOMPARE(run(args({"--index", "0", "alarm-set", "2", "3", "10"})).exitCode, 0);
    const CliRun r = run(args({"--index", "0", "alarm-history"}));
    QCOMPARE(r.exitCode, 0);
    // Each change shows the date-time, group, sensor, old state, new state and value. Sensor 2
    // reads -3.0 on the second day, and its size 3.0 reaches alert 3. On the third day it reads
    // 6.25, still under 10, so no line is written for it.
    QCOMPARE(splitLines(r.out), args({"change: 26-05-02,12:00:00 2 1 normal alert 3.5",
                                      "change: 26-05-02,12:00:00 2 2 normal alert 3.0",
                                      "change: 26-05-03,12:00:00 2 1 alert alarm 11.0"}));
    // Only a replay: nothing is logged.
    QVERIFY(!QFile::exists(AlarmLog::filePath(m_home->path())));
}

void CliAlarmsTest::alarmsExitStatus_data()
{
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines");

    // With alert 20 and alarm 30, the last values 11.0 and 6.25 stay normal: no lines, status 0.
    QTest::newRow("normal") << args({"2", "20", "30"}) << 0 << QStringList();
    // Both sensors reach alert 5 but stay under alarm 20. Each line shows the state, the value,
    // the level that was crossed and the date-time of the line.
    QTest::newRow("alert") << args({"2", "5", "20"}) << 3
                           << args({"alarm: 2 1 alert 11.0 5.0 26-05-03,12:00:00",
                                    "alarm: 2 2 alert 6.25 5.0 26-05-03,12:00:00"});
    // Sensor 1's 11.0 reaches alarm 10, and the run reports the worst state, so the status is 4.
    QTest::newRow("alarm") << args({"2", "5", "10"}) << 4
                           << args({"alarm: 2 1 alarm 11.0 10.0 26-05-03,12:00:00",
                                    "alarm: 2 2 alert 6.25 5.0 26-05-03,12:00:00"});
    // The rates come from the last two lines one day apart: (11.0 - 3.5) = 7.5/d for sensor 1,
    // which reaches rate alarm 5, and (6.25 - 3.0) = 3.25/d for sensor 2, which reaches only rate
    // alert 1.
    QTest::newRow("alarm by rate") << args({"2", "-", "-", "1", "5"}) << 4
                                   << args({"alarm: 2 1 alarm 7.5/d 5.0/d 26-05-03,12:00:00",
                                            "alarm: 2 2 alert 3.25/d 1.0/d 26-05-03,12:00:00"});
    // The last line is months old: stale, and that alone is status 3.
    QTest::newRow("stale") << args({"2", "20", "30", "-", "-", "0", "1", "24"}) << 3
                           << args({"stale: 2 26-05-03,12:00:00"});
}

void CliAlarmsTest::alarmsExitStatus()
{
    QFETCH(QStringList, levels);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    // The row's levels are stored first, so that alarms reads them from the level file.
    QCOMPARE(run(args({"--index", "0", "alarm-set"}) + levels).exitCode, 0);
    const CliRun r = run(args({"--index", "0", "alarms"}));
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(splitLines(r.out), lines);
}

void CliAlarmsTest::failures()
{
    // A group whose data file has no line.
    QCOMPARE(run(args({"--index", "0", "alarm-set", "2", "5", "10"})).exitCode, 0);
    // With an empty data file there is no last line to judge, and that counts as success, status
    // 0.
    QFile::resize(m_home->filePath(QStringLiteral("CR000_3DS.TXT")), 0);
    CliRun r = run(args({"--index", "0", "alarms"}));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(splitLines(r.out), args({"levels: 2 none"}));

    // A data file that is not there: the evaluation failed.
    QFile::remove(m_home->filePath(QStringLiteral("CR000_3DS.TXT")));
    r = run(args({"--index", "0", "alarms"}));
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("CR000_3DS.TXT")), qPrintable(r.err));

    // A damaged level file: every alarm operation fails, and the file stays as it was.
    const QString path = AlarmLevels::filePath(m_home->path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    file.write("Oops\r\n");
    file.close();
    QFile before(path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray damaged = before.readAll();
    // alarm-set also refuses to run and leaves the file alone, as the compare after the loop
    // checks.
    for (const QStringList &operation : {args({"alarms"}), args({"alarm-history"}), args({"alarm-set", "1", "1", "2"})}) {
        r = run(args({"--index", "0"}) + operation);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("damaged")), qPrintable(r.err));
    }
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), damaged);

    // No device selected.
    QCOMPARE(run(args({"alarms"})).exitCode, 1);
    // A listed group without levels.
    QVERIFY(QFile::remove(path));
    // Group 3 is allowed on the command line but has no stored levels once the file is removed, so
    // this run fails and is not refused as usage.
    r = run(args({"--index", "0", "alarm-history", "3"}));
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(QStringLiteral("Group3")));
}

// Each row must be refused with status 2 before anything is written. Groups run from 1 to 16.
// After the group, at most eight values may follow. At least one level must be given, a rate alert
// needs a rate alarm, the alert may not be above the alarm, and the count must be a whole number.
void CliAlarmsTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("group out of range") << args({"alarm-set", "17", "1", "2"});
    QTest::newRow("level not a number") << args({"alarm-set", "1", "one", "2"});
    QTest::newRow("rate alert without rate alarm") << args({"alarm-set", "1", "1", "2", "3"});
    QTest::newRow("too many") << args({"alarm-set", "1", "1", "2", "-", "-", "0", "1", "24", "9"});
    QTest::newRow("no level set") << args({"alarm-set", "1", "-", "-"});
    QTest::newRow("alert above alarm") << args({"alarm-set", "1", "5", "2"});
    QTest::newRow("count not whole") << args({"alarm-set", "1", "1", "2", "-", "-", "0", "1.5"});
    QTest::newRow("history group") << args({"alarm-history", "0"});
}

void CliAlarmsTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    const CliRun r = run(args({"--index", "0"}) + arguments);
    QCOMPARE(r.exitCode, 2);
    // init creates no level file, so its absence shows that the refused line stored nothing.
    QVERIFY(!QFile::exists(AlarmLevels::filePath(m_home->path())));
}

QTEST_GUILESS_MAIN(CliAlarmsTest)
#include "tst_clialarms.moc"
