// The update check against a web server on 127.0.0.1: the question when a file of the
// same name has another version, what each answer leads to, and downloads that fail,
// which compare nothing.

#include "app/programfolder.h"
#include "registry/settingbackup.h"
#include "support/localhttpserver.h"
#include "support/testrig.h"
#include "update/selfpatch.h"
#include "update/updatecheck.h"
#include "update/versionfile.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace kvl;
using namespace kvl::test;

namespace {

// Stands in for the update window and only records: every log line, each progress pair in order,
// and how often the update window and the main window were told to close, so a test can tell
// whether the check ended the program.
struct RecordingHost final : UpdateWindowHost {
    void clearLog() override { log.clear(); }
    void appendLog(const QString &line) override { log << line; }
    void setProgress(qint64 position, qint64 maximum) override { progress << qMakePair(position, maximum); }
    void closeUpdateWindow() override { ++windowClosed; }
    void closeMainWindow() override { ++mainClosed; }
    QStringList log;
    QList<QPair<qint64, qint64>> progress;
    int windowClosed = 0;
    int mainClosed = 0;
};

// The exact question text, spelling and CRLF included, that the comparison rows expect in the
// recorded questions; any change to the asked text must match it.
const QString Question = QStringLiteral("Do you want to download the new vertion?\r\n");

// Builds a description with the given address and three files taken by position, addresses and
// hashes left empty; names and vers must each hold at least three entries.
VersionInfo versions(const QString &address, const QStringList &names, const QStringList &vers)
{
    VersionInfo info;
    info.NewVersion_Addr = address;
    for (size_t i = 0; i < 3; ++i)
        info.files[i] = {names.at(qsizetype(i)), vers.at(qsizetype(i)), QString(), QString()};
    return info;
}

// The installed names; rows that publish these same names get their versions compared file by
// file.
const QStringList Names{QStringLiteral("KVL520.exe"), QStringLiteral("pTimedFetch.exe"), QStringLiteral("SelfPatch.exe")};

// Turns a description into the bytes VersionFiles::write produces, so the server publishes exactly
// what the writer makes; the temporary folder goes when this returns, and an unreadable file gives
// empty bytes.
QByteArray versionFileBytes(const VersionInfo &info)
{
    QTemporaryDir dir;
    const QString path = joinPath(dir.path(), QStringLiteral("v.ini"));
    VersionFiles::write(info, path);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An updater that only notes how it was started.
void placeFakeSelfPatch(const QString &folder)
{
    // Put where UpdateCheck looks for the updater; the script overwrites its note on each start,
    // so only its last arguments are kept, and it needs the execute bits to be started.
    const QString path = UpdateCheck::selfPatchPath(folder);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/selfpatch-started.txt\"\n");
    f.close();
    QVERIFY(f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser));
}

} // namespace

// Drives UpdateCheck step by step, with question answers queued on the rig's hooks and the version
// file served locally.
class TestUpdateCheck : public QObject {
    Q_OBJECT

    struct Fixture {
        // Declared before check, so the session and host exist when check is built from them.
        TestRig rig;
        RecordingHost host;
        LocalHttpServer server;
        UpdateCheck check{rig.session, host};
        // Every test reaches the server unless it says otherwise, as noConnection does.
        Fixture() { check.setInternetCheck([] { return true; }); }
        QString file(const QString &name) const { return joinPath(rig.home.path(), name); }
        void installed(const QStringList &vers)
        {
            // Version.ini names the local server as the address of the new description, so the
            // check fetches /Version_new.txt from it.
            VersionFiles::write(versions(server.url(QStringLiteral("/Version_new.txt")), Names, vers),
                                file(VersionFiles::oldFileName()));
        }
        void publish(const QStringList &names, const QStringList &vers,
                     LocalHttpServer::Mode mode = LocalHttpServer::Mode::Serve)
        {
            // The served description points to the same address; mode lets the server refuse, cut
            // or never end the answer.
            server.serve(QStringLiteral("/Version_new.txt"),
                         versionFileBytes(versions(server.url(QStringLiteral("/Version_new.txt")), names, vers)), mode);
        }
        void start()
        {
            // Calling Timer1Timer directly runs the check now instead of after the 500 ms timer.
            check.FormShow();
            check.Timer1Timer();
        }
    };

private slots:
    void checkStartsOnceHalfASecondAfterCreation()
    {
        Fixture f;
        // Creation arms the timer once; nothing else starts the check.
        f.check.FormCreate();
        QVERIFY(f.check.Timer1().isActive());
        QVERIFY(f.check.Timer1().isSingleShot());
        QCOMPARE(f.check.Timer1().interval(), 500);
    }

    // Installed versions are 1.8.0, 1.4.0, 2.0; a question comes for any different version, older
    // too, but only between files of the same name.
    void comparison_data()
    {
        QTest::addColumn<QStringList>("newNames");
        QTest::addColumn<QStringList>("newVers");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("newFileStays");

        const QStringList same{QStringLiteral("1.8.0"), QStringLiteral("1.4.0"), QStringLiteral("2.0")};
        const QStringList file1Newer{QStringLiteral("1.8.1"), QStringLiteral("1.4.0"), QStringLiteral("2.0")};
        const QStringList file1Older{QStringLiteral("1.7.9"), QStringLiteral("1.4.0"), QStringLiteral("2.0")};
        const QStringList file2Other{QStringLiteral("1.8.0"), QStringLiteral("9.9"), QStringLiteral("2.0")};
        // File2 is renamed, so its 9.9 against 1.4.0 is never compared and nothing is asked.
        const QStringList renamed2{Names[0], QStringLiteral("pFetch2.exe"), Names[2]};

        QTest::newRow("all equal") << Names << same << true << false << QString() << false;
        QTest::newRow("newer, answered No") << Names << file1Newer << false << true << QString() << false;
        QTest::newRow("older also counts") << Names << file1Older << false << true << QString() << false;
        QTest::newRow("other name is not compared") << renamed2 << file2Other << true << false << QString() << false;
        // Yes with no updater present reports it and keeps Version_new.ini for a later run.
        QTest::newRow("Yes without the updater") << Names << file1Newer << true << true
                                                 << QStringLiteral("Can not find SelfPatch.exe") << true;
    }

    void comparison()
    {
        QFETCH(QStringList, newNames);
        QFETCH(QStringList, newVers);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(QString, message);
        QFETCH(bool, newFileStays);
        Fixture f;
        f.installed({QStringLiteral("1.8.0"), QStringLiteral("1.4.0"), QStringLiteral("2.0")});
        f.publish(newNames, newVers);
        f.rig.hooks.answers << answer;
        f.start();

        // The check fetches only the description, never a program.
        QCOMPARE(f.server.requests, QStringList{QStringLiteral("/Version_new.txt")});
        QCOMPARE(f.rig.hooks.questions, asked ? QStringList{Question} : QStringList{});
        QCOMPARE(f.rig.hooks.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(QFile::exists(f.file(VersionFiles::newFileName())), newFileStays);
        // The update window ends once in every row; the main window stays, since no updater was
        // started.
        QCOMPARE(f.host.windowClosed, 1);
        QCOMPARE(f.host.mainClosed, 0);
        QVERIFY(!f.host.progress.isEmpty());
    }

    // Yes with an updater present: settings backed up, description left in place, main window
    // closed.
    void yesBacksUpStartsTheUpdaterAndEnds()
    {
        Fixture f;
        placeFakeSelfPatch(f.rig.home.path());
        f.installed({QStringLiteral("1.8.0"), QStringLiteral("1.4.0"), QStringLiteral("2.0")});
        f.publish(Names, {QStringLiteral("1.8.1"), QStringLiteral("1.4.0"), QStringLiteral("2.0")});
        f.rig.hooks.answers << true;
        f.start();

        QCOMPARE(f.host.mainClosed, 1);
        QVERIFY(QFile::exists(f.file(SettingBackup::fileName())));
        QVERIFY(QFile::exists(f.file(VersionFiles::newFileName()))); // left for the updater
        // The fake updater notes its arguments.
        const auto started = [&f] {
            QFile file(f.file(QStringLiteral("selfpatch-started.txt")));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // The updater runs on its own, so its note is polled for up to 20 s.
        QTRY_VERIFY_WITH_TIMEOUT(!started().isEmpty(), 20000);
        // The updater is told the folder and the process to wait for before it replaces files.
        QVERIFY(started().startsWith("--home " + f.rig.home.path().toUtf8() + " --wait-pid "));
    }

    // A download that fails compares nothing, whatever an older Version_new.ini says;
    // whatever the address answers, the check ends with "Download error.".
    void failedDownloadAsksNothing_data()
    {
        QTest::addColumn<int>("mode");
        // Mode and body together: an empty body keeps the description that publish serves, with
        // the mode applied to it.
        QTest::addColumn<QByteArray>("body"); // empty: a version file with a newer File1
        QTest::addColumn<bool>("cancel");
        using M = LocalHttpServer::Mode;
        QTest::newRow("not found") << int(M::NotFound) << QByteArray() << false;
        QTest::newRow("cut short") << int(M::CutShort) << QByteArray() << false;
        QTest::newRow("cancelled") << int(M::Serve) << QByteArray() << true;
        QTest::newRow("a page, not a version file") << int(M::Serve) << QByteArray("hello") << false;
        QTest::newRow("endless body") << int(M::Endless) << QByteArray("[File1]\r\n") << false;
        // A valid-looking start padded past 64 KiB, which the test expects to be treated as a
        // failed download.
        QTest::newRow("larger than a version file")
            << int(M::Serve) << QByteArray("[File1]\r\nFileVer=9\r\n") + QByteArray(64 * 1024, ';') << false;
    }

    void failedDownloadAsksNothing()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, body);
        QFETCH(bool, cancel);
        Fixture f;
        f.installed({QStringLiteral("1.8.0"), QStringLiteral("1.4.0"), QStringLiteral("2.0")});
        f.publish(Names, {QStringLiteral("1.8.1"), QStringLiteral("1.4.0"), QStringLiteral("2.0")},
                  LocalHttpServer::Mode(mode));
        // Replaces the published description at the same address with the row's body and mode.
        if (!body.isEmpty())
            f.server.serve(QStringLiteral("/Version_new.txt"), body, LocalHttpServer::Mode(mode));
        // A stale description from an earlier run, which would ask.
        VersionFiles::write(versions(QString(), Names, {QStringLiteral("0.1"), QString(), QString()}),
                            f.file(VersionFiles::newFileName()));
        f.rig.hooks.answers << true;
        // Shown first so the cancel can be queued before the download begins.
        f.check.FormShow();
        // "cancel" is clicked while the download runs (its progress reports let it through).
        if (cancel)
            QTimer::singleShot(0, &f.check, [&f] { f.check.Btn_CancelClick(); });
        f.check.Timer1Timer();

        // The stale description says File1 is 0.1 against the installed 1.8.0, so any question
        // would show it was read.
        QCOMPARE(f.rig.hooks.questions, QStringList{});
        QCOMPARE(f.rig.hooks.messages, QStringList{QStringLiteral("Download error.")});
        QVERIFY(!QFile::exists(f.file(VersionFiles::newFileName())));
        QCOMPARE(f.host.windowClosed, 0); // stays open for a retry
        // Only Version.ini remains among files matching *.ini*, so neither the stale nor a partial
        // description survives.
        QCOMPARE(QDir(f.rig.home.path()).entryList({QStringLiteral("*.ini*")}, QDir::Files | QDir::Hidden),
                 QStringList{VersionFiles::oldFileName()}); // no temporary file left behind
        // An endless answer is given up soon after the limit, not read on and on.
        QVERIFY(f.server.endlessBytesSent < 64 * 1024 * 1024);
    }

    // Also tells an updater that waits for this program's window that it is up.
    void endsQuietlyWithoutAnAddress()
    {
        // Without Version.ini there is no address to fetch from.
        Fixture f; // no Version.ini
        QFile marker(f.file(SelfPatch::startedMarker()));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        f.start();
        // The marker is removed at the check, which is how a waiting updater learns this program's
        // window is up.
        QVERIFY(!QFile::exists(f.file(SelfPatch::startedMarker())));
        QCOMPARE(f.server.requests, QStringList{});
        QCOMPARE(f.rig.hooks.messages, QStringList{});
        QCOMPARE(f.host.windowClosed, 1);
    }

    void noConnection()
    {
        Fixture f;
        f.installed({QStringLiteral("1.8.0"), QStringLiteral("1.4.0"), QStringLiteral("2.0")});
        // With no connection the check asks nothing of the server and reports it.
        f.check.setInternetCheck([] { return false; });
        f.start();
        QCOMPARE(f.server.requests, QStringList{});
        QCOMPARE(f.rig.hooks.messages, QStringList{QStringLiteral("Internet is not connected.")});
        QCOMPARE(f.host.windowClosed, 1);
    }

    // A SelfRenew.exe left from an earlier update is removed as soon as the window shows, before
    // any check.
    void leftOverUpdaterCopyIsRemovedAtShow()
    {
        Fixture f;
        QFile renew(f.file(QStringLiteral("SelfRenew.exe")));
        QVERIFY(renew.open(QIODevice::WriteOnly));
        renew.close();
        f.check.FormShow();
        QVERIFY(!QFile::exists(f.file(QStringLiteral("SelfRenew.exe"))));
    }
};

// Runs without a GUI application; the moc include is needed because the Q_OBJECT class lives in
// this file.
QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
