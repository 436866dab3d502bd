// The demo's chart settings: loggersim --seed-demo gives the direct demo logger its two
// chart groups on its 3DS result file, and kvl520cli chart draws them from a result file
// in the computation's layout (four horizontal values, then four X and four Y tunnel
// values) without further setting up; a second seeding keeps what the user changed.

#include "cli/clirunner.h"
#include "e2e/loggersimprocess.h"
#include "results/chartsettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kvl;
using namespace kvl::test;

class DemoChartE2eTest : public QObject {
    Q_OBJECT
private slots:
    void seededChartsDrawTheResults();
};

void DemoChartE2eTest::seededChartsDrawTheResults()
{
    QTemporaryDir home;
    {
        LoggerSimProcess sim(home.path());
        QVERIFY2(sim.start(7, {QStringLiteral("--seed-demo")}), qPrintable(sim.error()));
    }
    ChartSettings settings;
    settings.open(home.filePath(ChartSettings::fileName()));
    const GroupInfo &demo = settings.device(0);
    QCOMPARE(demo.SensorType, QStringLiteral("3DS-H"));
    QVERIFY(demo.ChartSets[0].Use_flg && demo.ChartSets[1].Use_flg);
    QCOMPARE(demo.ChartSets[1].XStartNo, 5);
    QCOMPARE(demo.ChartSets[1].YStartNo, 9);

    QVERIFY(QDir().mkpath(QFileInfo(demo.FilePath).path()));
    QFile results(demo.FilePath);
    QVERIFY(results.open(QIODevice::WriteOnly));
    results.write("26/05/12,00:00:00,2.0,0.7,5.0,5.9,990.3,1847.6,2406.8,2563.2,139.2,654.2,1483.2,2470.8\r\n"
                  "26/05/12,01:00:00,2.1,0.8,5.2,6.0,990.2,1847.5,2406.9,2563.4,139.3,654.4,1483.2,2470.7\r\n");
    results.close();
    const CliRun r = runKvl520cli(home.path(), {QStringLiteral("--device"), QStringLiteral("Demo Logger"),
                                                QStringLiteral("chart"), QStringLiteral("1"),
                                                home.filePath(QStringLiteral("group1.png"))});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = splitLines(r.out);
    QCOMPARE(lines.size(), 10); // two series of four points
    QCOMPARE(lines[4], QStringLiteral("point: 4,5.9"));
    QVERIFY(QFile::exists(home.filePath(QStringLiteral("group1.png"))));

    // Seeding again leaves the device's chart settings as the user left them.
    settings.device(0).SensorType = QStringLiteral("3DS-Tunnel");
    settings.save(home.filePath(ChartSettings::fileName()));
    {
        LoggerSimProcess sim(home.path());
        QVERIFY2(sim.start(7, {QStringLiteral("--seed-demo")}), qPrintable(sim.error()));
    }
    ChartSettings again;
    again.open(home.filePath(ChartSettings::fileName()));
    QCOMPARE(again.device(0).SensorType, QStringLiteral("3DS-Tunnel"));
}

QTEST_GUILESS_MAIN(DemoChartE2eTest)
#include "tst_demochart_e2e.moc"
