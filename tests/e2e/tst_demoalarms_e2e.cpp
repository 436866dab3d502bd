// The demo's alarm levels end to end: loggersim seeds "Demo Logger" with levels on its two
// groups that its data cross; "Last Down" and "Calculation" in kvl520cli then append the
// changes to Alarm.log (and show them in status panel 4), "alarms" reports the states with
// exit status 4, and a second calculation of the same data logs nothing again.

#include "e2e/clisimfixture.h"
#include "monitoring/alarmlevels.h"
#include "monitoring/alarmlog.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kvl;
using namespace kvl::test;

class DemoAlarmsE2E : public QObject {
    Q_OBJECT
private slots:
    void calculationLogsTheDemoCrossings();
};

void DemoAlarmsE2E::calculationLogsTheDemoCrossings()
{
    QTemporaryDir home;
    LoggerSimProcess sim(home.path());
    sim.setScenario("chain_data=1\n");
    QVERIFY2(sim.start(7, {QStringLiteral("--seed-demo")}), qPrintable(sim.error()));
    AlarmLevels levels;
    QVERIFY(levels.load(AlarmLevels::filePath(home.path())));
    QCOMPARE(levels.groupsWithLevels(QStringLiteral("Demo Logger")), (QList<int>{1, 2}));

    const QStringList lastDownAndCalc{QStringLiteral("--device"), QStringLiteral("Demo Logger"), QStringLiteral("--status"),
                                      QStringLiteral("connect"), QStringLiteral("down-last"), QStringLiteral("calc")};
    CliRun r = runKvl520cli(home.path(), lastDownAndCalc);
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    const QByteArray log = readFile(AlarmLog::filePath(home.path()));
    QList<AlarmChange> changes;
    for (const QByteArray &line : log.split('\n')) {
        if (const std::optional<AlarmChange> c = AlarmLog::parse(QString::fromLatin1(line.trimmed())))
            changes << *c;
    }
    QVERIFY2(changes.size() >= 3, log.constData());
    QVERIFY(log.endsWith("\r\n"));
    const auto reached = [&](int group, AlarmState state) {
        for (const AlarmChange &c : std::as_const(changes)) {
            if (c.device == u"Demo Logger" && c.group == group && c.to == state)
                return true;
        }
        return false;
    };
    QVERIFY(reached(1, AlarmState::Alarm));
    QVERIFY(reached(2, AlarmState::Alert));
    QVERIFY2(r.out.contains(QStringLiteral("status4: Alarm level reached: Demo Logger Group1")), qPrintable(r.out));

    r = runKvl520cli(home.path(), {QStringLiteral("--device"), QStringLiteral("Demo Logger"), QStringLiteral("alarms")});
    QCOMPARE(r.exitCode, 4);
    QVERIFY(r.out.contains(QStringLiteral("alarm: 1 4 alarm ")));

    // The same data once more (the data file is gone: nothing computed, nothing logged).
    r = runKvl520cli(home.path(), lastDownAndCalc);
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    QCOMPARE(readFile(AlarmLog::filePath(home.path())), log);
}

QTEST_GUILESS_MAIN(DemoAlarmsE2E)
#include "tst_demoalarms_e2e.moc"
