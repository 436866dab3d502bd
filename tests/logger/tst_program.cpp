/*
 * Exercises the logger program actions against a scripted port. These cover splitting memo text
 * into lines, writing the memo to PROG.TXT, running its channel lines with timed waits, stopping a
 * run, downloading PROG.TXT into the memo, clearing, and saving to a PC file. Rig sets up one
 * connected logger and adds helpers that read back what the hooks recorded. Each test presses a
 * button function on the session and then compares the lines sent, the status-panel writes, the
 * message boxes and the pgbProgram progress values.
 */
#include "app/errorlog.h"
#include "logger/programactions.h"
#include "logger/programtext.h"
#include "support/testrig.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>

using namespace kvl;
using namespace kvl::test;

namespace {

// Logger 01 in slot 0, connected and selected, port open; it answers the terminal-mode
// commands.
struct Rig : TestRig {
    // Every action tested here that reaches the port ends by sending the close command, and send
    // and download begin with close then open, so both replies are scripted for all tests; the
    // second number of a scripted reply is its delay in milliseconds.
    Rig()
    {
        registry[0].DeviceSet.DeviceName = QStringLiteral("Dam A");
        registry[0].DeviceSet.LogID = QStringLiteral("01");
        session.Selected_index = 0;
        session.Connect_flg = true;
        port.open();
        port.script("#M01 T C", {{"Terminal mode UNC\r\n", 50}});
        port.script("#M01 T O", {{"Terminal mode\r\n", 50}});
    }
    void setMemo(const QStringList &lines) { session.Views.setLines(RxView::Program, lines); }
    // The port records raw bytes; they are read as Latin-1 so they compare directly with the
    // QString lists in the tests.
    QStringList sent() const
    {
        QStringList lines;
        for (const QByteArray &l : port.sentLines())
            lines << QString::fromLatin1(l);
        return lines;
    }
    // True if the text was written to that panel at any time, not only last; hooks.panels holds
    // the final text of a panel.
    bool statusShown(int panel, const QString &text) const
    {
        return hooks.statusWrites.contains(qMakePair(panel, text));
    }
    // The longest wait of each channel line of a test run, in polls, from the status label.
    QList<int> runWaits() const
    {
        const QString prefix = QStringLiteral("Time set - ");
        const QString suffix = QStringLiteral("[200msec]");
        QList<int> waits;
        for (const auto &[panel, text] : hooks.statusWrites) {
            if (panel != 2 || !text.startsWith(prefix) || !text.endsWith(suffix))
                continue;
            // Cuts the count out from between prefix and suffix: "Time set - 15[200msec]" gives
            // 15.
            const int n = text.mid(prefix.size(), text.size() - prefix.size() - suffix.size()).toInt();
            if (n == 1)
                waits << n;
            else
                waits.last() = n;
        }
        return waits;
    }
};

// The terminal-mode close and open commands for logger 01, as expected in the sent lines.
const QString Close = QStringLiteral("#M01 T C");
const QString Open = QStringLiteral("#M01 T O");

} // namespace

class ProgramTest : public QObject {
    Q_OBJECT
private slots:
    void programLinesOfText_data();
    void programLinesOfText();
    void progSend_data();
    void progSend();
    void progRun_data();
    void progRun();
    void stopEndsRun();
    void progDownFillsMemo();
    void clearSendsNothingWhilePortClosed_data();
    void clearSendsNothingWhilePortClosed();
    void saveToPc();
};

// Line breaks may be CR LF, LF, CR or the paragraph separator; a final break adds no line while
// inner empty lines stay, so empty text gives no lines but a lone break gives one empty line.
void ProgramTest::programLinesOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    const QString a = QStringLiteral("INT 60M;");
    const QString b = QStringLiteral("END");
    QTest::newRow("empty text") << QString() << QStringList();
    QTest::newRow("one line break") << QStringLiteral("\r\n") << QStringList{QString()};
    QTest::newRow("no final break") << a + u'\n' + b << QStringList{a, b};
    QTest::newRow("final CR LF adds no line") << a + QStringLiteral("\r\n") + b + QStringLiteral("\r\n")
                                              << QStringList{a, b};
    QTest::newRow("final CR adds no line") << a + u'\r' + b + u'\r' << QStringList{a, b};
    QTest::newRow("editor paragraph separators") << a + QChar::ParagraphSeparator + b + QChar::ParagraphSeparator
                                                 << QStringList{a, b};
    QTest::newRow("empty lines inside stay") << a + QStringLiteral("\n\n") + b + QStringLiteral("\n\n")
                                             << QStringList{a, QString(), b, QString()};
}

void ProgramTest::programLinesOfText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(programLines(text), lines);
}

void ProgramTest::progSend_data()
{
    QTest::addColumn<QByteArray>("listing");
    QTest::addColumn<int>("errorLine");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("messages");

    // Sent before any program line: the terminal-mode pair, the change to the root folder, the
    // file creation and the listing that must show PROG.TXT.
    const QStringList head{Close, Open, QStringLiteral("CD \\"), QStringLiteral("FCreate \\PROG.TXT"),
                           QStringLiteral("dir")};
    // After the listing, "mode /t" and one appending Fputs per memo line, then the close command.
    const QStringList written{QStringLiteral("mode /t"), QStringLiteral("Fputs \\PROG.TXT /a #R011 D MV 2S;"),
                              QStringLiteral("Fputs \\PROG.TXT /a INT 60M;"), QStringLiteral("Fputs \\PROG.TXT /a END"),
                              Close};
    QTest::newRow("every line acknowledged") << QByteArray("PROG.TXT(0)\r\n") << -1 << head + written << true
                                             << QStringList{QStringLiteral("PROG.TXT Input Complete")};
    // The line at index 1 answers ERROR, yet the lines after it are still written and the result
    // is false.
    QTest::newRow("one line refused: the rest still sent") << QByteArray("PROG.TXT(0)\r\n") << 1 << head + written
                                                           << false << QStringList{QStringLiteral("Input Error")};
    // When the listing lacks PROG.TXT, creation and listing are sent once more, then close, and no
    // message box appears.
    QTest::newRow("file not listed: created again, nothing written")
        << QByteArray("[.]\r\n") << -1
        << head + QStringList{QStringLiteral("FCreate \\PROG.TXT"), QStringLiteral("dir"), Close} << false
        << QStringList();
}

void ProgramTest::progSend()
{
    QFETCH(QByteArray, listing);
    QFETCH(int, errorLine);
    QFETCH(QStringList, sent);
    QFETCH(bool, result);
    QFETCH(QStringList, messages);

    Rig rig;
    const QStringList memo{QStringLiteral("#R011 D MV 2S;"), QStringLiteral("INT 60M;"), QStringLiteral("END")};
    rig.setMemo(memo);
    rig.port.script("FCreate \\PROG.TXT", {{"Created\r\n", 50}});
    rig.port.script("dir", {{listing, 50}});
    rig.port.script("mode /t", {{"FULL\r\n", 50}});
    // Each memo line gets its own reply; the one at errorLine answers ERROR, and -1 matches none.
    for (int i = 0; i < memo.size(); ++i)
        rig.port.script("Fputs \\PROG.TXT /a " + memo[i].toLatin1(), {{i == errorLine ? "ERROR\r\n" : "OK\r\n", 150}});

    QCOMPARE(progSendButton(rig.session), result);

    QCOMPARE(rig.sent(), sent);
    QCOMPARE(rig.hooks.messages, messages);
    // The unlisted-file row shows no message and writes no status or progress, so there is nothing
    // more to check.
    if (messages.isEmpty())
        return;
    QCOMPARE(rig.statusShown(3, QStringLiteral("PROG.TXT Input Complete")), result);
    QCOMPARE(rig.statusShown(4, QStringLiteral("PROGRAM_COMMAND_WRITE ERROR ")), !result);
    // How the send ended (the error, or the logger's last answer to the lines) stays
    // readable over the logger's answer to the closing command.
    QCOMPARE(rig.hooks.panels[4], result ? QStringLiteral("OK") : QStringLiteral("PROGRAM_COMMAND_WRITE ERROR "));
    // Three 0 values, then the share of three lines written, rounded: 1/3 gives 33, 2/3 gives 67,
    // 3/3 gives 100.
    QCOMPARE(rig.hooks.progress[QStringLiteral("pgbProgram")], QList<int>({0, 0, 0, 33, 67, 100}));
    // Each line sent adds exactly one reply line to the ProgramReply view.
    QCOMPARE(rig.session.Views.lines(RxView::ProgramReply).size(), memo.size());
}

void ProgramTest::progRun_data()
{
    QTest::addColumn<QStringList>("memo");
    QTest::addColumn<int>("replyAfterMs"); // -1: the logger stays silent
    QTest::addColumn<QList<int>>("waits");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QList<int>>("progress");

    const QString rLine = QStringLiteral("#R011 D MV 3S;");
    // 3S; gives 15, 0S; gives 0 and so 25: at most 15 + 41 and 25 + 41 polls.
    QTest::newRow("delay tokens set the wait")
        << QStringList{QStringLiteral(";Project Name"), rLine, QStringLiteral("#C101 3ds_te 0S;"),
                       QStringLiteral("INT 60M;"), QStringLiteral("END")}
        << -1 << QList<int>{56, 66} << true << QList<int>{0, 0, 0, 33, 67, 100};
    // The token-less line waits 56 polls, as the 3S line before it did.
    QTest::newRow("a line without a token keeps the wait before it")
        << QStringList{rLine, QStringLiteral("#R012 D MV"), QStringLiteral("END")} << -1 << QList<int>{56, 56}
        << true << QList<int>{0, 0, 0, 100, 100};
    // "2S" counts without its semicolon: 2 seconds at 200 ms per poll is 10 polls, plus 41 gives
    // 51.
    QTest::newRow("token without semicolon, two lines")
        << QStringList{QStringLiteral("#R011 D MV 2S"), QStringLiteral("END")} << -1 << QList<int>{51} << true
        << QList<int>{0, 0, 100, 100};
    // With a reply after 300 ms and polls of 200 ms, the wait ends at the second poll; the comment
    // line ";c" is not sent.
    QTest::newRow("any reply ends the wait")
        << QStringList{QStringLiteral(";c"), rLine, QStringLiteral("INT 60M;")} << 300 << QList<int>{2} << true
        << QList<int>{0, 0, 0, 100, 100};
    // Without an INT or END line the channel line is still sent and awaited, but the run reports
    // failure.
    QTest::newRow("no INT or END line") << QStringList{rLine} << 300 << QList<int>{2} << false
                                        << QList<int>{0, 0, 100, 100};
    // An empty memo sends only the close command and records no wait.
    QTest::newRow("empty memo") << QStringList() << 300 << QList<int>() << false << QList<int>{0, 0, 100};
}

// Comment lines are skipped, channel lines sent one by one, each awaited for at most its
// delay token's polls; the run ends with success at INT or END.
void ProgramTest::progRun()
{
    QFETCH(QStringList, memo);
    QFETCH(int, replyAfterMs);
    QFETCH(QList<int>, waits);
    QFETCH(bool, result);
    QFETCH(QList<int>, progress);

    Rig rig;
    rig.setMemo(memo);
    QStringList sent;
    // Builds the expected sent lines by the same rule as the run: it stops at the first line
    // containing INT or END anywhere, and sends only lines starting with '#'.
    for (const QString &line : memo) {
        if (line.contains(u"INT") || line.contains(u"END"))
            break;
        if (!line.startsWith(u'#'))
            continue;
        sent << line;
        // In the silent case nothing is scripted, so each wait runs to its full limit.
        if (replyAfterMs >= 0)
            rig.port.script(line.toLatin1(), {{"OK\r\n", replyAfterMs}});
    }

    QCOMPARE(progRunButton(rig.session), result);

    // The << appends Close to sent in place before the comparison.
    QCOMPARE(rig.sent(), sent << Close);
    QCOMPARE(rig.runWaits(), waits);
    QCOMPARE(rig.hooks.progress[QStringLiteral("pgbProgram")], progress);
    QCOMPARE(rig.statusShown(4, QStringLiteral(" RUN Complete")), result);
    QCOMPARE(rig.statusShown(4, QStringLiteral("PROGRAM_COMMAND_RUN ERROR ")), !result);
    // How the run ended stays readable after the logger's answer to the closing command.
    QCOMPARE(rig.hooks.panels[4], result ? QStringLiteral(" RUN Complete") : QStringLiteral("PROGRAM_COMMAND_RUN ERROR "));
    QCOMPARE(rig.hooks.messages,
             result ? QStringList{QStringLiteral("PROGRAM_COMMAND_RUN Complete")} : QStringList());
}

// Stop ends the running wait at its next poll; the next line is not sent.
void ProgramTest::stopEndsRun()
{
    Rig rig;
    rig.setMemo({QStringLiteral("#R011 D MV 1S;"), QStringLiteral("#R012 D MV 1S;"), QStringLiteral("INT 60M;")});
    int pollsAfterSend = 0;
    // The callback runs on every clock delay; polls are counted only once the first line has been
    // written, and the third one presses Stop.
    rig.clock.onDelay([&](int) {
        if (rig.port.writeCount("#R011 D MV 1S;") > 0 && ++pollsAfterSend == 3)
            stopRunButton(rig.session);
    });

    QVERIFY(!progRunButton(rig.session));

    // The second channel line is never sent, and the run still ends with the close command.
    QCOMPARE(rig.sent(), QStringList({QStringLiteral("#R011 D MV 1S;"), Close}));
    QCOMPARE(rig.runWaits(), QList<int>{3}); // Stop pressed during the third poll
    QVERIFY(rig.statusShown(3, QStringLiteral("PROG STOP")));
    QVERIFY(rig.statusShown(4, QStringLiteral("PROGRAM_COMMAND_RUN STOP ")));
    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral("PROGRAM_COMMAND_RUN STOP Complete")});
}

void ProgramTest::progDownFillsMemo()
{
    Rig rig;
    rig.setMemo({QStringLiteral("old program")});
    const QByteArray program = ";Project Name\r\n#R011 D MV 3S;\r\nINT 60M;\r\nEND\r\n";
    // The size reply tells the download how many bytes of PROG.TXT to expect.
    rig.port.script("FSIZE \\PROG.TXT", {{"SZ " + QByteArray::number(program.size()) + "\r\n", 50}});
    rig.port.script("fread \\PROG.TXT", {{program, 50, 9}});

    QVERIFY(progDownButton(rig.session));

    QCOMPARE(rig.sent(), QStringList({Close, Open, QStringLiteral("FSIZE \\PROG.TXT"),
                                      QStringLiteral("fread \\PROG.TXT"), Close}));
    QCOMPARE(rig.session.Views.lines(RxView::Program),
             QStringList({QStringLiteral(";Project Name"), QStringLiteral("#R011 D MV 3S;"),
                          QStringLiteral("INT 60M;"), QStringLiteral("END")}));
    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral("Download complete")});
    const QList<int> bar = rig.hooks.progress[QStringLiteral("pgbProgram")];
    // The bar passes 10 at some point and finishes at 100; the values in between are not checked.
    QVERIFY(bar.contains(10));
    QCOMPARE(bar.last(), 100);
}

void ProgramTest::clearSendsNothingWhilePortClosed_data()
{
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<QStringList>("sent");
    // The close command goes out only while the port is open.
    QTest::newRow("port open") << true << QStringList{Close};
    QTest::newRow("port closed") << false << QStringList();
}

// "Clear" needs no link; it ends with the terminal-mode close like every program action.
void ProgramTest::clearSendsNothingWhilePortClosed()
{
    QFETCH(bool, portOpen);
    QFETCH(QStringList, sent);

    Rig rig;
    rig.session.Connect_flg = false;
    if (!portOpen)
        rig.port.close();
    rig.setMemo({QStringLiteral("END")});
    // A reply line is put in first so the test can show that Clear empties this view as well as
    // the memo.
    rig.session.Views.appendLine(RxView::ProgramReply, QStringLiteral("OK"));

    QVERIFY(programClearButton(rig.session));

    QCOMPARE(rig.sent(), sent);
    QVERIFY(rig.session.Views.lines(RxView::Program).isEmpty());
    QVERIFY(rig.session.Views.lines(RxView::ProgramReply).isEmpty());
    QVERIFY(rig.hooks.messages.isEmpty());
}

// The program memo goes to the chosen file in the ANSI code page with CR LF; a name
// without extension gets ".TXT".
void ProgramTest::saveToPc()
{
    Rig rig;
    rig.setMemo({QStringLiteral(";H\u00f6he 3"), QStringLiteral("INT 60M;"), QStringLiteral("END")});

    // An index of -1 means no device is selected; saving is refused with a message.
    rig.session.Selected_index = -1;
    QVERIFY(!saveProgramToPc(rig.session));
    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral("Select Device Name")});

    rig.session.Selected_index = 0;
    // The chosen path has no extension, so the file is written as "Dam A_PROG.TXT".
    const QString chosen = QDir(rig.home.path()).filePath(QStringLiteral("Dam A_PROG"));
    rig.hooks.paths << chosen;
    QVERIFY(saveProgramToPc(rig.session));
    QFile file(chosen + QStringLiteral(".TXT"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The ö becomes the single byte F6, and every line ends with CR LF, the last one included.
    QCOMPARE(file.readAll(), QByteArray(";H\xF6he 3\r\nINT 60M;\r\nEND\r\n"));

    // A path inside folders that do not exist makes saving throw PlatformError.
    rig.hooks.paths << QDir(rig.home.path()).filePath(QStringLiteral("missing/folder/P.TXT"));
    QVERIFY_THROWS_EXCEPTION(PlatformError, saveProgramToPc(rig.session));
}

QTEST_GUILESS_MAIN(ProgramTest)
#include "tst_program.moc"
