// Waiting for the scheduled-download companion from outside, by its log and its exit. A
// small shell script plays the companion (it is called as pTimedFetch is: --home DIR
// --retries 0 INDEX...) so that each way a companion can behave is shown in isolation;
// the real companion is run end to end in tests/e2e.

#include "monitoring/companionfetch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kvl;

// Qt Test runs each private slot as a test, and a slot ending in "_data" supplies the rows for the
// slot of the same name without that suffix.
class CompanionFetchTest : public QObject {
    Q_OBJECT
private slots:
    void parseLogLine_data();
    void parseLogLine();
    void outcomes_data();
    void outcomes();
};

void CompanionFetchTest::parseLogLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    // A log line has five tab-separated fields: time, device index, device name, outcome word and
    // message. An "ok" line's message, here a saved file path, is kept whole.
    QTest::newRow("ok") << u"2026-01-02 03:04:05\t3\tLogger 3\tok\tData/SAVE3.TXT"_qs << true << 3 << true << u"Data/SAVE3.TXT"_qs;
    QTest::newRow("fail") << u"2026-01-02 03:04:05\t12\t\tfail\tno device in slot 12"_qs << true << 12 << false
                          << u"no device in slot 12"_qs;
    // The index field only has to be a number, so -1 still parses. The message keeps its quotes
    // verbatim.
    QTest::newRow("not an index") << u"2026-01-02 03:04:05\t-1\t\tfail\tnot a device index: \"x\""_qs << true << -1
                                  << false << u"not a device index: \"x\""_qs;
    // Only "ok" and "fail" count as outcome words. Any other word rejects the whole line, so this
    // row's index, ok and message columns are placeholders that parseLogLine() never compares.
    QTest::newRow("unknown outcome") << u"2026-01-02 03:04:05\t3\tLogger\tmaybe\tx"_qs << false << 0 << false << QString();
    QTest::newRow("index not a number") << u"2026-01-02 03:04:05\tthree\tLogger\tok\tx"_qs << false << 0 << false << QString();
    // Four fields are not enough: the message field is required even after "ok".
    QTest::newRow("too few fields") << u"2026-01-02 03:04:05\t3\tLogger\tok"_qs << false << 0 << false << QString();
    QTest::newRow("empty") << QString() << false << 0 << false << QString();
}

void CompanionFetchTest::parseLogLine()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    // parseLogLine returns an optional. A rejected line is checked only for having no value.
    const auto entry = CompanionFetch::parseLogLine(line);
    QCOMPARE(entry.has_value(), valid);
    if (!valid)
        return;
    QTEST(entry->index, "index");
    QTEST(entry->ok, "ok");
    QTEST(entry->message, "message");
}

// Each row: the companion's script (DIR is the program folder, LOG its log), the indexes
// handed over, and per index "ok" or "fail:" followed by a piece of the expected message.
void CompanionFetchTest::outcomes_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QStringList>("expected");
    // "$2" is the argument after --home, so LOG names TimedFetch.log in the temporary program
    // folder that outcomes() creates. Each printf ends its log lines with "\r\n".
    const QString log = QStringLiteral("LOG=\"$2/TimedFetch.log\"\n");
    QTest::newRow("serves and logs each device, ends")
        << log + u"printf '2026-01-01 10:00:00\\t0\\tA\\tok\\tsaved\\r\\n2026-01-01 10:00:01\\t2\\tB\\tfail\\tnot connected\\r\\n' >> \"$LOG\"\nexit 1\n"_qs
        << QList<int>{0, 2} << QStringList{u"ok"_qs, u"fail:not connected"_qs};
    QTest::newRow("hands over and ends at once; the running one logs later")
        << log + u"( sleep 1; printf '2026-01-01 10:00:00\\t5\\tA\\tok\\tsaved\\r\\n' >> \"$LOG\" ) &\nexit 0\n"_qs
        << QList<int>{5} << QStringList{u"ok"_qs};
    QTest::newRow("a line is read only when whole")
        << log + u"printf '2026-01-01 10:00:00\\t1\\tA\\tfa' >> \"$LOG\"\nsleep 1\nprintf 'il\\tlost\\r\\n2026-01-01 10:00:01\\t1\\tA\\tok\\tlater\\r\\n' >> \"$LOG\"\nexit 0\n"_qs
        << QList<int>{1} << QStringList{u"fail:lost"_qs};
    QTest::newRow("cannot start serving: its own words")
        << u"echo 'pTimedFetch: another pTimedFetch holds the program folder but does not answer' >&2\nexit 1\n"_qs
        << QList<int>{0, 1}
        << QStringList{u"fail:status 1 without downloading it: pTimedFetch: another pTimedFetch holds"_qs,
                       u"fail:status 1 without downloading it: pTimedFetch: another pTimedFetch holds"_qs};
    QTest::newRow("crashes half way")
        << log + u"printf '2026-01-01 10:00:00\\t0\\tA\\tok\\tsaved\\r\\n' >> \"$LOG\"\nkill -9 $$\n"_qs
        << QList<int>{0, 1} << QStringList{u"ok"_qs, u"fail:ended abnormally"_qs};
    QTest::newRow("handed over, never logged: the time limit")
        << u"exit 0\n"_qs << QList<int>{3} << QStringList{u"fail:not downloaded within 2 s"_qs};
    // sleep 30 outlives the 2 s limit. The 10 s bound on the elapsed time checks that the
    // companion is ended rather than waited for.
    QTest::newRow("still running at the time limit is ended")
        << u"sleep 30\n"_qs << QList<int>{3} << QStringList{u"fail:not downloaded within 2 s"_qs};
}

void CompanionFetchTest::outcomes()
{
    QFETCH(QString, script);
    QFETCH(QList<int>, indexes);
    QFETCH(QStringList, expected);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // An earlier attempt already in the log is not this hand-over's outcome.
    {
        // Before the hand-over, one stale "fail yesterday" line is written per index. Rows that
        // expect "ok" or the time-limit message pass only if fetch() ignores lines already in the
        // log when it starts.
        QFile log(QDir(home.path()).filePath(QStringLiteral("TimedFetch.log")));
        QVERIFY(log.open(QIODevice::WriteOnly));
        for (const int index : indexes)
            log.write(QStringLiteral("2025-12-31 23:00:00\t%1\tOld\tfail\tyesterday\r\n").arg(index).toLatin1());
    }
    const QString program = QDir(home.path()).filePath(QStringLiteral("companion.sh"));
    {
        QFile f(program);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The shebang is prepended so the file runs under /bin/sh.
        f.write("#!/bin/sh\n" + script.toUtf8());
        f.close();
        // Without owner execute permission, CompanionFetch could not start the script as a
        // program.
        QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
    }
    CompanionFetch fetch(home.path(), program);
    fetch.setTimeLimitMs(2000);
    QElapsedTimer took;
    took.start();
    // fetch() returns once every index has an outcome or the time limit is reached. The result is
    // keyed by device index.
    const QHash<int, FetchOutcome> outcomes = fetch.fetch(indexes);
    QVERIFY2(took.elapsed() < 10000, "a companion that outlives the time limit is ended");
    // Every handed-over index gets an outcome, including those that fail by the time limit.
    QCOMPARE(outcomes.size(), indexes.size());
    for (qsizetype k = 0; k < indexes.size(); ++k) {
        const FetchOutcome o = outcomes.value(indexes[k]);
        if (expected[k] == u"ok") {
            QVERIFY2(o.ok, qPrintable(o.message));
        } else {
            QVERIFY(!o.ok);
            // mid(5) drops the "fail:" prefix, leaving the piece that the message must contain.
            QVERIFY2(o.message.contains(expected[k].mid(5)), qPrintable(o.message));
        }
    }
}

QTEST_GUILESS_MAIN(CompanionFetchTest)
#include "tst_companionfetch.moc"
