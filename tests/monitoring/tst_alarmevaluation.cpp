// A device's evaluation on real files: the changes read from the chart settings' data file
// (profile and tunnel groups, both signs, missing readings), the lines Alarm.log gets and
// never gets twice, incremental evaluations that end where one replay of the whole file
// ends, stale groups, and a damaged level file or a missing data file reported.

#include "monitoring/alarmevaluation.h"
#include "monitoring/alarmlevels.h"
#include "results/chartsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace kvl;

namespace {

// The device name every evaluation uses; the levels are set under it, and it is the second field
// of each Alarm.log line.
const QString Device = QStringLiteral("Demo Logger");

// A file that cannot be opened gives an empty array, so a missing log compares as empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// On a failed open, QVERIFY returns from this helper only, with the test already marked failed;
// Append grows a file a line at a time.
void writeAll(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(path);
    QVERIFY(file.open(mode));
    file.write(bytes);
}

// Sensor changes as text: "1.5 - 3" ("-" no reading), one string per sensor.
QStringList changesText(const GroupChanges &data)
{
    // Builds one string per sensor, with its values in line order, six significant digits and "-"
    // for NaN, so {2, 2.5} gives "2 2.5".
    QStringList sensors;
    for (const std::vector<double> &values : data.sensors) {
        QStringList parts;
        for (double v : values)
            parts << (std::isnan(v) ? QStringLiteral("-") : QString::number(v, 'g', 6));
        sensors << parts.join(u' ');
    }
    return sensors;
}

QStringList texts(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

} // namespace

class AlarmEvaluationTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void readsTheChartGroup_data();
    void readsTheChartGroup();
    void logGetsEachChangeOnce();
    void incrementalEvaluationsEqualOneReplay();
    void logFollowsChangedLevels();
    void staleGroup_data();
    void staleGroup();
    void failuresAreReported();

private:
    AlarmEvaluation evaluation(const QString &home, const AlarmLevels *levels, const QDateTime &now = {});
    // Recreated for each test function and removed with its files when replaced; it is the program
    // folder that receives Alarm.log and holds R_3DS.TXT.
    std::unique_ptr<QTemporaryDir> m_home;
    GroupInfo m_chart;
};

// Runs before each test function and each data row: an empty folder and a chart of two sensors
// whose X readings are the first two fields after the date and time and whose Y readings are the
// third and fourth.
void AlarmEvaluationTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_chart = GroupInfo{};
    m_chart.FilePath = m_home->filePath(QStringLiteral("R_3DS.TXT"));
    m_chart.SensorType = QStringLiteral("3DS-H");
    ChartSet &set = m_chart.ChartSets[0];
    set.XStartNo = 1;
    set.YStartNo = 3;
    set.Qtn = 2;
}

// An invalid now is replaced by a fixed time, so the results do not depend on the clock.
AlarmEvaluation AlarmEvaluationTest::evaluation(const QString &home, const AlarmLevels *levels, const QDateTime &now)
{
    AlarmEvaluation e;
    e.programFolder = home;
    e.device = Device;
    e.chart = &m_chart;
    e.levels = levels;
    e.now = now.isValid() ? now : QDateTime(QDate(2026, 12, 13), QTime(12, 0));
    return e;
}

// For 3DS-H a change is the size of the X reading less its offset, and Y is unused: 3.0-1 = 2 and
// -1.5-1 = -2.5 give "2 2.5", while -4.5+2 and -2+2 give "2.5 0".
void AlarmEvaluationTest::readsTheChartGroup_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("dateTimes");
    QTest::addColumn<QStringList>("changes");

    // Offsets 1 and -2 on X, 0.5 on Y of sensor 1.
    QTest::newRow("profile, both signs") << "3DS-H"
                                         << QByteArray("26-05-01,00:00:00,3.0,-4.5,9,9\r\n"
                                                       "26-05-01,01:00:00,-1.5,-2,9,9\r\n")
                                         << texts({"26-05-01,00:00:00", "26-05-01,01:00:00"})
                                         << texts({"2 2.5", "2.5 0"});
    // Sensor 1 moves by (4-1, 4.5-0.5) = (3, 4), a length of 5; sensor 2 moves by (0, 1), a length
    // of 1.
    QTest::newRow("tunnel, length of the (x, y) change") << "3DS-Tunnel"
                                                         << QByteArray("26-05-01,00:00:00,4,-2,4.5,1\n")
                                                         << texts({"26-05-01,00:00:00"}) << texts({"5", "1"});
    // Empty or non-numeric fields are missing readings, a line still counts when all of its
    // readings are missing, and "2" alone gives sensor 1 its 2-1 = 1.
    QTest::newRow("missing readings") << "3DS-H"
                                      << QByteArray("26-05-01,00:00:00,x,\n"
                                                    "26-05-01,01:00:00,2\n"
                                                    "26-05-01,02:00:00,,,\n")
                                      << texts({"26-05-01,00:00:00", "26-05-01,01:00:00", "26-05-01,02:00:00"})
                                      << texts({"- 1 -", "- - -"});
    // Without its Y reading, tunnel sensor 1 has no change even though its X is present.
    QTest::newRow("tunnel without its y reading") << "3DS-Tunnel" << QByteArray("26-05-01,00:00:00,4,-2,,1\n")
                                                  << texts({"26-05-01,00:00:00"}) << texts({"-", "1"});
    // The header, the blank line and the "26.05.32" and "25:00:00" lines are dropped and not
    // counted; a kept line's date-time is its first 17 characters, trailing fragment included. The
    // changes are 2-1 = 1 and 2+2 = 4, then 1-1 = 0 and -2+2 = 0.
    QTest::newRow("lines without a date and time are passed over")
        << "3DS-H"
        << QByteArray("header,line,1,1\n"
                      "\n"
                      "2026/05/01,00:00:00,2,2\n"
                      "26.05.32,00:00:00,2,2\n"
                      "26-05-02,25:00:00,2,2\n"
                      "26-05-02,6:05:07,1,-2\n")
        << texts({"2026/05/01,00:00:", "26-05-02,6:05:07,"}) << texts({"1 0", "4 0"});
}

void AlarmEvaluationTest::readsTheChartGroup()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, dateTimes);
    QFETCH(QStringList, changes);

    m_chart.SensorType = kind;
    m_chart.ChartSets[0].XOffset[0] = 1.0f;
    m_chart.ChartSets[0].XOffset[1] = -2.0f;
    m_chart.ChartSets[0].YOffset[0] = 0.5f;
    // The readings are the same under a "," locale: result files are written with ".".
    const QLocale before;
    // Under a German default, where ',' is the decimal sign, the readings must come out the same;
    // the locale is restored before the comparisons, so a failed one cannot leave it set.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const GroupChanges data = groupChangesFromText(text, m_chart, 1);
    QLocale::setDefault(before);
    QCOMPARE(data.dateTimes, dateTimes);
    QCOMPARE(changesText(data), changes);
    QCOMPARE(data.lineCount(), qsizetype(dateTimes.size()));
}

void AlarmEvaluationTest::logGetsEachChangeOnce()
{
    AlarmLevels levels;
    GroupLevels g;
    g.alert = 5;
    g.alarm = 10;
    levels.setLevels(Device, 1, g);
    // With zero offsets, sensor 1 reads 1, 6, 11 and sensor 2 reads 1, 1, 7.25. Against alert 5
    // and alarm 10, sensor 1 turns alert and then alarm, and sensor 2 turns alert at the last
    // line: three changes, in line and then sensor order.
    writeAll(m_chart.FilePath, "26-05-01,00:00:00,1,-1\r\n"
                               "26-05-01,01:00:00,6,-1\r\n"
                               "26-05-01,02:00:00,11,-7.25\r\n");
    const QString log = AlarmLog::filePath(m_home->path());

    DeviceAlarmOutcome outcome = evaluateAlarms(evaluation(m_home->path(), &levels));
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    QCOMPARE(outcome.highest, AlarmState::Alarm);
    QCOMPARE(outcome.newChanges.size(), 3);
    QCOMPARE(outcome.newChanges[1], (AlarmChange{QStringLiteral("26-05-01,02:00:00"), Device, 1, 1,
                                                 AlarmState::Alert, AlarmState::Alarm, 11, 10, false}));
    // The fields are the date-time, device, group, sensor, new state, value and the level reached,
    // with numbers written to at least one decimal.
    const QByteArray first = "26-05-01,01:00:00\tDemo Logger\t1\t1\talert\t6.0\t5.0\r\n"
                             "26-05-01,02:00:00\tDemo Logger\t1\t1\talarm\t11.0\t10.0\r\n"
                             "26-05-01,02:00:00\tDemo Logger\t1\t2\talert\t7.25\t5.0\r\n";
    QCOMPARE(readAll(log), first);

    // Nothing new: nothing appended, the states stay.
    outcome = evaluateAlarms(evaluation(m_home->path(), &levels));
    QVERIFY(outcome.newChanges.isEmpty());
    QCOMPARE(outcome.highest, AlarmState::Alarm);
    QCOMPARE(readAll(log), first);

    // Lines of other kinds in the log (the alarm command's output) are left alone.
    writeAll(log, "26-05-01,02:00:00\tDemo Logger\tcommand\texit 0\r\n", QIODevice::Append);
    // Both sensors fall back to normal at 2 and 1; a normal line carries the level of the state
    // left, 10.0 after alarm and 5.0 after alert, and the command line stays where it was.
    writeAll(m_chart.FilePath, "26-05-01,03:00:00,2,-1\r\n", QIODevice::Append);
    outcome = evaluateAlarms(evaluation(m_home->path(), &levels));
    QCOMPARE(outcome.newChanges.size(), 2);
    QVERIFY(readAll(log).endsWith("exit 0\r\n"
                                  "26-05-01,03:00:00\tDemo Logger\t1\t1\tnormal\t2.0\t10.0\r\n"
                                  "26-05-01,03:00:00\tDemo Logger\t1\t2\tnormal\t1.0\t5.0\r\n"));
    QCOMPARE(outcome.highest, AlarmState::Normal);
}

void AlarmEvaluationTest::incrementalEvaluationsEqualOneReplay()
{
    // Two sensors with rates, a dead band, a count and missing readings, fed a line at a
    // time to one program folder and whole to another: the logs and states are the same.
    AlarmLevels levels;
    GroupLevels g;
    g.alert = 3;
    g.alarm = 6;
    g.rateAlert = 2;
    g.rateAlarm = 4;
    g.deadBand = 0.5;
    g.count = 2;
    levels.setLevels(Device, 1, g);
    QByteArrayList lines;
    // Sensor 2's strings include "x" and "" as missing readings.
    const double a[] = {0, 1, 3.2, 3.4, 2.8, 2.6, 2.4, 6.5, 6.1, 5.8, 5.4, 5.4, 1, 0.5, 0.5, 7, 7, 7, 2, 2};
    const char *b[] = {"0", "x", "1", "4", "", "9", "9", "5", "5.7", "5.4", "1", "1", "x", "1", "1", "1", "2", "7", "7", "7"};
    for (int i = 0; i < 20; ++i) {
        // The lines are 7 hours apart, written in the data file's "yy-MM-dd,hh:mm:ss" form.
        const QDateTime t = QDateTime(QDate(2026, 5, 1), QTime(0, 0)).addSecs(qint64(i) * 7 * 3600);
        lines << t.toString(QStringLiteral("yy-MM-dd,hh:mm:ss")).toLatin1() + ',' + QByteArray::number(a[i]) + ','
                     + b[i] + "\r\n";
    }

    QTemporaryDir whole;
    const QString path = m_chart.FilePath;
    // The evaluation runs after each appended line, so this folder's log is built by twenty
    // evaluations.
    for (const QByteArray &line : std::as_const(lines)) {
        writeAll(path, line, QIODevice::Append);
        QVERIFY(evaluateAlarms(evaluation(m_home->path(), &levels)).ok);
    }
    const DeviceAlarmOutcome incremental = evaluateAlarms(evaluation(m_home->path(), &levels));
    // The second folder has no log, so one evaluation replays the whole shared data file from its
    // start.
    const DeviceAlarmOutcome replay = evaluateAlarms(evaluation(whole.path(), &levels));

    const QByteArray log = readAll(AlarmLog::filePath(whole.path()));
    QVERIFY(log.count('\n') >= 6); // the case has changes in both directions on both sensors
    QCOMPARE(readAll(AlarmLog::filePath(m_home->path())), log);
    // Each line of the replay log is one change found by that single evaluation.
    QCOMPARE(replay.newChanges.size(), qsizetype(log.count('\n')));
    QVERIFY(incremental.newChanges.isEmpty());
    QCOMPARE(incremental.highest, replay.highest);
    for (size_t k = 0; k < 2; ++k)
        QCOMPARE(incremental.groups[0].sensors[k].state, replay.groups[0].sensors[k].state);
    QCOMPARE(replay.groups[0].changes, incremental.groups[0].changes);
}

void AlarmEvaluationTest::logFollowsChangedLevels()
{
    // The log says alert; levels raised since give normal all along: one line brings the
    // log in line at the sensor's last reading.
    writeAll(m_chart.FilePath, "26-05-01,00:00:00,6,0\r\n26-05-01,01:00:00,6.5,0\r\n");
    AlarmLevels levels;
    GroupLevels g;
    g.alert = 5;
    levels.setLevels(Device, 1, g);
    // Sensor 1 reads 6 and then 6.5, so alert 5 gives one change, to alert at the first line.
    QCOMPARE(evaluateAlarms(evaluation(m_home->path(), &levels)).newChanges.size(), 1);
    g.alert = 8;
    levels.setLevels(Device, 1, g);
    // With the alert level raised to 8, neither reading reaches it: one change back to normal,
    // dated at the last line, 6.5 against 8.0.
    const DeviceAlarmOutcome outcome = evaluateAlarms(evaluation(m_home->path(), &levels));
    QCOMPARE(outcome.newChanges.size(), 1);
    QCOMPARE(outcome.newChanges[0], (AlarmChange{QStringLiteral("26-05-01,01:00:00"), Device, 1, 1, AlarmState::Alert,
                                                 AlarmState::Normal, 6.5, 8, false}));
    QVERIFY(readAll(AlarmLog::filePath(m_home->path())).endsWith("\tnormal\t6.5\t8.0\r\n"));
}

void AlarmEvaluationTest::staleGroup_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("stale");
    // The stale age is 24 hours from 03:00:00 on the earlier day; 22 hours on is within it, and
    // one second past 24 hours is stale.
    QTest::newRow("within the stale age") << QDateTime(QDate(2026, 5, 2), QTime(1, 0)) << false;
    QTest::newRow("older than the stale age") << QDateTime(QDate(2026, 5, 2), QTime(3, 0, 1)) << true;
}

void AlarmEvaluationTest::staleGroup()
{
    QFETCH(QDateTime, now);
    QFETCH(bool, stale);
    // The last line in file order counts, also when an earlier line is later.
    writeAll(m_chart.FilePath, "26-05-02,09:00:00,1,1\r\n26-05-01,03:00:00,1,1\r\n");
    AlarmLevels levels;
    GroupLevels g;
    g.alarm = 50;
    g.staleHours = 24;
    levels.setLevels(Device, 1, g);
    const DeviceAlarmOutcome outcome = evaluateAlarms(evaluation(m_home->path(), &levels, now));
    QVERIFY(outcome.ok);
    // Had the first line, which is later in time, counted instead, neither row would be stale.
    QCOMPARE(outcome.staleGroups, stale ? QList<int>{1} : QList<int>{});
    QCOMPARE(outcome.groups[0].lastDateTime, QStringLiteral("26-05-01,03:00:00"));
    // Readings of 1 stay below alarm 50, stale or not.
    QCOMPARE(outcome.highest, AlarmState::Normal);
}

void AlarmEvaluationTest::failuresAreReported()
{
    // A damaged level file: reported, kept, and no log written.
    const QString levelsPath = AlarmLevels::filePath(m_home->path());
    writeAll(levelsPath, "[Demo Logger/Group1]\r\nAlert=five\r\n");
    writeAll(m_chart.FilePath, "26-05-01,00:00:00,9,9\r\n");
    DeviceAlarmOutcome outcome = evaluateAlarms(evaluation(m_home->path(), nullptr));
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.error.contains(QStringLiteral("line 2")), qPrintable(outcome.error));
    QCOMPARE(readAll(levelsPath), QByteArray("[Demo Logger/Group1]\r\nAlert=five\r\n"));
    QVERIFY(!QFile::exists(AlarmLog::filePath(m_home->path())));

    // A data file that is not there: that group fails, the others are still evaluated.
    writeAll(levelsPath, "[Demo Logger/Group1]\r\nAlert=5\r\n[Demo Logger/Group2]\r\nAlert=5\r\n");
    // Group 2 reads the same fields of the same file, so 9 and 9 put both sensors of both groups
    // in alert, four changes. With the file removed, the evaluation fails, names its path and
    // still reports both groups.
    m_chart.ChartSets[1] = m_chart.ChartSets[0];
    outcome = evaluateAlarms(evaluation(m_home->path(), nullptr));
    QVERIFY(outcome.ok);
    QCOMPARE(outcome.newChanges.size(), 4);
    QFile::remove(m_chart.FilePath);
    outcome = evaluateAlarms(evaluation(m_home->path(), nullptr));
    QVERIFY(!outcome.ok);
    QVERIFY(outcome.error.contains(m_chart.FilePath));
    QCOMPARE(outcome.groups.size(), 2);
}

QTEST_GUILESS_MAIN(AlarmEvaluationTest)
#include "tst_alarmevaluation.moc"
