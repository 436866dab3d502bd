// Runs under a "." and a "," locale.
// The demo's 3DS chain end to end: loggersim seeds the demo device with its two groups
// and carries the chain in its data files; kvl520cli connects, runs "Last Down" and then
// "Calculation", and the result file holds one line per downloaded line with both groups.

#include "e2e/clisimfixture.h"
#include "results/groupfile.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace kvl;
using namespace kvl::test;

class DemoChainE2E : public QObject {
    Q_OBJECT
private slots:
    void lastDownThenCalculation();
    void downloadsAndCalculationsAgainAddNoDuplicates();
};

namespace {

QList<QByteArray> linesOf(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool hasDuplicates(const QList<QByteArray> &lines)
{
    QSet<QByteArray> seen;
    for (const QByteArray &line : lines) {
        if (seen.contains(line))
            return true;
        seen.insert(line);
    }
    return false;
}

} // namespace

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

// The README's walk-through done twice over: "Last Down" twice, "All Down" after it, a
// "Calculation" after each download. Every line stands once in the data file and once in
// the result file, and the numbers are written with "." whatever the locale.
void DemoChainE2E::downloadsAndCalculationsAgainAddNoDuplicates()
{
    QTemporaryDir home;
    LoggerSimProcess sim(home.path());
    sim.setScenario("chain_data=1\n");
    QVERIFY2(sim.start(7, {QStringLiteral("--seed-demo")}), qPrintable(sim.error()));
    const QString data = QDir(home.path()).filePath(QStringLiteral("Data/DemoLogger.TXT"));
    const QString result = QDir(home.path()).filePath(QStringLiteral("Data/3DSData/DemoLogger_3DS.TXT"));
    const QStringList device{QStringLiteral("--device"), QStringLiteral("Demo Logger"), QStringLiteral("connect")};

    CliRun r = runKvl520cli(home.path(), device + QStringList{QStringLiteral("down-last"), QStringLiteral("down-last")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    const QList<QByteArray> downloaded = linesOf(readFile(data));
    QCOMPARE(downloaded.size(), 6);
    QVERIFY(!hasDuplicates(downloaded));

    r = runKvl520cli(home.path(), device + QStringList{QStringLiteral("calc"), QStringLiteral("down-last"),
                                                       QStringLiteral("calc")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    QVERIFY2(r.err.contains(QStringLiteral("nothing new")), qPrintable(r.err));
    QList<QByteArray> results = linesOf(readFile(result));
    QCOMPARE(results.size(), 6);
    QVERIFY(!hasDuplicates(results));
    for (const QByteArray &line : std::as_const(results))
        QCOMPARE(line.split(',').size(), 2 + 4 + 8); // no value cut apart by a ","

    // "All Down" after "Last Down": the save file already ends with the record's last
    // line, so nothing is saved again.
    r = runKvl520cli(home.path(), device + QStringList{QStringLiteral("down-last"), QStringLiteral("down-all")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    QCOMPARE(linesOf(readFile(data)), downloaded);
    // The whole record computed: the 18 older lines are new to the result file, the 6
    // latest are not added again.
    r = runKvl520cli(home.path(), {QStringLiteral("--device"), QStringLiteral("Demo Logger"), QStringLiteral("calc")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    QVERIFY(!QFile::exists(data));
    r = runKvl520cli(home.path(), device + QStringList{QStringLiteral("down-all"), QStringLiteral("calc")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    results = linesOf(readFile(result));
    QCOMPARE(results.size(), 24);
    QVERIFY(!hasDuplicates(results));
}

QTEST_GUILESS_MAIN(DemoChainE2E)
#include "tst_demochain_e2e.moc"
