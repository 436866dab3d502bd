// The updater against a web server on 127.0.0.1. A changed file is fetched, checked and
// put in place with the old one kept beside it. Whatever the version address answers (a
// tampered, cut, endless or refused download, a name that leaves the program folder or is
// not a program, one name twice, a page that is no description) leaves the program folder
// exactly as it was. The real SelfPatch program then starts a program that works: the new
// one when it shows its window, else the earlier one, put back.

#include "app/programfolder.h"
#include "support/localhttpserver.h"
#include "update/selfpatch.h"
#include "update/versionfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kvl;
using namespace kvl::test;

namespace {

// Every entry of the folder: a file's bytes, "<dir>" for a folder, "-> target" for a link.
using Folder = QMap<QString, QByteArray>;

// Notes left by the programs the tests start; not part of what an update may change.
const QStringList Notes{QStringLiteral("SelfPatch.log"), QStringLiteral("started.txt")};

Folder snapshot(const QString &path, bool withNotes = false)
{
    Folder entries;
    const QFileInfoList infos =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : infos) {
        if (!withNotes && Notes.contains(info.fileName()))
            continue;
        if (info.isSymLink()) {
            entries.insert(info.fileName(), "-> " + info.symLinkTarget().toUtf8());
        } else if (info.isDir()) {
            entries.insert(info.fileName(), "<dir>");
        } else {
            QFile f(info.filePath());
            if (f.open(QIODevice::ReadOnly))
                entries.insert(info.fileName(), f.readAll());
        }
    }
    return entries;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (executable)
        QVERIFY(f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser));
}

QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The installed program notes that it started; the new one also tells the waiting updater
// that its window is up, as the real program does half a second after start.
const QByteArray OldProgram = "#!/bin/sh\necho old \"$@\" >> \"$(dirname \"$0\")/started.txt\"\n";
const QByteArray NewProgram = "#!/bin/sh\nd=\"$(dirname \"$0\")\"\nrm -f \"$d/SelfPatch.wait\"\n"
                              "echo new \"$@\" >> \"$d/started.txt\"\n";

// A program folder with KVL520 1.0 and pTimedFetch 1.0 installed, a settings file, a data
// folder, and Version_new.ini as the test publishes it.
struct Fixture {
    QTemporaryDir home;
    QTemporaryDir outside; // somewhere else on the computer
    LocalHttpServer server;
    QString file(const QString &name) const { return joinPath(home.path(), name); }

    VersionInfo installed() const
    {
        VersionInfo info;
        info.files[0] = {QStringLiteral("KVL520"), QStringLiteral("1.0"), server.url(QStringLiteral("/KVL520")), {}};
        info.files[1] = {QStringLiteral("pTimedFetch"), QStringLiteral("1.0"), server.url(QStringLiteral("/tool")), {}};
        info.files[2] = {QStringLiteral("SelfPatch"), QStringLiteral("2.0"), QString(), {}};
        return info;
    }
    // KVL520 1.1 published at /KVL520, the rest unchanged.
    VersionInfo newProgram(const QByteArray &program = NewProgram)
    {
        VersionInfo published = installed();
        published.files[0].FileVer = QStringLiteral("1.1");
        published.files[0].sha256 = sha256(program);
        server.serve(QStringLiteral("/KVL520"), program);
        return published;
    }
    void prepare(const VersionInfo &published)
    {
        writeFile(file(QStringLiteral("KVL520")), OldProgram, true);
        writeFile(file(QStringLiteral("pTimedFetch")), "old tool", true);
        writeFile(file(QStringLiteral("Setting.dat")), "settings");
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Data")));
        VersionFiles::write(installed(), file(VersionFiles::oldFileName()));
        VersionFiles::write(published, file(VersionFiles::newFileName()));
    }
    QString started() const { return QString::fromUtf8(readFile(file(QStringLiteral("started.txt")))); }
    QString log() const { return QString::fromUtf8(readFile(file(QStringLiteral("SelfPatch.log")))); }

    // The real updater, as the update check starts it (without the process to wait for).
    int runProgram(const QStringList &extra = {})
    {
        QProcess selfPatch;
        QSignalSpy finished(&selfPatch, &QProcess::finished);
        selfPatch.setProcessChannelMode(QProcess::MergedChannels);
        selfPatch.start(qEnvironmentVariable("KVL_BIN_DIR") + QStringLiteral("/SelfPatch"),
                        QStringList{QStringLiteral("--home"), home.path()} + extra);
        // The server answers meanwhile, in this event loop.
        if (!finished.wait(240000))
            qWarning("SelfPatch did not end: %s", selfPatch.readAll().constData());
        return selfPatch.exitStatus() == QProcess::NormalExit ? selfPatch.exitCode() : -1;
    }
};

} // namespace

class TestSelfPatch : public QObject {
    Q_OBJECT

private slots:
    void changedFileIsReplacedAndTheOldOneKept()
    {
        Fixture f;
        f.prepare(f.newProgram());

        SelfPatch patch(f.home.path());
        QCOMPARE(patch.run(), SelfPatch::Outcome::Updated);
        QCOMPARE(f.server.requests, QStringList{QStringLiteral("/KVL520")}); // the tool is unchanged
        const Folder after = snapshot(f.home.path());
        QCOMPARE(after.value(QStringLiteral("KVL520")), NewProgram);
        QCOMPARE(after.value(QStringLiteral("KVL520.old")), OldProgram);
        QCOMPARE(after.value(QStringLiteral("pTimedFetch")), QByteArray("old tool"));
        QVERIFY(QFileInfo(f.file(QStringLiteral("KVL520"))).isExecutable());
        QVERIFY(!after.contains(VersionFiles::newFileName()));
        QCOMPARE(VersionFiles::read(f.file(VersionFiles::oldFileName())).files[0].FileVer, QStringLiteral("1.1"));
        // Nothing else appeared: no download left beside its target.
        QCOMPARE(after.size(), 6);
        patch.removeKeptFiles();
        QVERIFY(!QFile::exists(f.file(QStringLiteral("KVL520.old"))));
    }

    void badUpdateLeavesTheFolderAsItWas_data()
    {
        QTest::addColumn<QString>("name");  // File2's published name
        QTest::addColumn<QString>("path");  // where File2 is published
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("tampered"); // the SHA-256 given is another file's
        QTest::addColumn<bool>("fetches");  // something is downloaded before the refusal
        using M = LocalHttpServer::Mode;
        const QString tool = QStringLiteral("pTimedFetch");
        QTest::newRow("tampered download") << tool << "/tool" << int(M::Serve) << true << true;
        QTest::newRow("cut download") << tool << "/tool" << int(M::CutShort) << false << true;
        QTest::newRow("endless download") << tool << "/tool" << int(M::Endless) << false << true;
        QTest::newRow("not found") << tool << "/tool" << int(M::NotFound) << false << true;
        QTest::newRow("redirect off the web") << tool << "/moved" << int(M::RedirectTo) << false << true;
        QTest::newRow("traversal name") << "../tool" << "/tool" << int(M::Serve) << false << false;
        QTest::newRow("path in name") << "sub/tool" << "/tool" << int(M::Serve) << false << false;
        QTest::newRow("backslash in name") << "..\\tool" << "/tool" << int(M::Serve) << false << false;
        QTest::newRow("drive letter") << "C:tool" << "/tool" << int(M::Serve) << false << false;
        QTest::newRow("absolute name") << "/tmp/tool" << "/tool" << int(M::Serve) << false << false;
        QTest::newRow("not a web address") << tool << "file:///etc/hostname" << int(M::Serve) << false << false;
        QTest::newRow("one name twice") << "KVL520" << "/tool" << int(M::Serve) << false << false;
        QTest::newRow("one name twice, other case") << "kvl520" << "/tool" << int(M::Serve) << false << false;
        QTest::newRow("a folder") << "Data" << "/tool" << int(M::Serve) << false << false;
        QTest::newRow("the settings") << "Setting.dat" << "/tool" << int(M::Serve) << false << false;
        QTest::newRow("the error log") << "LogFile.Log" << "/tool" << int(M::Serve) << false << false;
        QTest::newRow("the version file") << "Version.ini" << "/tool" << int(M::Serve) << false << false;
        QTest::newRow("the new version file") << "Version_new.ini" << "/tool" << int(M::Serve) << false << false;
        QTest::newRow("a library name on a folder") << "libkvl.so" << "/tool" << int(M::Serve) << false << false;
        QTest::newRow("a program name on a link") << "kvl520cli" << "/tool" << int(M::Serve) << false << false;
    }

    void badUpdateLeavesTheFolderAsItWas()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(int, mode);
        QFETCH(bool, tampered);
        QFETCH(bool, fetches);
        Fixture f;
        const QByteArray newTool = "new tool, long enough to be cut in half";
        // File1 is fine and comes first: it must not be replaced when File2 fails.
        VersionInfo published = f.newProgram();
        published.files[1] = {name, QStringLiteral("1.1"),
                              path.startsWith(QLatin1Char('/')) ? f.server.url(path) : path,
                              tampered ? sha256("what the publisher built") : sha256(newTool)};
        if (mode == int(LocalHttpServer::Mode::RedirectTo))
            f.server.serve(path, "file:///etc/hostname", LocalHttpServer::Mode::RedirectTo);
        else
            f.server.serve(path, newTool, LocalHttpServer::Mode(mode));
        f.prepare(published);
        QVERIFY(QDir(f.home.path()).mkpath(QStringLiteral("libkvl.so/inside")));
        writeFile(f.outside.filePath(QStringLiteral("elsewhere")), "not ours");
        QVERIFY(QFile::link(f.outside.filePath(QStringLiteral("elsewhere")), f.file(QStringLiteral("kvl520cli"))));
        const Folder before = snapshot(f.home.path());

        SelfPatch patch(f.home.path());
        QCOMPARE(patch.run(), SelfPatch::Outcome::NotApplied);
        QCOMPARE(snapshot(f.home.path()), before);
        QCOMPARE(readFile(f.outside.filePath(QStringLiteral("elsewhere"))), QByteArray("not ours"));
        QVERIFY(patch.replaced().isEmpty());
        QCOMPARE(!f.server.requests.isEmpty(), fetches);
    }

    // A reply that is no description at all (a login page) describes no file to fetch,
    // though its keys all read as their defaults.
    void pageInPlaceOfTheDescriptionIsRefused()
    {
        Fixture f;
        f.prepare(f.installed());
        writeFile(f.file(VersionFiles::newFileName()), "<html>hello</html>");
        const Folder before = snapshot(f.home.path());
        SelfPatch patch(f.home.path());
        QCOMPARE(patch.run(), SelfPatch::Outcome::NotApplied);
        QCOMPARE(snapshot(f.home.path()), before);
        QVERIFY(f.server.requests.isEmpty());
    }

    // A link planted where a fixed download name would be is not written through.
    void plantedLinkIsNotWrittenThrough()
    {
        Fixture f;
        f.prepare(f.newProgram());
        const QString outsideFile = f.outside.filePath(QStringLiteral("victim"));
        writeFile(outsideFile, "precious");
        QVERIFY(QFile::link(outsideFile, f.file(QStringLiteral("KVL520.download"))));

        SelfPatch patch(f.home.path());
        QCOMPARE(patch.run(), SelfPatch::Outcome::Updated);
        QCOMPARE(readFile(outsideFile), QByteArray("precious"));
        QCOMPARE(readFile(f.file(QStringLiteral("KVL520"))), NewProgram);
        QVERIFY(QFileInfo(f.file(QStringLiteral("KVL520.download"))).isSymLink());
    }

    // Version.ini cannot take the new description after the files were replaced: the files
    // go back and the log says so.
    void versionFileThatCannotTakeTheDescriptionPutsTheFilesBack()
    {
        Fixture f;
        f.prepare(f.newProgram());
        QVERIFY(QFile::remove(f.file(VersionFiles::oldFileName())));
        QVERIFY(QDir(f.home.path()).mkdir(VersionFiles::oldFileName())); // in the way
        // With no description installed every published file counts as changed.
        VersionInfo published = f.newProgram();
        published.files[1].FileVer = QStringLiteral("1.1");
        published.files[2].FileAddr = f.server.url(QStringLiteral("/selfpatch"));
        f.server.serve(QStringLiteral("/tool"), "new tool");
        f.server.serve(QStringLiteral("/selfpatch"), "new updater");
        VersionFiles::write(published, f.file(VersionFiles::newFileName()));
        const Folder before = snapshot(f.home.path());
        QStringList said;
        SelfPatch patch(f.home.path(), [&said](const QString &line) { said << line; });
        QCOMPARE(patch.run(), SelfPatch::Outcome::NotApplied);
        QCOMPARE(snapshot(f.home.path()), before);
        QCOMPARE(f.server.requests.size(), 3);
        QCOMPARE(said.size(), 8); // three downloads, three replacements, then:
        QVERIFY2(said.at(6).startsWith(QStringLiteral("Cannot")) && said.at(6).contains(VersionFiles::oldFileName()),
                 qPrintable(said.at(6)));
        QCOMPARE(said.at(7), QStringLiteral("The earlier files are put back"));
    }

    // The program itself: it replaces the file, starts the new program, and drops the kept
    // copy once the new program has shown its window.
    void programReplacesAndRestarts()
    {
        Fixture f;
        f.prepare(f.newProgram());
        QCOMPARE(f.runProgram(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!f.started().isEmpty(), 20000);
        QCOMPARE(f.started().trimmed(), QStringLiteral("new --home ") + f.home.path());
        QVERIFY(!QFile::exists(f.file(QStringLiteral("KVL520.old"))));
        QVERIFY(!QFile::exists(f.file(SelfPatch::startedMarker())));
        QVERIFY2(f.log().contains(QStringLiteral("Update complete")), qPrintable(f.log()));
    }

    // A new program that cannot start, or ends before it shows its window: the earlier
    // files and Version.ini go back and the earlier program is started.
    void newProgramThatDoesNotStartIsUndone_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::newRow("ends at once") << QByteArray("#!/bin/sh\nexit 3\n");
        QTest::newRow("cannot be executed") << QByteArray("\x7f" "ELF garbage, not a program");
    }

    void newProgramThatDoesNotStartIsUndone()
    {
        QFETCH(QByteArray, program);
        Fixture f;
        f.prepare(f.newProgram(program));
        Folder before = snapshot(f.home.path());
        before.remove(VersionFiles::newFileName()); // used up either way
        QCOMPARE(f.runProgram(), 1);
        QCOMPARE(snapshot(f.home.path()), before);
        QTRY_VERIFY_WITH_TIMEOUT(!f.started().isEmpty(), 20000);
        QCOMPARE(f.started().trimmed(), QStringLiteral("old --home ") + f.home.path());
        QVERIFY2(f.log().contains(QStringLiteral("the earlier files are put back")), qPrintable(f.log()));
        QVERIFY(!f.log().contains(QStringLiteral("Update complete")));
    }

    // File1 naming the updater with an address that fails: the installed program is started
    // once, the updater never, so there is no chain of restarts.
    void failedUpdateStartsTheInstalledProgramOnce()
    {
        Fixture f;
        VersionInfo published = f.installed();
        published.files[0] = {QStringLiteral("SelfPatch"), QStringLiteral("9"), QStringLiteral("http://127.0.0.1:1/x"), {}};
        published.files[2].FileName = QStringLiteral("SelfRenew");
        f.prepare(published);
        const QByteArray fakeUpdater = "#!/bin/sh\necho updater >> \"$(dirname \"$0\")/started.txt\"\n";
        writeFile(f.file(QStringLiteral("SelfPatch")), fakeUpdater, true);
        QCOMPARE(f.runProgram(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!f.started().isEmpty(), 20000);
        QTest::qWait(1000); // time for any further start
        QCOMPARE(f.started(), QStringLiteral("old --home %1\n").arg(f.home.path()));
        QCOMPARE(readFile(f.file(QStringLiteral("SelfPatch"))), fakeUpdater);
        QVERIFY2(f.log().contains(QStringLiteral("Update not applied; the program folder is as it was")), qPrintable(f.log()));
    }

    // A program that takes longer than 20 s to end is waited for, with the reason in the
    // log, and then updated and started.
    void slowProgramIsWaitedFor()
    {
        Fixture f;
        f.prepare(f.newProgram());
        QProcess slow;
        slow.start(QStringLiteral("sleep"), {QStringLiteral("23")});
        QVERIFY(slow.waitForStarted());
        const qint64 pid = slow.processId();
        QCOMPARE(f.runProgram({QStringLiteral("--wait-pid"), QString::number(pid)}), 0);
        QVERIFY(slow.state() == QProcess::NotRunning || slow.waitForFinished(1000));
        QVERIFY2(f.log().contains(QStringLiteral("Waiting for the program (process %1) to end").arg(pid)),
                 qPrintable(f.log()));
        QVERIFY2(f.log().contains(QStringLiteral("still running after 20 s")), qPrintable(f.log()));
        QTRY_VERIFY_WITH_TIMEOUT(f.started().startsWith(QStringLiteral("new ")), 20000);
        QCOMPARE(readFile(f.file(QStringLiteral("KVL520"))), NewProgram);
    }
};

QTEST_GUILESS_MAIN(TestSelfPatch)
#include "tst_selfpatch.moc"
