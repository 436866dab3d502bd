/*
 * Drives the logger's download, tree download, delete-all and duplicate-line functions against a
 * scripted port in virtual time. Rig adds logger 01 in registry slot 0, selected and connected
 * with its port open, and scripts the terminal-mode commands and the dir listing; scriptFile adds
 * the FSIZE and fread replies of one logger file. Each test calls one function, then compares the
 * lines sent, the save files on disk, panels, messages, pgbDown values and LogFile.Log. The
 * download order checked is #M01 T C, #M01 T O, dir, FSIZE and fread per file, then #M01 T C
 * again.
 */
#include "app/errorlog.h"
#include "logger/datadelete.h"
#include "logger/datafiles.h"
#include "logger/download.h"
#include "logger/downloadactions.h"
#include "logger/filetree.h"
#include "support/testfiles.h"
#include "support/testrig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace kvl;
using namespace kvl::test;

namespace {

// All runs allDownButton on the CR01 files, and Last runs lastDownButton on the SL01 files.
enum Set { All, Last };

// Logger 01 in slot 0, connected and selected, port open; its save folder "data" in the
// rig's program folder. The logger answers the terminal-mode commands and the listing.
struct Rig : TestRig {
    Rig()
    {
        registry[0].DeviceSet.DeviceName = QStringLiteral("Dam A");
        registry[0].DeviceSet.LogID = QStringLiteral("01");
        registry[0].SaveFileSet.SavePath = QDir(home.path()).filePath(QStringLiteral("data"));
        registry[0].SaveFileSet.FileName1 = QStringLiteral("CR000");
        session.Selected_index = 0;
        session.Connect_flg = true;
        port.open();
        // Script keys are the command text without its line end, and each of these replies comes
        // 50 ms after the write.
        port.script("#M01 T C", {{"Terminal mode UNC\r\n", 50}});
        port.script("#M01 T O", {{"Terminal mode\r\n", 50}});
        port.script("dir", {{"[.]\r\n[..]\r\n[SL01]\r\n", 50}});
    }
    // The size reply and the contents of one logger file; the contents come in pieces.
    void scriptFile(const QByteArray &path, const QByteArray &sizeReply, const QByteArray &contents,
                    qint64 latencyMs = 50)
    {
        port.script("FSIZE " + path, {{sizeReply, 50}});
        port.script("fread " + path, {{contents, latencyMs, 7}});
    }
    // Each line the port received, decoded as Latin-1, for comparison with the expected command
    // lists.
    QStringList sent() const
    {
        QStringList lines;
        for (const QByteArray &l : port.sentLines())
            lines << QString::fromLatin1(l);
        return lines;
    }
    QString savePath(const QString &name) const
    {
        return QDir(registry[0].SaveFileSet.SavePath).filePath(name);
    }
    // An absent LogFile.Log reads as empty, so the tests treat an empty result as nothing having
    // been logged.
    QByteArray log() const
    {
        QFile f(QDir(home.path()).filePath(QStringLiteral("LogFile.Log")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // True if the text was ever written to that panel, not only if it is still shown there.
    bool statusShown(int panel, const QString &text) const
    {
        return hooks.statusWrites.contains(qMakePair(panel, text));
    }
};

// sizeReply(46) gives SZ 46 followed by CR LF, the form of the FSIZE answer used throughout.
QByteArray sizeReply(qsizetype size) { return "SZ " + QByteArray::number(size) + "\r\n"; }

// File0 holds two records of 23 bytes each, 46 in all. File1 holds the other columns for the same
// two timestamps, plus one byte above ASCII that the save must keep as a single byte.
const QByteArray File0 = "14/05/12 10:00:00,1,2\r\n14/05/12 11:00:00,5,6\r\n";
const QByteArray File1 = "14/05/12 10:00:00,3,4\r\n14/05/12 11:00:00,7,8\xB0" "C\r\n";

} // namespace

class DownloadTest : public QObject {
    Q_OBJECT
private slots:
    void standardDownloadSaves_data();
    void standardDownloadSaves();
    void failedDownloadSavesNothing_data();
    void failedDownloadSavesNothing();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void treeDownload_data();
    void treeDownload();
    void deleteDataAll_data();
    void deleteDataAll();
    void onlyLinesAfterTheSavedOnesAreNew_data();
    void onlyLinesAfterTheSavedOnesAreNew();
};

// With SensorNoCheck set, a record's columns are spread over files 0 and 1 and merged by
// timestamp: 10:00:00,1,2 and 10:00:00,3,4 become 10:00:00,1,2,3,4. A second size of 0, or a size
// reply that is not a number, drops the second file, and the first is saved alone. The messages
// column counts the Download complete boxes each row expects.
void DownloadTest::standardDownloadSaves_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<bool>("split");
    QTest::addColumn<QString>("fileName2");
    QTest::addColumn<QByteArray>("size1");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<int>("messages");

    const QByteArray merged = "14/05/12 10:00:00,1,2,3,4\r\n14/05/12 11:00:00,5,6,7,8\xB0" "C\r\n";
    QTest::newRow("Last Down, lines split over two files") << int(Last) << true << QStringLiteral("CR001")
        << sizeReply(File1.size())
        << QStringList{QStringLiteral("#M01 T C"), QStringLiteral("#M01 T O"), QStringLiteral("dir"),
                       QStringLiteral("FSIZE \\SL01\\SL010.TXT"), QStringLiteral("fread \\SL01\\SL010.TXT"),
                       QStringLiteral("FSIZE \\SL01\\SL011.TXT"), QStringLiteral("fread \\SL01\\SL011.TXT"),
                       QStringLiteral("#M01 T C")}
        << merged << 2;
    QTest::newRow("All Down, one file") << int(All) << false << QString() << QByteArray()
        << QStringList{QStringLiteral("#M01 T C"), QStringLiteral("#M01 T O"), QStringLiteral("dir"),
                       QStringLiteral("FSIZE \\SL01\\CR010.TXT"), QStringLiteral("fread \\SL01\\CR010.TXT"),
                       QStringLiteral("#M01 T C")}
        << File0 << 1;
    QTest::newRow("All Down, empty second file: the first is saved alone") << int(All) << true << QString()
        << sizeReply(0)
        << QStringList{QStringLiteral("#M01 T C"), QStringLiteral("#M01 T O"), QStringLiteral("dir"),
                       QStringLiteral("FSIZE \\SL01\\CR010.TXT"), QStringLiteral("fread \\SL01\\CR010.TXT"),
                       QStringLiteral("FSIZE \\SL01\\CR011.TXT"), QStringLiteral("#M01 T C")}
        << File0 << 0;
    QTest::newRow("Last Down, second size reply not a number: the first is saved alone") << int(Last) << true
        << QString() << QByteArray("SZ 1k\r\n")
        << QStringList{QStringLiteral("#M01 T C"), QStringLiteral("#M01 T O"), QStringLiteral("dir"),
                       QStringLiteral("FSIZE \\SL01\\SL010.TXT"), QStringLiteral("fread \\SL01\\SL010.TXT"),
                       QStringLiteral("FSIZE \\SL01\\SL011.TXT"), QStringLiteral("#M01 T C")}
        << File0 << 1;
}

// The merged lines are appended to an existing first save file and make a new second one,
// in the ANSI code page (the degree sign is one byte) with CR LF.
void DownloadTest::standardDownloadSaves()
{
    QFETCH(int, set);
    QFETCH(bool, split);
    QFETCH(QString, fileName2);
    QFETCH(QByteArray, size1);
    QFETCH(QStringList, sent);
    QFETCH(QByteArray, saved);
    QFETCH(int, messages);

    Rig rig;
    rig.registry[0].ScheduleSet.SensorNoCheck = split;
    rig.registry[0].SaveFileSet.FileName2 = fileName2;
    // Logger paths are prefix + file number + .TXT, for example \SL01\SL010.TXT for Last.
    const QByteArray prefix = set == Last ? "\\SL01\\SL01" : "\\SL01\\CR01";
    rig.scriptFile(prefix + "0.TXT", sizeReply(File0.size()), File0);
    rig.scriptFile(prefix + "1.TXT", size1, File1);
    const QByteArray old = "14/05/11 23:00:00,0,0\r\n";
    // An existing first save file; the new lines must be appended after its content, not written
    // over it.
    writeFile(rig.savePath(QStringLiteral("CR000.TXT")), old);

    QVERIFY(set == Last ? lastDownButton(rig.session) : allDownButton(rig.session));

    QCOMPARE(rig.sent(), sent);
    QCOMPARE(readFile(rig.savePath(QStringLiteral("CR000.TXT"))), old + saved);
    // A second save file is written only when FileName2 is set, and it then holds the merged lines
    // alone.
    if (!fileName2.isEmpty())
        QCOMPARE(readFile(rig.savePath(fileName2 + QStringLiteral(".TXT"))), saved);
    // QStringList(n, text) repeats the text n times, so 0 means no message box at all.
    QCOMPARE(rig.hooks.messages, QStringList(messages, QStringLiteral("Download complete")));
    // The panel-4 text is the native path followed by a timestamp, so only its start is compared.
    const QString savedText = QStringLiteral("The File Saved to ")
        + QDir::toNativeSeparators(rig.savePath(QStringLiteral("CR000.TXT"))) + QStringLiteral(" -2024-05-12 ");
    QVERIFY(std::any_of(rig.hooks.statusWrites.cbegin(), rig.hooks.statusWrites.cend(),
                        [&](const auto &w) { return w.first == 4 && w.second.startsWith(savedText); }));
    // Where the data went stays readable after the logger's answer to the closing command.
    QVERIFY2(rig.hooks.panels[4].startsWith(QStringLiteral("The File Saved to ")), qPrintable(rig.hooks.panels[4]));
    // The progress bar is set back to 0 at the end, and a good download logs nothing.
    QCOMPARE(rig.hooks.progress[QStringLiteral("pgbDown")].last(), 0);
    QVERIFY(rig.log().isEmpty());
}

void DownloadTest::failedDownloadSavesNothing_data()
{
    QTest::addColumn<bool>("split");
    QTest::addColumn<QByteArray>("size0");
    QTest::addColumn<QByteArray>("file0");
    QTest::addColumn<QByteArray>("size1");
    QTest::addColumn<bool>("stopDuringRead");
    QTest::addColumn<int>("freads");
    QTest::addColumn<bool>("noAnswer");
    QTest::addColumn<QByteArray>("logged");
    QTest::addColumn<int>("polls");
    QTest::addColumn<QString>("panel4"); // how panel 4 reads at the end (its start)

    const QByteArray cut = QByteArray(898, 'x') + "\r\n";
    // 1000 characters announced, 900 arrive: the wait gives up when its count passes
    // 20 + 1000 x 0.02 = 40, after 41 polls of 200 ms.
    QTest::newRow("file cut short") << false << sizeReply(1000) << cut << QByteArray() << false << 1 << true
                                    << QByteArray() << 41 << QStringLiteral("Logger no answer [dir]");
    // The 1000 ms latency keeps the contents back while the Stop is pressed, so the read ends
    // unfinished; a polls value of -1 skips the progress count.
    QTest::newRow("stopped during the read") << false << sizeReply(1000) << cut << QByteArray() << true << 1
                                             << true << QByteArray() << -1 << QStringLiteral("Logger no answer [dir]");
    // A size reply that is not a number ends the download before any fread is sent. The error is
    // written to LogFile.Log, and panel 4 is left naming the fread command.
    QTest::newRow("size reply not a number") << false << QByteArray("SZ abc\r\n") << File0 << QByteArray() << false
                                             << 0 << false << QByteArray("size reply is not a number") << 0
                                             << QStringLiteral("fread \\SL01\\CR010.TXT - the logger's size reply");
}

// Nothing of a failed, stopped or unsized download reaches the save files.
void DownloadTest::failedDownloadSavesNothing()
{
    QFETCH(bool, split);
    QFETCH(QByteArray, size0);
    QFETCH(QByteArray, file0);
    QFETCH(QByteArray, size1);
    QFETCH(bool, stopDuringRead);
    QFETCH(int, freads);
    QFETCH(bool, noAnswer);
    QFETCH(QByteArray, logged);
    QFETCH(int, polls);
    QFETCH(QString, panel4);

    Rig rig;
    rig.registry[0].ScheduleSet.SensorNoCheck = split;
    rig.registry[0].SaveFileSet.FileName2 = QStringLiteral("CR001");
    rig.scriptFile("\\SL01\\CR010.TXT", size0, file0, stopDuringRead ? 1000 : 50);
    rig.scriptFile("\\SL01\\CR011.TXT", size1, File1);
    const QByteArray old = "14/05/11 23:00:00,0,0\r\n";
    writeFile(rig.savePath(QStringLiteral("CR000.TXT")), old);
    // The Stop is pressed at the first delay after the fread has gone out, the moment a click
    // would be handled during the read.
    if (stopDuringRead)
        rig.clock.onDelay([&](int) {
            if (rig.port.writeCount("fread \\SL01\\CR010.TXT") > 0)
                rig.session.Stop_flg(); // the Stop button
        });

    QVERIFY(!allDownButton(rig.session));

    int sentFreads = 0;
    // startsWith gives a bool, which adds 0 or 1.
    for (const QString &line : rig.sent())
        sentFreads += line.startsWith(u"fread ");
    QCOMPARE(sentFreads, freads);
    // Even after a failure, #M01 T C is still the last line sent.
    QCOMPARE(rig.sent().last(), QStringLiteral("#M01 T C"));
    // The first save file keeps only its old content and no second file appears, so nothing
    // partial is written.
    QCOMPARE(readFile(rig.savePath(QStringLiteral("CR000.TXT"))), old);
    QVERIFY(!QFile::exists(rig.savePath(QStringLiteral("CR001.TXT"))));
    QVERIFY(rig.statusShown(3, QStringLiteral("PROGRAM_COMMAND_ALLDownFREAD  ERROR ")));
    QCOMPARE(rig.statusShown(4, QStringLiteral("Logger no answer [dir]")), noAnswer);
    // The error, not the logger's answer to the closing command, is what panel 4 keeps.
    QVERIFY2(rig.hooks.panels[4].startsWith(panel4), qPrintable(rig.hooks.panels[4]));
    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral("Download Error")});
    if (logged.isEmpty())
        QVERIFY(rig.log().isEmpty());
    else
        QVERIFY2(rig.log().contains(logged), rig.log().constData());
    // The download bar: reset by the button, one value per poll, reset at the end.
    if (polls >= 0)
        QCOMPARE(rig.hooks.progress[QStringLiteral("pgbDown")].size(), 1 + polls + 1);
}

void DownloadTest::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<bool>("folderIsFile");
    QTest::addColumn<qint64>("fileSizeLimit");
    QTest::addColumn<QByteArray>("logged");

    QTest::newRow("save folder is a file") << true << qint64(0) << QByteArray("Cannot open file");
#ifdef Q_OS_UNIX
    // The disk fills up halfway through the append: 10 more bytes fit.
    QTest::newRow("disk full during the append") << false << qint64(4010) << QByteArray("Cannot write file");
#endif
}

// A save that fails goes to the error handler (panel 4 and LogFile.Log) and leaves the
// save file as it was; the result is false.
void DownloadTest::failedSaveKeepsOldFile()
{
    QFETCH(bool, folderIsFile);
    QFETCH(qint64, fileSizeLimit);
    QFETCH(QByteArray, logged);

    Rig rig;
    rig.scriptFile("\\SL01\\CR010.TXT", sizeReply(File0.size()), File0);
    // The old save file is 4000 bytes, so a limit of 4010 lets only 10 of File0's 46 bytes be
    // written before the write fails.
    const QByteArray old = QByteArray(3998, '0') + "\r\n";
    if (folderIsFile)
        writeFile(rig.registry[0].SaveFileSet.SavePath, old);
    else
        writeFile(rig.savePath(QStringLiteral("CR000.TXT")), old);

    bool ok = true;
#ifdef Q_OS_UNIX
    // RLIMIT_FSIZE is lowered only around the button call and restored after it. SIGXFSZ is
    // ignored so that writing past the limit makes the write fail instead of ending the process.
    rlimit saved{};
    auto oldHandler = SIG_DFL;
    if (fileSizeLimit > 0) {
        getrlimit(RLIMIT_FSIZE, &saved);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = rlim_t(fileSizeLimit);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ok = allDownButton(rig.session);
    if (fileSizeLimit > 0) {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
#else
    ok = allDownButton(rig.session);
#endif

    QVERIFY(!ok);
    // The old content compares equal, so the bytes written before the limit was hit are not left
    // behind.
    QCOMPARE(readFile(folderIsFile ? rig.registry[0].SaveFileSet.SavePath : rig.savePath(QStringLiteral("CR000.TXT"))),
             old);
    QVERIFY2(rig.log().contains(logged), rig.log().constData());
    // Panel 4 starts with the same error text that was logged, and no save status appears.
    QVERIFY(rig.hooks.panels[4].startsWith(QString::fromLatin1(logged)));
    QVERIFY(std::none_of(rig.hooks.statusWrites.cbegin(), rig.hooks.statusWrites.cend(),
                         [](const auto &w) { return w.second.startsWith(u"The File Saved to "); }));
    QCOMPARE(rig.sent().last(), QStringLiteral("#M01 T C"));
}

void DownloadTest::treeDownload_data()
{
    QTest::addColumn<QString>("listedPath");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("upperView");
    QTest::addColumn<QStringList>("messages");

    // The size comes from the parentheses after the path: File0's 46 bytes give
    // \SL01\DATA.TXT(46).
    QTest::newRow("size in the listing") << QStringLiteral("\\SL01\\DATA.TXT(%1)").arg(File0.size()) << true
        << QStringList{QStringLiteral("14/05/12 10:00:00,1,2"), QStringLiteral("14/05/12 11:00:00,5,6")}
        << QStringList{QStringLiteral("Download done.")};
    // No size: the read fails after its first poll; lines that arrive still show.
    QTest::newRow("no size in the listing") << QStringLiteral("\\SL01\\DATA.TXT") << false
        << QStringList{QStringLiteral("14/05/12 10:00:00,1,2"), QStringLiteral("14/05/12 11:00:00,5,6")}
        << QStringList();
}

void DownloadTest::treeDownload()
{
    QFETCH(QString, listedPath);
    QFETCH(bool, result);
    QFETCH(QStringList, upperView);
    QFETCH(QStringList, messages);

    Rig rig;
    rig.port.script("fread \\SL01\\DATA.TXT", {{File0, 50, 7}});
    rig.session.RxTypeIndex = RxView::DownloadUpper;
    // This stale line must be gone afterwards, so the upper view is cleared before the downloaded
    // lines are shown.
    rig.session.Views.appendLine(RxView::DownloadUpper, QStringLiteral("stale"));

    QCOMPARE(FileDown(rig.session, listedPath), result);

    // A tree download sends only #M01 T O and the fread, with neither dir nor #M01 T C.
    QCOMPARE(rig.sent(), QStringList({QStringLiteral("#M01 T O"), QStringLiteral("fread \\SL01\\DATA.TXT")}));
    QCOMPARE(rig.session.Views.lines(RxView::DownloadUpper), upperView);
    QCOMPARE(rig.hooks.messages, messages);
    // session.Result carries the same outcome as the return value.
    QCOMPARE(rig.session.Result, result);
}

void DownloadTest::deleteDataAll_data()
{
    QTest::addColumn<bool>("split");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QList<int>>("progress");

    const QString cd = QStringLiteral("CD \\");
    const QString close = QStringLiteral("#M01 T C");
    const QString open = QStringLiteral("#M01 T O");
    QTest::newRow("one file per record") << false << true
        << QStringList{close, open, cd, QStringLiteral("DEL \\SL01\\SL010.TXT"), cd, QStringLiteral("DEL SL01\\CR010.TXT"),
                       cd, QStringLiteral("DEL SL01\\SL011.TXT"), cd, QStringLiteral("DEL SL01\\CR011.TXT"), close}
        << QList<int>{0, 25, 50, 75, 100};
    QTest::newRow("records split over two files") << true << true
        << QStringList{close, open,
                       cd, QStringLiteral("DEL \\SL01\\SL010.TXT"), QStringLiteral("DEL \\SL01\\SL011.TXT"),
                       cd, QStringLiteral("DEL SL01\\CR010.TXT"), QStringLiteral("DEL SL01\\CR011.TXT"),
                       cd, QStringLiteral("DEL SL01\\SL011.TXT"), QStringLiteral("DEL SL01\\CR011.TXT"),
                       cd, QStringLiteral("DEL SL01\\CR011.TXT"), QStringLiteral("DEL SL01\\CR011.TXT"), close}
        << QList<int>{0, 25, 50, 75, 100};
    QTest::newRow("answered No") << false << false << QStringList() << QList<int>{0};
}

void DownloadTest::deleteDataAll()
{
    QFETCH(bool, split);
    QFETCH(bool, answer);
    QFETCH(QStringList, sent);
    QFETCH(QList<int>, progress);

    Rig rig;
    rig.registry[0].ScheduleSet.SensorNoCheck = split;
    // The queued answer is what the hooks return to the confirmation question.
    rig.hooks.answers << answer;
    FileTree tree;
    // One top-level [SL01] item, which a confirmed delete removes from the tree.
    tree.add(nullptr, QStringLiteral("[SL01]"));

    DeleteDataAll2(rig.session, &tree);

    QCOMPARE(rig.hooks.questions, QStringList{QStringLiteral(
        "Are you sure you want to delete the saved data?\r\n!!!  Delete all data  !!!\r\n")});
    QCOMPARE(rig.sent(), sent);
    QCOMPARE(rig.hooks.progress[QStringLiteral("pgbDown")], progress);
    QCOMPARE(tree.rowCount(), answer ? 0 : 1);
    // The busy state is cleared again whatever the answer was.
    QVERIFY(!rig.hooks.busy);
    // One log entry per group, naming the last DEL sent.
    if (answer)
        QCOMPARE(rig.hooks.tx.filter(QStringLiteral(": DEL ")).size(), 4);
}

// The last non-blank line of the save file is looked up at its last place among the downloaded
// lines, and only what follows it is new; if it is absent, every line is new. Example: a saved b,2
// against b,2 a,1 b,2 c,3 leaves only c,3. Blank lines at the end and a missing final line break
// are ignored. In the 20000-line file only the end is read, where a,1 still decides.
void DownloadTest::onlyLinesAfterTheSavedOnesAreNew_data()
{
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QStringList>("downloaded");
    QTest::addColumn<QStringList>("fresh");
    const QStringList abc{QStringLiteral("a,1"), QStringLiteral("b,2"), QStringLiteral("c,3")};
    QTest::newRow("no save file yet") << QByteArray() << abc << abc;
    QTest::newRow("the same lines again") << QByteArray("a,1\r\nb,2\r\nc,3\r\n") << abc << QStringList();
    QTest::newRow("what follows the last saved line") << QByteArray("x,0\r\na,1\r\n") << abc << abc.mid(1);
    QTest::newRow("last saved line not among them") << QByteArray("x,0\r\n") << abc << abc;
    QTest::newRow("its last occurrence counts")
        << QByteArray("b,2\r\n") << QStringList{QStringLiteral("b,2"), QStringLiteral("a,1"), QStringLiteral("b,2"), QStringLiteral("c,3")}
        << QStringList{QStringLiteral("c,3")};
    QTest::newRow("blank lines at the file's end") << QByteArray("a,1\r\n\r\n  \r\n") << abc << abc.mid(1);
    QTest::newRow("no line break at the end") << QByteArray("a,1\r\nb,2") << abc << abc.mid(2);
    QByteArray longFile;
    for (int k = 0; k < 20000; ++k)
        longFile += "2024/05/12 00:00:00,00000000000000," + QByteArray::number(k) + "\r\n";
    QTest::newRow("a long file: only its end is read")
        << longFile + "a,1\r\n" << abc << abc.mid(1);
}

// A save file learns from its last line which downloaded lines it holds already.
void DownloadTest::onlyLinesAfterTheSavedOnesAreNew()
{
    QFETCH(QByteArray, saved);
    QFETCH(QStringList, downloaded);
    QFETCH(QStringList, fresh);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CR000.TXT"));
    // With an empty saved text no file is created, which gives the no-save-file case.
    if (!saved.isEmpty())
        writeFile(path, saved);
    QCOMPARE(linesNotYetSaved(path, downloaded), fresh);
}

QTEST_GUILESS_MAIN(DownloadTest)
#include "tst_download.moc"
