// The chart window's level editing in the core and its markers: the stored levels of a
// group shown, typed levels tried on the past data (nothing stored) and stored, a damaged
// level file reported and kept, and the chart points beyond a level on profile and tunnel
// charts, with and without the offsets taken off.

#include "app/session.h"
#include "monitoring/alarmlevelspanel.h"
#include "monitoring/levelmarks.h"
#include "registry/deviceregistry.h"
#include "results/chartsettings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kvl;

// Each private slot runs as one test; marks() takes its rows from marks_data().
class ChartLevelsTest : public QObject {
    Q_OBJECT
private slots:
    void panelShowsTriesAndStores();
    void damagedFileIsKept();
    void marks_data();
    void marks();
};

// Device index 0 is named "Chain" in the registry, so the panel's group 2 reads the
// "[Chain/Group2]" section of the level file in the session's program folder.
void ChartLevelsTest::panelShowsTriesAndStores()
{
    QTemporaryDir home;
    DeviceRegistry registry;
    registry[0].DeviceSet.DeviceName = QStringLiteral("Chain");
    Session session;
    session.ProgramFolder = home.path();
    session.DeviceInfo = &registry;
    QFile levels(AlarmLevels::filePath(home.path()));
    QVERIFY(levels.open(QIODevice::WriteOnly));
    levels.write("[Chain/Group2]\r\nAlert=2.5\r\nAlarm=4\r\nCount=2\r\n");
    levels.close();

    AlarmLevelsPanel panel(session);
    panel.showGroup(0, 2);
    // The panel fields hold text: stored levels show as typed numbers and an unset level as an
    // empty string.
    QCOMPARE(panel.alert, QStringLiteral("2.5"));
    QCOMPARE(panel.alarm, QStringLiteral("4"));
    QCOMPARE(panel.rateAlert, QString());
    QCOMPARE(panel.count, QStringLiteral("2"));
    QVERIFY(panel.storedLevels());
    // Group 1 has no section, so every field is empty and nothing counts as stored.
    panel.showGroup(0, 1);
    QCOMPARE(panel.alert, QString());
    QVERIFY(!panel.storedLevels());

    // Try: the typed levels on the group's data, nothing stored.
    GroupInfo chart;
    chart.FilePath = home.filePath(QStringLiteral("R.TXT"));
    chart.ChartSets[0].XStartNo = 1;
    chart.ChartSets[0].Qtn = 1;
    QFile data(chart.FilePath);
    QVERIFY(data.open(QIODevice::WriteOnly));
    // With Qtn 1 the expected lines report 3.0 for the second line, whose ",5" is not part of the
    // reading. The reading -0.5 shows as 0.5.
    data.write("26-05-01,00:00:00,1\r\n26-05-01,01:00:00,3,5\r\n26-05-01,02:00:00,-0.5\r\n");
    data.close();
    // The comma must be read as 2.5: reading 3 reaches it, and reading 1 does not.
    panel.alert = QStringLiteral("2,5"); // a comma as typed under a "," locale
    panel.tryLevels(chart);
    QVERIFY2(!panel.resultIsProblem, qPrintable(panel.result));
    QCOMPARE(panel.tried, (QStringList{QStringLiteral("26-05-01,01:00:00  Data1  normal -> alert  3.0"),
                                       QStringLiteral("26-05-01,02:00:00  Data1  alert -> normal  0.5")}));
    QVERIFY(panel.result.startsWith(QStringLiteral("2 changes")));
    // Trying leaves the level file as it was, so group 1 still has no stored levels.
    QVERIFY(!panel.storedLevels());

    // Set levels: stored beside Group2's, which stay.
    QSignalSpy stored(&panel, &AlarmLevelsPanel::stored);
    // Storing emits `stored` once and writes group 1 beside Group2's section, which must stay.
    QVERIFY(panel.store());
    QCOMPARE(stored.size(), 1);
    AlarmLevels file;
    QVERIFY(file.load(AlarmLevels::filePath(home.path())));
    QCOMPARE(*file.levels(QStringLiteral("Chain"), 1)->alert, 2.5);
    QCOMPARE(*file.levels(QStringLiteral("Chain"), 2)->alarm, 4.0);

    // Levels that are not sound are refused with the reason, and nothing is stored.
    panel.alarm = QStringLiteral("1");
    QVERIFY(!panel.store());
    QVERIFY(panel.resultIsProblem);
    QVERIFY2(panel.result.contains(QStringLiteral("above the alarm level")), qPrintable(panel.result));
    // An unreadable value is quoted in the reason.
    panel.alarm = QStringLiteral("x");
    QVERIFY(!panel.store());
    QVERIFY(panel.result.contains(QStringLiteral("\"x\"")));
    // Reloading shows group 1 still has no alarm, so neither refused store wrote anything.
    QVERIFY(file.load(AlarmLevels::filePath(home.path())));
    QVERIFY(!file.levels(QStringLiteral("Chain"), 1)->alarm);
}

void ChartLevelsTest::damagedFileIsKept()
{
    QTemporaryDir home;
    DeviceRegistry registry;
    registry[0].DeviceSet.DeviceName = QStringLiteral("Chain");
    Session session;
    session.ProgramFolder = home.path();
    session.DeviceInfo = &registry;
    const QByteArray damaged = "[Chain/Group1]\r\nAlert=2\r\nAlarm\r\n";
    QFile file(AlarmLevels::filePath(home.path()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();

    AlarmLevelsPanel panel(session);
    panel.showGroup(0, 1);
    QVERIFY(panel.resultIsProblem);
    QVERIFY(panel.result.contains(QStringLiteral("line 3")));
    panel.alert = QStringLiteral("1");
    QVERIFY(!panel.store());
    QVERIFY(panel.result.contains(QStringLiteral("damaged")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), damaged);
}

void ChartLevelsTest::marks_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("offsetOn");
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QList<QPointF>>("alert");
    QTest::addColumn<QList<QPointF>>("alarm");

    // Levels alert 2, alarm 4; offsets X 1, 1, 1 and Y 0, 0, 0.
    const QList<QPointF> profile{{1, 1}, {2, -2.5}, {3, 4}};
    QTest::newRow("profile, offsets taken off") << int(ChartKind::Profile) << true << profile
                                                << QList<QPointF>{{2, -2.5}} << QList<QPointF>{{3, 4}};
    QTest::newRow("profile, raw values") << int(ChartKind::Profile) << false << profile
                                         << QList<QPointF>{{2, -2.5}, {3, 4}} << QList<QPointF>{};
    const QList<QPointF> tunnel{{0, 0}, {1.2, 1.6}, {3, 4}, {0.5, 0}};
    // (1.2,1.6) is 2 long, exactly the alert level; (3,4) is 5 long, above alarm 4; (0.5,0) is 0.5
    // long and marks nothing.
    QTest::newRow("tunnel, length of the change") << int(ChartKind::Tunnel) << true << tunnel
                                                  << QList<QPointF>{{1.2, 1.6}} << QList<QPointF>{{3, 4}};
    // With raw values only (3,4) is marked, and (1.2,1.6) no longer reaches alert.
    QTest::newRow("tunnel, raw values") << int(ChartKind::Tunnel) << false << tunnel << QList<QPointF>{}
                                        << QList<QPointF>{{3, 4}};
}

// XOffset is filled with 1 and YOffset is left as the set has it. The points are marked against
// alert 2 and alarm 4, and each case is compared whole.
void ChartLevelsTest::marks()
{
    QFETCH(int, kind);
    QFETCH(bool, offsetOn);
    QFETCH(QList<QPointF>, points);
    QFETCH(QList<QPointF>, alert);
    QFETCH(QList<QPointF>, alarm);

    ChartData chart;
    chart.kind = ChartKind(kind);
    // A single series, labelled by its date-time text, holds all the points.
    chart.series.append(ChartSeries{QStringLiteral("26-05-01,00:00:00"), points, {}, {}});
    ChartSet set;
    set.XOffset.fill(1.0f);
    GroupLevels levels;
    levels.alert = 2;
    levels.alarm = 4;
    // One chart's points carry no neighbouring lines, so the rate alarm adds no marker.
    levels.rateAlarm = 0.1; // rates need neighbouring lines: no marker from them
    const LevelMarks marks = levelMarks(chart, set, offsetOn, levels);
    QCOMPARE(marks.alert, alert);
    QCOMPARE(marks.alarm, alarm);
}

QTEST_GUILESS_MAIN(ChartLevelsTest)
#include "tst_chartlevels.moc"
