// Runs under a "." and a "," locale.
// kvl520cli calc: the real program computes the selected device's data file with its
// group file, as the panel's "Calculation" does, and reports a bad data line.

#include "clirunner.h"

#include "app/programfolder.h"
#include "results/groupfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kvl;
using namespace kvl::test;

// Each row writes one device, its group file and a data file into a fresh home folder, runs
// kvl520cli calc on that device, and checks the exit code, the results file and what happens to
// the data file.
class CliResultsTest : public QObject {
    Q_OBJECT
private slots:
    void calc_data();
    void calc();
};

void CliResultsTest::calc_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("results");

    // One line of timestamp and two readings becomes one results line: the timestamp split into
    // date and time columns, then the two values computed with the group, with CRLF kept.
    QTest::newRow("converted") << QByteArray("23-05-01 12:00:00,1.0,2.0\r\n") << 0
                               << QByteArray("23-05-01,12:00:00,8.7262,26.176\r\n");
    // The second data line has only one reading after its timestamp, so the whole run fails with
    // exit code 1 and nothing from the good first line is written.
    QTest::newRow("line too short") << QByteArray("23-05-01 12:00:00,1.0,2.0\r\n23-05-01 13:00:00,1.0\r\n") << 1
                                    << QByteArray();
}

void CliResultsTest::calc()
{
    QFETCH(QByteArray, data);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, results);

    QTemporaryDir home;
    DeviceRegistry registry;
    Setup &s = registry[0];
    s.DeviceSet.TreeParentsIndex = -1;
    s.DeviceSet.DeviceName = QStringLiteral("Chain");
    s.ScheduleSet._3DSCal = true;
    s.SaveFileSet.SavePath = home.filePath(QStringLiteral("Data"));
    s.SaveFileSet.FileName1 = QStringLiteral("CR000");
    s.SaveFileSet._3DSSavePath = home.filePath(QStringLiteral("Results"));
    s.SaveFileSet._3DSFileName = QStringLiteral("Chain_3DS");
    // The settings must be on disk before the run, since the program runs as its own process and
    // reads them from the home folder.
    registry.SettingSave(home.path());

    _3DSGroupList groups;
    groups[0].Use_flg = true;
    groups[0].ResultUnit = 2;
    groups[0].Mode = 1;
    groups[0].XStartCh = 1;
    groups[0].SensorQtn = 2;
    groups[0].SensorLength = 500;
    groups.Setting3DSSave(_3DSGroupList::filePath(home.path(), QStringLiteral("Chain")));

    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Data")));
    const QString dataFile = home.filePath(QStringLiteral("Data/CR000.TXT"));
    QFile f(dataFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();

    const CliRun run = runKvl520cli(home.path(), {QStringLiteral("--status"), QStringLiteral("--device"),
                                                  QStringLiteral("Chain"), QStringLiteral("calc")});
    QCOMPARE(run.exitCode, exitCode);
    QFile result(home.filePath(QStringLiteral("Results/Chain_3DS.TXT")));
    if (results.isEmpty()) {
        QVERIFY(!result.exists());
        QVERIFY(QFile::exists(dataFile));
        QVERIFY2(run.out.contains(QStringLiteral("status4: Data line 2")), qPrintable(run.out));
    } else {
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(result.readAll(), results);
        QVERIFY(!QFile::exists(dataFile));
        QVERIFY2(run.err.contains(QStringLiteral("1 lines appended to")), qPrintable(run.err));
    }
}

QTEST_GUILESS_MAIN(CliResultsTest)
#include "tst_cliresults.moc"
