// kvl520cli due: the devices the schedule's check would start at a time of day, from the
// settings the setup page stored; and what monitor refuses before it does anything.

#include "cli/clirunner.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kvl::test;

namespace {

QStringList words(const char *text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); }

} // namespace

class CliScheduleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void dueDevices_data();
    void dueDevices();
    void timeMustBeATimeOfDay();
    void monitorRefusesAFolderWithoutSettings();

private:
    QTemporaryDir m_home;
};

// Slot 0 every 30 minutes at 5 past, slot 1 every two hours at 5 past, slot 2 not scheduled.
void CliScheduleTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    const CliRun r = runKvl520cli(m_home.path(),
                                  words("add set SchDown 1 set intervalMin 30 set DelayMin 5 apply "
                                        "add set SchDown 1 set intervalMin 120 set DelayMin 5 apply "
                                        "add set SchDown 0 set intervalMin 1 set DelayMin 0 apply"));
    QCOMPARE(r.exitCode, 0);
}

void CliScheduleTest::dueDevices_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QStringList>("due");
    QTest::newRow("00:05:00 both") << QStringLiteral("00:05:00") << QStringList{u"due: 0"_qs, u"due: 1"_qs};
    QTest::newRow("1:35:00 half-hourly only") << QStringLiteral("1:35:00") << QStringList{u"due: 0"_qs};
    QTest::newRow("02:05:01 not second 00") << QStringLiteral("02:05:01") << QStringList{};
    QTest::newRow("02:06:00 none") << QStringLiteral("02:06:00") << QStringList{};
}

void CliScheduleTest::dueDevices()
{
    QFETCH(QString, time);
    QFETCH(QStringList, due);
    const CliRun r = runKvl520cli(m_home.path(), {QStringLiteral("due"), time});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(splitLines(r.out), due);
}

void CliScheduleTest::timeMustBeATimeOfDay()
{
    for (const char *operation : {"due", "monitor"}) {
        for (const char *bad : {"12:05", "24:00:00", "12:60:00", "noon"}) {
            const CliRun r = runKvl520cli(m_home.path(), {QString::fromLatin1(operation), QString::fromLatin1(bad)});
            QCOMPARE(r.exitCode, 2);
            QVERIFY2(r.err.contains(QString::fromLatin1(operation) + QStringLiteral(" wants a time of day")), qPrintable(r.err));
        }
    }
}

// A timer pointed at a folder without Setting.dat (KVL520_HOME not set for it) says so and
// fails, rather than passing quietly over no devices.
void CliScheduleTest::monitorRefusesAFolderWithoutSettings()
{
    QTemporaryDir empty;
    const CliRun r = runKvl520cli(empty.path(), {QStringLiteral("monitor"), QStringLiteral("10:00:00")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(u"holds no Setting.dat"), qPrintable(r.err));
    QCOMPARE(r.out, QString());
    QVERIFY(!QFile::exists(QDir(empty.path()).filePath(QStringLiteral("Schedule.lock"))));
}

QTEST_GUILESS_MAIN(CliScheduleTest)
#include "tst_clischedule.moc"
