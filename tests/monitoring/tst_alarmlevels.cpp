// The level file: read and written as a person keeps it (comments, order, a "," typed as
// decimal mark), every kind of damage reported with its line and the file left untouched,
// and the checks that refuse levels a sensor could never leave.

#include "monitoring/alarmlevels.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kvl;

namespace {

// An unopenable or missing file reads as an empty array, so a comparison against it fails instead
// of stopping the test.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening write-only truncates, so the bytes given replace whatever the file held.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Each private slot runs as one test; a slot ending in `_data` supplies the rows for the slot of
// the same name without the suffix.
class AlarmLevelsTest : public QObject {
    Q_OBJECT
private slots:
    void readsWhatAPersonWrites();
    void editingKeepsTheRest();
    void newFileReadsBack();
    void damagedFileIsReportedAndKept_data();
    void damagedFileIsReportedAndKept();
    void checks_data();
    void checks();
};

// The input mixes CRLF and LF endings, puts spaces around "=", gives a key in lower case
// ("alert"), and adds a trailing comment after a value. All of it must parse.
void AlarmLevelsTest::readsWhatAPersonWrites()
{
    AlarmLevels levels;
    QVERIFY(levels.parse("; site levels\r\n"
                         "[General]\r\n"
                         "Command=notify --site \"Slope A\"; echo done\r\n"
                         "\r\n"
                         "[Demo Logger/Group1]\r\n"
                         "alert = 2,5   ; typed with a comma\r\n"
                         "Alarm=5\r\n"
                         "RateAlert=-\r\n"
                         "DeadBand=0.25\r\n"
                         "Count=3\r\n"
                         "StaleHours=48\r\n"
                         "[Demo/Logger/Group12]\n"
                         "RateAlarm=1.5\n"
                         "[Quiet/Group3]\n"
                         "Alert=-\n",
                         QStringLiteral("test")));
    // The ";" inside the Command value stays part of it, while the "; typed with a comma" after
    // the Alert value is dropped.
    QCOMPARE(levels.command(), QStringLiteral("notify --site \"Slope A\"; echo done"));
    const std::optional<GroupLevels> g1 = levels.levels(QStringLiteral("Demo Logger"), 1);
    QVERIFY(g1);
    QCOMPARE(*g1->alert, 2.5);
    QCOMPARE(*g1->alarm, 5.0);
    // "RateAlert=-" leaves the level unset, the same as RateAlarm, which is not given at all.
    QVERIFY(!g1->rateAlert && !g1->rateAlarm);
    QCOMPARE(g1->deadBand, 0.25);
    QCOMPARE(g1->count, 3);
    QCOMPARE(*g1->staleHours, 48.0);
    // The name is all before the last "/Group".
    QCOMPARE(*levels.levels(QStringLiteral("Demo/Logger"), 12)->rateAlarm, 1.5);
    // Only group 1 is listed: "Demo/Logger" group 12 belongs to another name, and the name is
    // matched whole.
    QCOMPARE(levels.groupsWithLevels(QStringLiteral("Demo Logger")), QList<int>{1});
    // A section with no level set is no group with levels.
    QVERIFY(!levels.levels(QStringLiteral("Quiet"), 3));
    // An unknown name gives an empty list, not a failure.
    QVERIFY(levels.groupsWithLevels(QStringLiteral("Nobody")).isEmpty());
}

// The edited section is rewritten with all seven keys in a fixed order, including the defaults
// DeadBand=0 and Count=1. The untouched Group2 keeps only its Alarm line, and the new section goes
// at the end after a blank line.
void AlarmLevelsTest::editingKeepsTheRest()
{
    const QByteArray original = "; site levels\r\n"
                                "[Demo Logger/Group1]\r\n"
                                "Alert=2   ; agreed with the client\r\n"
                                "Alarm=5\r\n"
                                "\r\n"
                                "# the tunnel\r\n"
                                "[Demo Logger/Group2]\r\n"
                                "Alarm=9\r\n";
    AlarmLevels levels;
    QVERIFY(levels.parse(original, QStringLiteral("test")));
    GroupLevels g1 = *levels.levels(QStringLiteral("Demo Logger"), 1);
    // Only the alert changes; the expected text keeps the "   ; agreed with the client" tail after
    // the new value 3.
    g1.alert = 3;
    levels.setLevels(QStringLiteral("Demo Logger"), 1, g1);
    GroupLevels g5;
    g5.alarm = 1.125;
    // A non-ASCII name must survive, since the text is compared after decoding it as UTF-8.
    levels.setLevels(QStringLiteral("이름"), 5, g5);
    levels.setCommand(QStringLiteral("tell-office"));

    // The [General] section with the Command goes right after the leading comment line, ahead of
    // the first group section.
    QCOMPARE(QString::fromUtf8(levels.text()),
             QStringLiteral("; site levels\r\n"
                            "[General]\r\n"
                            "Command=tell-office\r\n"
                            "\r\n"
                            "[Demo Logger/Group1]\r\n"
                            "Alert=3   ; agreed with the client\r\n"
                            "Alarm=5\r\n"
                            "RateAlert=-\r\n"
                            "RateAlarm=-\r\n"
                            "DeadBand=0\r\n"
                            "Count=1\r\n"
                            "StaleHours=-\r\n"
                            "\r\n"
                            "# the tunnel\r\n"
                            "[Demo Logger/Group2]\r\n"
                            "Alarm=9\r\n"
                            "\r\n"
                            "[이름/Group5]\r\n"
                            "Alert=-\r\n"
                            "Alarm=1.125\r\n"
                            "RateAlert=-\r\n"
                            "RateAlarm=-\r\n"
                            "DeadBand=0\r\n"
                            "Count=1\r\n"
                            "StaleHours=-\r\n"));
    // Reading the written text back must give equal GroupLevels, so every field, unset ones too,
    // survives a write and a read.
    AlarmLevels again;
    QVERIFY(again.parse(levels.text(), QStringLiteral("again")));
    QCOMPARE(*again.levels(QStringLiteral("Demo Logger"), 1), g1);
    QCOMPARE(*again.levels(QStringLiteral("이름"), 5), g5);
    QCOMPARE(again.command(), QStringLiteral("tell-office"));
}

// Group 16 is stored here while group 17 is refused in the damaged-file rows.
void AlarmLevelsTest::newFileReadsBack()
{
    QTemporaryDir home;
    const QString path = AlarmLevels::filePath(home.path());
    AlarmLevels levels;
    // A level file that does not exist yet loads as empty and counts as success.
    QVERIFY(levels.load(path)); // missing: no levels, fine
    GroupLevels g;
    g.alert = 0.5;
    g.rateAlarm = 2;
    g.deadBand = 0.1;
    g.count = 4;
    g.staleHours = 36;
    levels.setLevels(QStringLiteral("Demo Logger"), 16, g);
    QString error;
    QVERIFY2(levels.save(path, &error), qPrintable(error));
    AlarmLevels read;
    QVERIFY2(read.load(path), qPrintable(read.error()));
    QCOMPARE(*read.levels(QStringLiteral("Demo Logger"), 16), g);
    // The saved file must open with a "; " comment line and end with StaleHours followed by CRLF.
    QVERIFY(readAll(path).startsWith("; "));   // says what it is
    QVERIFY(readAll(path).endsWith("StaleHours=36\r\n"));
}

// Each row gives the damaged text, the line number the error must name, and a piece of its
// wording.
void AlarmLevelsTest::damagedFileIsReportedAndKept_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("says");

    QTest::newRow("not a number") << QByteArray("[D/Group1]\nAlert=2\nAlarm=five\n") << 3 << "not a number";
    QTest::newRow("unknown key") << QByteArray("[D/Group1]\nAlret=2\n") << 2 << "unknown key";
    QTest::newRow("key given twice") << QByteArray("[D/Group1]\nAlert=2\nAlert=3\n") << 3 << "twice";
    QTest::newRow("section given twice") << QByteArray("[D/Group1]\nAlert=2\n[D/Group1]\n") << 3 << "twice";
    // The out-of-range group is reported at its section line.
    QTest::newRow("group out of range") << QByteArray("[D/Group17]\nAlert=2\n") << 1 << "[D/Group17]";
    QTest::newRow("no key and value") << QByteArray("[D/Group1]\nAlert 2\n") << 2 << "key=value";
    QTest::newRow("key before any section") << QByteArray("Alert=2\n") << 1 << "before any section";
    QTest::newRow("unclosed section") << QByteArray("[D/Group1\nAlert=2\n") << 1 << "]";
    QTest::newRow("alert above alarm") << QByteArray("\n[D/Group2]\nAlert=6\nAlarm=5\n") << 2 << "above";
    QTest::newRow("count zero") << QByteArray("[D/Group1]\nAlert=2\nCount=0\n") << 1 << "count";
    QTest::newRow("unknown general key") << QByteArray("[General]\nCmd=x\n") << 2 << "Command";
    QTest::newRow("cut in the middle of a line") << QByteArray("[D/Group1]\nAlert=2\nAla") << 3 << "key=value";
}

// The error must name the line as "line N:", contain the expected wording, and include the file
// path.
void AlarmLevelsTest::damagedFileIsReportedAndKept()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, says);

    QTemporaryDir home;
    const QString path = AlarmLevels::filePath(home.path());
    writeAll(path, text);
    AlarmLevels levels;
    QVERIFY(!levels.load(path));
    QVERIFY2(levels.error().contains(QStringLiteral("line %1:").arg(line)), qPrintable(levels.error()));
    QVERIFY2(levels.error().contains(says), qPrintable(levels.error()));
    QVERIFY(levels.error().contains(path));
    // Group 1's Alert=2 comes before the damage in most rows, yet no group is taken from a failed
    // load.
    QVERIFY(levels.groupsWithLevels(QStringLiteral("D")).isEmpty()); // nothing half read is used

    // Storing new levels is refused while the file is damaged, and the file stays as it was.
    GroupLevels g;
    g.alert = 1;
    levels.setLevels(QStringLiteral("D"), 1, g);
    QString error;
    // Saving gives back the load error itself, and the bytes on disk must match the damaged text
    // exactly.
    QVERIFY(!levels.save(path, &error));
    QCOMPARE(error, levels.error());
    QCOMPARE(readAll(path), text);
}

// Each text is placed under "[D/Group1]" by checks(); an empty problem means the text must be
// accepted.
void AlarmLevelsTest::checks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");

    QTest::newRow("sound") << "Alert=2\nAlarm=5\nDeadBand=1\nCount=2\nStaleHours=1" << "";
    QTest::newRow("negative level") << "Alarm=-1" << "negative";
    QTest::newRow("rate alert above rate alarm") << "RateAlert=3\nRateAlarm=2" << "rate alert level";
    // With alert 2, a dead band of 2 is refused while the sound row's 1 passes. In the next row a
    // band of 1 against a rate alert of 0.5 is refused as well.
    QTest::newRow("dead band reaching a level") << "Alert=2\nAlarm=5\nDeadBand=2" << "dead band";
    QTest::newRow("dead band reaching a rate level") << "Alarm=5\nRateAlert=0.5\nDeadBand=1" << "rate alert level";
    QTest::newRow("negative dead band") << "Alarm=5\nDeadBand=-1" << "dead band";
    // A stale age of 0 is refused, while 1 passes in the sound row.
    QTest::newRow("stale age zero") << "Alarm=5\nStaleHours=0" << "stale";
}

void AlarmLevelsTest::checks()
{
    QFETCH(QString, text);
    QFETCH(QString, problem);
    AlarmLevels levels;
    // The section header is prepended so every row's keys fall into group 1 of "D".
    const bool read = levels.parse((QStringLiteral("[D/Group1]\n") + text).toUtf8(), QStringLiteral("t"));
    QCOMPARE(read, problem.isEmpty());
    if (!read)
        QVERIFY2(levels.error().contains(problem), qPrintable(levels.error()));
}

QTEST_GUILESS_MAIN(AlarmLevelsTest)
#include "tst_alarmlevels.moc"
