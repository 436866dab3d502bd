// The updater against a web server on 127.0.0.1: a changed file is fetched, checked and
// put in place with the old one kept beside it; a tampered, cut or refused download, a
// name that leaves the program folder or an address that is not a web address leaves the
// program folder exactly as it was. The real SelfPatch program then starts the program again.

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

using Folder = QMap<QString, QByteArray>;

Folder snapshot(const QString &path)
{
    Folder files;
    const QStringList names = QDir(path).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        QFile f(joinPath(path, name));
        if (f.open(QIODevice::ReadOnly))
            files.insert(name, f.readAll());
    }
    return files;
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

const QByteArray NewProgram = "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/restarted.txt\"\n";

// A program folder with KVL520 1.0 and the tool 1.0 installed, and Version_new.ini
// publishing KVL520 1.1 at /KVL520 on the server (the tool unchanged).
struct Fixture {
    QTemporaryDir home;
    LocalHttpServer server;
    QString file(const QString &name) const { return joinPath(home.path(), name); }

    VersionInfo installed() const
    {
        VersionInfo info;
        info.files[0] = {QStringLiteral("KVL520"), QStringLiteral("1.0"), server.url(QStringLiteral("/KVL520")), {}};
        info.files[1] = {QStringLiteral("tool"), QStringLiteral("1.0"), server.url(QStringLiteral("/tool")), {}};
        info.files[2] = {QStringLiteral("SelfPatch"), QStringLiteral("2.0"), QString(), {}};
        return info;
    }
    void prepare(const VersionInfo &published)
    {
        writeFile(file(QStringLiteral("KVL520")), "old program", true);
        writeFile(file(QStringLiteral("tool")), "old tool");
        VersionFiles::write(installed(), file(VersionFiles::oldFileName()));
        VersionFiles::write(published, file(VersionFiles::newFileName()));
    }
};

} // namespace

class TestSelfPatch : public QObject {
    Q_OBJECT

private slots:
    void changedFileIsReplacedAndTheOldOneKept()
    {
        Fixture f;
        VersionInfo published = f.installed();
        published.files[0].FileVer = QStringLiteral("1.1");
        published.files[0].sha256 = sha256(NewProgram);
        f.server.serve(QStringLiteral("/KVL520"), NewProgram);
        f.prepare(published);

        SelfPatch patch(f.home.path());
        QVERIFY(patch.run());
        QCOMPARE(f.server.requests, QStringList{QStringLiteral("/KVL520")}); // the tool is unchanged
        const Folder after = snapshot(f.home.path());
        QCOMPARE(after.value(QStringLiteral("KVL520")), NewProgram);
        QCOMPARE(after.value(QStringLiteral("KVL520.old")), QByteArray("old program"));
        QCOMPARE(after.value(QStringLiteral("tool")), QByteArray("old tool"));
        QVERIFY(QFileInfo(f.file(QStringLiteral("KVL520"))).isExecutable());
        QVERIFY(!after.contains(VersionFiles::newFileName()));
        QCOMPARE(VersionFiles::read(f.file(VersionFiles::oldFileName())).files[0].FileVer, QStringLiteral("1.1"));
        patch.removeKeptFiles();
        QVERIFY(!QFile::exists(f.file(QStringLiteral("KVL520.old"))));
    }

    void badUpdateLeavesTheFolderAsItWas_data()
    {
        QTest::addColumn<QString>("name");      // File2's published name
        QTest::addColumn<QString>("path");      // where File2 is published
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("tampered");     // the SHA-256 given is another file's
        using M = LocalHttpServer::Mode;
        QTest::newRow("tampered download") << "tool" << "/tool" << int(M::Serve) << true;
        QTest::newRow("cut download") << "tool" << "/tool" << int(M::CutShort) << false;
        QTest::newRow("not found") << "tool" << "/tool" << int(M::NotFound) << false;
        QTest::newRow("traversal name") << "../tool" << "/tool" << int(M::Serve) << false;
        QTest::newRow("path in name") << "sub/tool" << "/tool" << int(M::Serve) << false;
        QTest::newRow("backslash in name") << "..\\tool" << "/tool" << int(M::Serve) << false;
        QTest::newRow("drive letter") << "C:tool" << "/tool" << int(M::Serve) << false;
        QTest::newRow("absolute name") << "/tmp/tool" << "/tool" << int(M::Serve) << false;
        QTest::newRow("not a web address") << "tool" << "file:///etc/hostname" << int(M::Serve) << false;
        QTest::newRow("redirect off the web") << "tool" << "/moved" << int(M::RedirectTo) << false;
    }

    void badUpdateLeavesTheFolderAsItWas()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(int, mode);
        QFETCH(bool, tampered);
        Fixture f;
        const QByteArray newTool = "new tool, long enough to be cut in half";
        VersionInfo published = f.installed();
        // File1 is fine and comes first: it must not be replaced when File2 fails.
        published.files[0].FileVer = QStringLiteral("1.1");
        f.server.serve(QStringLiteral("/KVL520"), NewProgram);
        published.files[1] = {name, QStringLiteral("1.1"),
                              path.startsWith(QLatin1Char('/')) ? f.server.url(path) : path,
                              tampered ? sha256("what the publisher built") : sha256(newTool)};
        if (mode == int(LocalHttpServer::Mode::RedirectTo))
            f.server.serve(path, "file:///etc/hostname", LocalHttpServer::Mode::RedirectTo);
        else
            f.server.serve(path, newTool, LocalHttpServer::Mode(mode));
        f.prepare(published);
        const Folder before = snapshot(f.home.path());

        SelfPatch patch(f.home.path());
        QVERIFY(!patch.run());
        QCOMPARE(snapshot(f.home.path()), before);
        QVERIFY(patch.replaced().isEmpty());
    }

    // The program itself: it replaces the file, starts the new program and then drops the
    // kept copy.
    void programReplacesAndRestarts()
    {
        Fixture f;
        VersionInfo published = f.installed();
        published.files[0].FileVer = QStringLiteral("1.1");
        f.server.serve(QStringLiteral("/KVL520"), NewProgram);
        f.prepare(published);

        QProcess selfPatch;
        QSignalSpy finished(&selfPatch, &QProcess::finished);
        selfPatch.setProcessChannelMode(QProcess::MergedChannels);
        selfPatch.start(qEnvironmentVariable("KVL_BIN_DIR") + QStringLiteral("/SelfPatch"),
                        {QStringLiteral("--home"), f.home.path()});
        QVERIFY2(finished.wait(120000), selfPatch.readAll().constData()); // the server answers meanwhile
        QCOMPARE(selfPatch.exitCode(), 0);
        // The restarted program notes its arguments.
        QTRY_VERIFY_WITH_TIMEOUT(!snapshot(f.home.path()).value(QStringLiteral("restarted.txt")).isEmpty(), 20000);
        QCOMPARE(snapshot(f.home.path()).value(QStringLiteral("restarted.txt")).trimmed(),
                 "--home " + f.home.path().toUtf8());
        QVERIFY(!QFile::exists(f.file(QStringLiteral("KVL520.old"))));
        QVERIFY(QFile::exists(f.file(QStringLiteral("SelfPatch.log"))));
    }
};

QTEST_GUILESS_MAIN(TestSelfPatch)
#include "tst_selfpatch.moc"
