// Runs under a "." and a "," locale.
// kvl520cli chart: the selected device's chart group drawn from its stored data file and
// date filter, printed series by series and saved as a 1600 x 1000 picture; listed
// date-times, one that is not listed, the SVG form and the usage errors.

#include "cli/clirunner.h"
#include "results/chartsettings.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace kvl;
using namespace kvl::test;

// Each test writes a chart setting for the device, runs chart, and checks the printed series and
// the saved picture.
class CliChartTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void profileOfEveryDateTime();
    void listedDateTimesAndTunnelAsSvg();
    void usageErrors_data();
    void usageErrors();

private:
    void storeKind(const QString &kind);
    std::unique_ptr<QTemporaryDir> m_home;
};

void CliChartTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    writeRegistry(m_home->path(), {{0, QStringLiteral("Demo Logger"), QStringLiteral("01"), 7, QStringLiteral("Direct")}});
    QFile results(m_home->filePath(QStringLiteral("CR000_3DS.TXT")));
    QVERIFY(results.open(QIODevice::WriteOnly));
    // Columns 1 and 2 hold the X values of sensors 1 and 2, and columns 3 and 4 hold their Y
    // values. The stored view filter keeps the first two lines and leaves out the third.
    results.write("24-05-01,12:00:00,1.000,2.000,100.000,200.000\r\n"
                  "24-05-02,12:00:00,1.500,2.500,101.000,199.000\r\n"
                  "24-06-02,12:00:00,9.000,9.000,9.000,9.000\r\n");
    storeKind(QStringLiteral("3DS-H"));
}

// Writes the chart setting for Group2 (ChartSets[1]) with the given sensor kind. Tests call it
// again to replace the kind stored by init.
void CliChartTest::storeKind(const QString &kind)
{
    ChartSettings settings;
    GroupInfo &info = settings.device(0);
    info.FilePath = m_home->filePath(QStringLiteral("CR000_3DS.TXT"));
    info.SensorType = kind;
    ChartSet &set = info.ChartSets[1];
    set.XStartNo = 1;
    set.YStartNo = 3;
    set.Qtn = 2;
    set.XOffset[0] = 1.0f;
    set.ViewStartTime = daysFromDateTime(QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    set.ViewEndTime = daysFromDateTime(QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
    settings.save(m_home->filePath(ChartSettings::fileName()));
}

// The "H" kind prints one point per sensor: its number and its X value minus the offset. On the
// first line that is 1.000 - 1 = 0.0 for sensor 1 and 2.000 for sensor 2.
void CliChartTest::profileOfEveryDateTime()
{
    const QString out = m_home->filePath(QStringLiteral("chart.png"));
    const CliRun r = runKvl520cli(m_home->path(), {QStringLiteral("--index"), QStringLiteral("0"), QStringLiteral("chart"),
                                                   QStringLiteral("2"), out});
    QCOMPARE(r.exitCode, 0);
    // The June line lies outside the stored filter.
    QCOMPARE(splitLines(r.out), (QStringList{
        QStringLiteral("series: 24-05-01,12:00:00"), QStringLiteral("point: 1,0.0"), QStringLiteral("point: 2,2.0"),
        QStringLiteral("series: 24-05-02,12:00:00"), QStringLiteral("point: 1,0.5"), QStringLiteral("point: 2,2.5")}));
    QCOMPARE(QImage(out).size(), QSize(1600, 1000));
}

void CliChartTest::listedDateTimesAndTunnelAsSvg()
{
    // The tunnel kind prints X,Y pairs, starting from a 0,0 origin. Sensor 1 becomes 1.500 - 1 =
    // 0.5 against 101.0, and sensor 2 becomes 2.5 against 199.0.
    storeKind(QStringLiteral("3DS-Tunnel"));
    const QString out = m_home->filePath(QStringLiteral("chart.svg"));
    const CliRun r = runKvl520cli(m_home->path(), {QStringLiteral("--device"), QStringLiteral("Demo Logger"),
                                                   QStringLiteral("chart"), QStringLiteral("2"), out,
                                                   QStringLiteral("24-05-02,12:00:00"), QStringLiteral("24-05-09,00:00:00")});
    // The listed date-time is still drawn and saved; only the status says that one of the two was
    // missing.
    QCOMPARE(r.exitCode, 1); // one date-time was not in the list
    QVERIFY(r.err.contains(QStringLiteral("24-05-09,00:00:00")));
    // Every point of the outline as drawn, from the origin it starts at.
    QCOMPARE(splitLines(r.out), (QStringList{QStringLiteral("series: 24-05-02,12:00:00"), QStringLiteral("point: 0.0,0.0"),
                                             QStringLiteral("point: 0.5,101.0"), QStringLiteral("point: 2.5,199.0")}));
    QFile svg(out);
    QVERIFY(svg.open(QIODevice::ReadOnly));
    // A .svg file name gives an SVG text file, and the test only looks for its opening tag.
    QVERIFY(svg.readAll().contains("<svg"));
}

void CliChartTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // Groups outside 1 to 16 and a missing picture name are usage errors (2). A missing selection
    // is a run failure (1).
    QTest::newRow("group 0") << QStringList{QStringLiteral("--index"), QStringLiteral("0"), QStringLiteral("chart"),
                                            QStringLiteral("0"), QStringLiteral("x.png")} << 2;
    QTest::newRow("group 17") << QStringList{QStringLiteral("chart"), QStringLiteral("17"), QStringLiteral("x.png")} << 2;
    QTest::newRow("no picture name") << QStringList{QStringLiteral("chart"), QStringLiteral("1")} << 2;
    QTest::newRow("no device selected") << QStringList{QStringLiteral("chart"), QStringLiteral("1"), QStringLiteral("x.png")} << 1;
}

void CliChartTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QCOMPARE(runKvl520cli(m_home->path(), arguments).exitCode, exitCode);
}

QTEST_GUILESS_MAIN(CliChartTest)
#include "tst_clichart.moc"
