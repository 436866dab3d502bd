// kvl520cli history and report: the selected device's group printed sensor by sensor over
// the stored date filter (every point, with "." decimals also under a "," locale), the
// tunnel's lengths, listed sensors, the picture; the report's PDF; the usage errors.

#include "cli/clirunner.h"
#include "results/chartsettings.h"

#include <QFile>
#include <QImage>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

using namespace kvl;
using namespace kvl::test;
using namespace Qt::Literals::StringLiterals;

// Each test function runs the real kvl520cli against a fresh program folder: init writes the
// registry and the results file, store writes the chart settings, and the test checks the run's
// exit code, output and written files.
class CliHistoryTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // QtTest calls init before every test function and data row, so each starts from an empty
        // folder; assigning a new QTemporaryDir removes the previous one.
        m_home = std::make_unique<QTemporaryDir>();
        // A single level-0 device in slot 0, logger 01 on COM7 with a direct modem, so --index 0
        // selects it.
        writeRegistry(m_home->path(), {{0, u"Demo Logger"_s, u"01"_s, 7, u"Direct"_s}});
        QFile results(m_home->filePath(u"CR000_3DS.TXT"_s));
        QVERIFY(results.open(QIODevice::WriteOnly));
        // Each line holds a date, a time and four channel values; the third row has no number in
        // channel 2, and the June row lies after the view range that store sets.
        results.write("24-05-01,12:00:00,1.000,2.000,100.000,200.000\r\n"
                      "24-05-02,12:00:00,1.500,2.500,103.000,204.000\r\n"
                      "24-05-03,12:00:00,1.250,bad,106.000,208.000\r\n"
                      "24-06-02,12:00:00,9.000,9.000,9.000,9.000\r\n");
    }

    void points_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("sensors");
        // In the tunnel row each length is sqrt(x² + y²) of the offset-corrected channels: on
        // 24-05-02, x = 0.5 and y = 3.0 give sqrt(9.25) ≈ 3.041; on 24-05-03, x = 0.25 and y = 6.0
        // give ≈ 6.005.
        QTest::addColumn<QStringList>("expected");
        // Sensor 1 minus its offset 1.0; sensor 2 has no number on 24-05-03. June lies
        // after the filter.
        QTest::newRow("profile, all sensors")
            << u"3DS-H"_s << u"C"_s << QStringList{}
            << QStringList{u"series: Data1"_s, u"point: 24-05-01,12:00:00,0.0"_s, u"point: 24-05-02,12:00:00,0.5"_s,
                           u"point: 24-05-03,12:00:00,0.25"_s, u"series: Data2"_s,
                           u"point: 24-05-01,12:00:00,2.0"_s, u"point: 24-05-02,12:00:00,2.5"_s};
        // Only sensor 1 is asked for, and the expected points keep the "." decimal point that this
        // locale would write as ",".
        QTest::newRow("profile under a comma locale")
            << u"3DS-H"_s << u"de_DE.UTF-8"_s << QStringList{u"1"_s}
            << QStringList{u"series: Data1"_s, u"point: 24-05-01,12:00:00,0.0"_s, u"point: 24-05-02,12:00:00,0.5"_s,
                           u"point: 24-05-03,12:00:00,0.25"_s};
        // Sensor 1: x from channel 1 (offset 1.0), y from channel 3 (offset 100.0).
        QTest::newRow("tunnel lengths")
            << u"3DS-Tunnel"_s << u"C"_s << QStringList{u"1"_s}
            << QStringList{u"series: Data1"_s, u"point: 24-05-01,12:00:00,0.0"_s,
                           u"point: 24-05-02,12:00:00,3.041"_s, u"point: 24-05-03,12:00:00,6.005"_s};
    }

    void points()
    {
        QFETCH(QString, kind);
        QFETCH(QString, locale);
        QFETCH(QStringList, sensors);
        QFETCH(QStringList, expected);
        store(kind);
        // The guard unsets LC_ALL when points returns, also when a failing QCOMPARE returns early,
        // so later rows and tests see no leftover locale.
        qputenv("LC_ALL", locale.toLatin1());
        const auto restore = qScopeGuard([] { qunsetenv("LC_ALL"); });
        const QString out = m_home->filePath(u"history.png"_s);
        // Group 2 is the group whose channels store writes into ChartSets[1]; the listed sensors
        // follow the picture name, and none means every sensor of the group.
        const CliRun r = runKvl520cli(m_home->path(),
                                      QStringList{u"--index"_s, u"0"_s, u"history"_s, u"2"_s, out} + sensors);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(splitLines(r.out), expected);
        // A picture that was never written loads as a null QImage, whose size does not match.
        QCOMPARE(QImage(out).size(), QSize(1600, 1000));
    }

    void report()
    {
        store(u"3DS-H"_s);
        const QString out = m_home->filePath(u"report.pdf"_s);
        const CliRun r = runKvl520cli(m_home->path(), {u"--index"_s, u"0"_s, u"report"_s, out, u"2"_s});
        QCOMPARE(r.exitCode, 0);
        // Title, group 2's charts and its table, the alarm log.
        QCOMPARE(splitLines(r.out), QStringList{u"report: %1 (4 pages)"_s.arg(out)});
        QFile pdf(out);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));
    }

    // Exit code 2 marks arguments that are wrong in themselves; 1 marks runs that fail against the
    // stored data: sensor 3 lies beyond the group's two sensors, and without --index no device is
    // selected.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("group 0") << QStringList{u"--index"_s, u"0"_s, u"history"_s, u"0"_s, u"x.png"_s} << 2;
        QTest::newRow("sensor 0") << QStringList{u"--index"_s, u"0"_s, u"history"_s, u"2"_s, u"x.png"_s, u"0"_s} << 2;
        QTest::newRow("no picture name") << QStringList{u"history"_s, u"1"_s} << 2;
        QTest::newRow("sensor beyond the group") << QStringList{u"--index"_s, u"0"_s, u"history"_s, u"2"_s,
                                                                u"x.png"_s, u"3"_s} << 1;
        QTest::newRow("no device selected") << QStringList{u"history"_s, u"2"_s, u"x.png"_s} << 1;
        QTest::newRow("report group 17") << QStringList{u"--index"_s, u"0"_s, u"report"_s, u"r.pdf"_s, u"17"_s} << 2;
        QTest::newRow("report without a device") << QStringList{u"report"_s, u"r.pdf"_s} << 1;
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        store(u"3DS-H"_s);
        QCOMPARE(runKvl520cli(m_home->path(), arguments).exitCode, exitCode);
    }

private:
    // Writes the chart settings for device 0 into the home: its results file, the sensor type
    // under test, and the channel layout and view range of ChartSets[1].
    void store(const QString &kind)
    {
        ChartSettings settings;
        GroupInfo &info = settings.device(0);
        info.FilePath = m_home->filePath(u"CR000_3DS.TXT"_s);
        info.SensorType = kind;
        ChartSet &set = info.ChartSets[1];
        set.XStartNo = 1;
        set.YStartNo = 3;
        // Two sensors, with x channels counted from 1 and y channels from 3; only sensor 1 gets
        // offsets, so sensor 2's profile points are channel 2's raw values, 2.0 and 2.5.
        set.Qtn = 2;
        set.XOffset[0] = 1.0f;
        set.YOffset[0] = 100.0f;
        // May 1 to May 31 at midnight: the three May rows fall inside, and the 24-06-02 row falls
        // outside.
        set.ViewStartTime = daysFromDateTime(QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
        set.ViewEndTime = daysFromDateTime(QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
        settings.save(m_home->filePath(ChartSettings::fileName()));
    }

    std::unique_ptr<QTemporaryDir> m_home;
};

QTEST_GUILESS_MAIN(CliHistoryTest)
#include "tst_clihistory.moc"
