// The schedule's due rule, the stored "Schedule Download" byte, and the hand-over message
// and socket name that the window and the companion share.

#include "logger/schedule.h"
#include "logger/timedfetchchannel.h"
#include "registry/deviceregistry.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace kvl;

class ScheduleTest : public QObject {
    Q_OBJECT
private slots:
    void dueRule_data();
    void dueRule();
    void onlyAStoredOneTakesPart_data();
    void onlyAStoredOneTakesPart();
    void messageRoundTrip_data();
    void messageRoundTrip();
    void messageBytes();
    void garbledMessageIsDropped();
    void serverNamePerProgramFolder();
#ifndef Q_OS_WIN
    void runtimeFolderOpenToOthersIsNotUsed_data();
    void runtimeFolderOpenToOthersIsNotUsed();
#endif
};

void ScheduleTest::dueRule_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("delay");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("due");
    const auto t = [](int h, int m, int s) { return QTime(h, m, s); };
    QTest::newRow("30/5 at :05") << 30 << 5 << t(14, 5, 0) << true;
    QTest::newRow("30/5 at :35") << 30 << 5 << t(14, 35, 0) << true;
    QTest::newRow("30/5 at :00") << 30 << 5 << t(14, 0, 0) << false;
    QTest::newRow("30/5 at :05:01") << 30 << 5 << t(14, 5, 1) << false;
    QTest::newRow("30/5 at :20") << 30 << 5 << t(14, 20, 0) << false;
    QTest::newRow("1/0 any minute") << 1 << 0 << t(9, 17, 0) << true;
    QTest::newRow("1/0 not second 30") << 1 << 0 << t(9, 17, 30) << false;
    // Under an hour the minutes count from the full hour, not from the last run.
    QTest::newRow("45/0 at :45") << 45 << 0 << t(3, 45, 0) << true;
    QTest::newRow("45/0 not at :30 next hour") << 45 << 0 << t(4, 30, 0) << false;
    QTest::newRow("7/5 at :12") << 7 << 5 << t(3, 12, 0) << true;
    // The dividend keeps its sign: minute 0 with delay 5 is -500, no multiple of 3000.
    QTest::newRow("30/5 -500 mod 3000") << 30 << 5 << t(0, 0, 0) << false;
    QTest::newRow("10/-5 at :05") << 10 << -5 << t(1, 5, 0) << true;
    QTest::newRow("120/5 at 00:05") << 120 << 5 << t(0, 5, 0) << true;
    QTest::newRow("120/5 at 22:05") << 120 << 5 << t(22, 5, 0) << true;
    QTest::newRow("120/5 at 01:05") << 120 << 5 << t(1, 5, 0) << false;
    QTest::newRow("120/5 at 02:35") << 120 << 5 << t(2, 35, 0) << false;
    QTest::newRow("60/0 every full hour") << 60 << 0 << t(13, 0, 0) << true;
    QTest::newRow("60/0 not at :01") << 60 << 0 << t(13, 1, 0) << false;
    QTest::newRow("90/5 at :05") << 90 << 5 << t(7, 5, 0) << true;
    QTest::newRow("90/5 at :35") << 90 << 5 << t(7, 35, 0) << true;
    QTest::newRow("90/5 not at :20") << 90 << 5 << t(7, 20, 0) << false;
    QTest::newRow("180/0 at 03:00") << 180 << 0 << t(3, 0, 0) << true;
    QTest::newRow("180/0 not at 04:00") << 180 << 0 << t(4, 0, 0) << false;
    QTest::newRow("interval 0 never") << 0 << 0 << t(0, 0, 0) << false;
    QTest::newRow("interval -30 never") << -30 << 0 << t(0, 30, 0) << false;
    QTest::newRow("huge delay does not overflow") << 30 << 2147483647 << t(0, 5, 0) << false;
}

void ScheduleTest::dueRule()
{
    QFETCH(int, interval);
    QFETCH(int, delay);
    QFETCH(QTime, time);
    QFETCH(bool, due);
    QCOMPARE(scheduleDue(interval, delay, time), due);
}

// The stored byte decides, as Setting.dat holds it: a byte of 2 reads as a ticked box but
// does not take part.
void ScheduleTest::onlyAStoredOneTakesPart_data()
{
    QTest::addColumn<int>("storedByte");
    QTest::addColumn<QList<int>>("due");
    QTest::newRow("1 takes part") << 1 << QList<int>{0, 2};
    QTest::newRow("0 does not") << 0 << QList<int>{2};
    QTest::newRow("2 does not") << 2 << QList<int>{2};
    QTest::newRow("255 does not") << 255 << QList<int>{2};
}

void ScheduleTest::onlyAStoredOneTakesPart()
{
    QFETCH(int, storedByte);
    QFETCH(QList<int>, due);
    DeviceRegistry registry;
    registry.clearSlotsFrom(0);
    for (int slot : {0, 1, 2}) {
        Setup &s = registry[slot];
        s.DeviceSet.DeviceName = QStringLiteral("D%1").arg(slot);
        s.ScheduleSet.SchDown = true;
        s.ScheduleSet.intervalMin = 30;
        s.ScheduleSet.DelayMin = slot == 1 ? 10 : 5; // slot 1 is not due at :05
    }
    QByteArray image = registry[0].toBytes();
    image[SetupLayout::SchDown] = char(storedByte);
    registry[0] = Setup::fromBytes(image);
    QCOMPARE(schDownByte(registry[0]), storedByte);
    QCOMPARE(dueDevices(registry, QTime(8, 5, 0)), due);
}

void ScheduleTest::messageRoundTrip_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("chunk"); // bytes per delivery
    QTest::newRow("0 at once") << 0 << 0;
    QTest::newRow("254 at once") << 254 << 0;
    QTest::newRow("37 byte by byte") << 37 << 1;
    QTest::newRow("199 in threes") << 199 << 3;
}

void ScheduleTest::messageRoundTrip()
{
    QFETCH(int, index);
    QFETCH(int, chunk);
    const QByteArray bytes = timedFetchMessage(index) + timedFetchMessage(5);
    TimedFetchMessageReader reader;
    QStringList texts;
    if (chunk == 0)
        texts = reader.feed(bytes);
    for (qsizetype at = 0; chunk > 0 && at < bytes.size(); at += chunk)
        texts += reader.feed(bytes.mid(at, chunk));
    QCOMPARE(texts, (QStringList{QString::number(index), QStringLiteral("5")}));
    QCOMPARE(timedFetchIndex(texts.first()), index);
    QVERIFY(!reader.broken());
}

// dwData 0, the count of characters plus the terminator, the UTF-16 text with its zero.
void ScheduleTest::messageBytes()
{
    const QByteArray expected("\0\0\0\0\3\0\0\0" "1\0" "2\0" "\0\0", 14);
    QCOMPARE(timedFetchMessage(12), expected);
}

void ScheduleTest::garbledMessageIsDropped()
{
    TimedFetchMessageReader reader;
    QVERIFY(reader.feed(QByteArray("\0\0\0\0\0\0\0\0", 8)).isEmpty());
    QVERIFY(reader.broken());
    QCOMPARE(timedFetchIndex(QStringLiteral("255")), -1);
    QCOMPARE(timedFetchIndex(QStringLiteral("-1")), -1);
    QCOMPARE(timedFetchIndex(QStringLiteral("1a")), -1);
    QCOMPARE(timedFetchIndex(QString()), -1);
}

// One name per program folder, the same however the folder is written; socket and lock
// lie in a folder only the user can write, so another user cannot plant them.
void ScheduleTest::serverNamePerProgramFolder()
{
    QTemporaryDir a;
    QTemporaryDir b;
    const QString name = timedFetchServerName(a.path());
    QVERIFY2(QRegularExpression(QStringLiteral("TfTimedFetch-[0-9a-f]{12}$")).match(name).hasMatch(), qPrintable(name));
    QCOMPARE(timedFetchServerName(a.path() + QStringLiteral("/./")), name);
    QVERIFY(timedFetchServerName(b.path()) != name);
#ifndef Q_OS_WIN
    const QFileInfo folder(QFileInfo(name).absolutePath());
    QCOMPARE(folder.absoluteFilePath(), QFileInfo(timedFetchRuntimeFolder()).absoluteFilePath());
    QCOMPARE(folder.ownerId(), uint(::geteuid()));
    QCOMPARE(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(QFileInfo(timedFetchLockPath(a.path())).absolutePath(), folder.absoluteFilePath());
#endif
}

#ifndef Q_OS_WIN
// The socket and lock never lie in a runtime folder that others may write, nor in one
// planted for the user by somebody else: they go to a private folder of the user's own.
void ScheduleTest::runtimeFolderOpenToOthersIsNotUsed_data()
{
    QTest::addColumn<QString>("session"); // XDG_RUNTIME_DIR: "" unset, "open" a folder anyone may write, "link" a link to a private folder
    QTest::newRow("unset") << "";
    QTest::newRow("open to others") << "open";
    QTest::newRow("a link") << "link";
}

void ScheduleTest::runtimeFolderOpenToOthersIsNotUsed()
{
    QFETCH(QString, session);
    QTemporaryDir scratch;
    const QString open = scratch.filePath(QStringLiteral("open"));
    QVERIFY(QDir().mkdir(open));
    QVERIFY(QFile::setPermissions(open, QFile::Permissions(0x7777)));
    const QString own = scratch.filePath(QStringLiteral("own"));
    QVERIFY(QDir().mkdir(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QFile::link(own, scratch.filePath(QStringLiteral("link"))));
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&] {
        if (saved.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", saved);
    });
    if (session.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(scratch.filePath(session)));

    const QString name = timedFetchServerName(scratch.path());
    QVERIFY(!name.isEmpty());
    const QFileInfo folder(QFileInfo(name).absolutePath());
    QVERIFY2(!name.startsWith(scratch.path()), qPrintable(name));
    QVERIFY(folder.isDir() && !folder.isSymLink());
    QCOMPARE(folder.ownerId(), uint(::geteuid()));
    QCOMPARE(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(QFileInfo(timedFetchLockPath(scratch.path())).absolutePath(), folder.absoluteFilePath());
}
#endif

QTEST_GUILESS_MAIN(ScheduleTest)
#include "tst_schedule.moc"
