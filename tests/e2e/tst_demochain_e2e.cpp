// The demo's 3DS chain end to end: loggersim seeds the demo device with its two groups
// and carries the chain in its data files; kvl520cli connects, runs "Last Down" and then
// "Calculation", and the result file holds one line per downloaded line with both groups.

#include "e2e/clisimfixture.h"
#include "results/groupfile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kvl;
using namespace kvl::test;

class DemoChainE2E : public QObject {
    Q_OBJECT
private slots:
    void lastDownThenCalculation();
};

void DemoChainE2E::lastDownThenCalculation()
{
    QTemporaryDir home;
    LoggerSimProcess sim(home.path());
    sim.setScenario("chain_data=1\n");
    QVERIFY2(sim.start(7, {QStringLiteral("--seed-demo")}), qPrintable(sim.error()));

    _3DSGroupList groups;
    groups.Setting3DSOpen(_3DSGroupList::filePath(home.path(), QStringLiteral("Demo Logger")));
    QVERIFY(groups[0].Use_flg && groups[1].Use_flg && !groups[2].Use_flg);
    QCOMPARE(groups[1].SensorType, int(Type3DS_Tunnel));

    const CliRun r = runKvl520cli(home.path(), {QStringLiteral("--device"), QStringLiteral("Demo Logger"),
                                                QStringLiteral("connect"), QStringLiteral("down-last"),
                                                QStringLiteral("calc")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    const QByteArray results = readFile(QDir(home.path()).filePath(QStringLiteral("Data/3DSData/DemoLogger_3DS.TXT")));
    const QList<QByteArray> lines = results.split('\n');
    QCOMPARE(lines.size(), 6 + 1); // the latest quarter of 24 lines, each ended by CR LF
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QVERIFY(lines[i].endsWith('\r'));
        // Date, time, four horizontal positions, four horizontal and four vertical
        // lining positions.
        QCOMPARE(lines[i].split(',').size(), 2 + 4 + 8);
        QVERIFY(lines[i].startsWith(pcYear().toLatin1() + "/05/12,"));
    }
    QVERIFY(!QFile::exists(QDir(home.path()).filePath(QStringLiteral("Data/DemoLogger.TXT"))));
    QCOMPARE(readFile(QDir(home.path()).filePath(QStringLiteral("Data/3DSData/DemoLogger_3DS_BackUp.TXT"))), results);
}

QTEST_GUILESS_MAIN(DemoChainE2E)
#include "tst_demochain_e2e.moc"
