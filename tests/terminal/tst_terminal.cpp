// The terminal page's sends on virtual time: repetition, interval, counter, line ends,
// Stop, the closed port; the three builders' lines; TW and RESET on the selected device;
// the option kept only for a vibrating wire; and the nine rows kept in their file.

#include "terminal/terminalcommands.h"
#include "terminal/terminalpagemodel.h"
#include "terminal/terminalsend.h"
#include "terminal/terminalsendfile.h"
#include "support/testrig.h"

#include <QFile>
#include <QTest>

using namespace kvl;
using namespace kvl::test;

namespace {

using P = TerminalPageModel;
using Choices = QList<QPair<int, QString>>; // control and the text chosen in it

// Logger 01 in slot 0, selected; the port open (the terminal needs no connect).
struct TerminalRig : TestRig {
    TerminalPageModel page;
    QStringList counter; // every text LB_SenderCount showed

    TerminalRig()
    {
        registry[0].DeviceSet.LogID = QStringLiteral("01");
        session.Selected_index = 0;
        port.open();
        // Records the counter label each time the page reports that it changed, so tests can check
        // the sequence of counts shown during a repetition.
        QObject::connect(&page, &FormState::controlChanged, [this](int c) {
            if (c == P::LB_SenderCount)
                counter << page.text(P::LB_SenderCount);
        });
    }
};

} // namespace

class TerminalTest : public QObject {
    Q_OBJECT
private slots:
    void rowRepeatsAtItsInterval();
    void lineEndsAndFallbacks_data();
    void lineEndsAndFallbacks();
    void stopEndsTheRepetition();
    void closedPortSendsNothing();
    void builderLines_data();
    void builderLines();
    void resetAddressesTheSelectedDevice();
    void optionOnlyForVibratingWire();
    void rowsKeptInTheirFile();
};

// With count 3 and the default 500 ms interval, each write is followed by a wait. The waits start
// at 0, 500 and 1000 ms after 1, 2 and 3 writes, so the clock ends at 1500 ms and the last send is
// also followed by a wait.
void TerminalTest::rowRepeatsAtItsInterval()
{
    TerminalRig rig;
    rig.page.userSetText(P::edtSend1, QStringLiteral("dir"));
    rig.page.userSetText(P::ED_SenderCount, QStringLiteral("3"));
    QList<QPair<qint64, qsizetype>> writesAtWaits;
    // Each virtual delay logs the clock time at which it starts and how many writes came before
    // it.
    rig.clock.onDelay([&](int) { writesAtWaits << qMakePair(rig.clock.tickMs(), rig.port.writes().size()); });

    btnTMLSendClick(rig.session, rig.page, 1);

    QCOMPARE(rig.port.writes(), QList<QByteArray>(3, "dir\r\n"));
    QCOMPARE(writesAtWaits, (QList<QPair<qint64, qsizetype>>{{0, 1}, {500, 2}, {1000, 3}}));
    QCOMPARE(rig.clock.tickMs(), 1500);
    // The label counts up from 0 with one value per send.
    QCOMPARE(rig.counter, (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(rig.hooks.tx.size(), 3);
    QVERIFY(rig.hooks.tx.first().endsWith(QStringLiteral(": dir")));
    // Status panel 3 shows the sent text without its line end.
    QCOMPARE(rig.hooks.panels.value(3), QStringLiteral("dir"));
    // Sending switches the receive view to the terminal.
    QCOMPARE(rig.session.RxTypeIndex, RxView::Terminal);
}

void TerminalTest::lineEndsAndFallbacks_data()
{
    QTest::addColumn<bool>("crlf");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("sends");
    QTest::addColumn<qint64>("elapsed");

    // With CRLF unticked the row goes out as typed, and the single send is still followed by a 500
    // ms wait.
    QTest::newRow("CRLF not ticked: no terminator") << false << "1" << "500" << QByteArray("dir") << 1 << qint64(500);
    // A count and an interval that are not numbers fall back to one send and 500 ms.
    QTest::newRow("count and interval no numbers: once, 500 ms") << true << "x" << "soon" << QByteArray("dir\r\n") << 1
                                                                 << qint64(500);
    QTest::newRow("count 2, interval 100") << true << "2" << "100" << QByteArray("dir\r\n") << 2 << qint64(200);
    // A count of 0 writes nothing and never waits, so the clock stays at 0.
    QTest::newRow("count 0 sends nothing") << true << "0" << "100" << QByteArray() << 0 << qint64(0);
}

void TerminalTest::lineEndsAndFallbacks()
{
    QFETCH(bool, crlf);
    QFETCH(QString, count);
    QFETCH(QString, interval);
    QFETCH(QByteArray, sent);
    QFETCH(int, sends);
    QFETCH(qint64, elapsed);

    TerminalRig rig;
    rig.page.userSetText(P::sendEdit(9), QStringLiteral("dir"));
    rig.page.userSetChecked(P::crlfBox(9), crlf);
    rig.page.userSetText(P::ED_SenderCount, count);
    rig.page.userSetText(P::Ed_Interval, interval);
    btnTMLSendClick(rig.session, rig.page, 9);
    // The list holds `sends` copies of the expected line, which is empty for a count of 0.
    QCOMPARE(rig.port.writes(), QList<QByteArray>(sends, sent));
    QCOMPARE(rig.clock.tickMs(), elapsed);
}

void TerminalTest::stopEndsTheRepetition()
{
    TerminalRig rig;
    rig.session.Stop_flg(); // a Stop before the press is cleared by it
    rig.page.userSetText(P::edtSend1, QStringLiteral("dir"));
    rig.page.userSetText(P::ED_SenderCount, QStringLiteral("10"));
    // Stop is raised during the wait after the second write, and no third write follows, so the
    // flag is checked between the wait and the next send.
    rig.clock.onDelay([&](int) {
        if (rig.port.writes().size() == 2)
            rig.session.Stop_flg();
    });
    btnTMLSendClick(rig.session, rig.page, 1);
    QCOMPARE(rig.port.writes().size(), 2);
}

void TerminalTest::closedPortSendsNothing()
{
    TerminalRig rig;
    // With the port closed, none of the row send, logger command or channel command writes
    // anything, shows a message or touches the counter.
    rig.port.close();
    rig.page.userSetText(P::edtSend1, QStringLiteral("dir"));
    rig.page.userSetText(P::cbbVELMcommand, QStringLiteral("RESET:"));
    btnTMLSendClick(rig.session, rig.page, 1);
    Button12Click(rig.session, rig.page);
    Button11Click(rig.session, rig.page);
    QVERIFY(rig.port.writes().isEmpty());
    QVERIFY(rig.hooks.messages.isEmpty());
    QVERIFY(rig.counter.isEmpty());
}

void TerminalTest::builderLines_data()
{
    QTest::addColumn<QString>("builder"); // "logger", "channel" or "3ds"
    QTest::addColumn<Choices>("choices");
    QTest::addColumn<QByteArray>("sent"); // empty: nothing sent

    using C = Choices;
    // The logger builder takes the word before the colon and the page's LoggerID, which is 00 when
    // none is chosen: TR gives "#T00 R;".
    QTest::newRow("TR") << "logger" << C{{P::cbbVELMcommand, QStringLiteral("TR:   Time read")}}
                        << QByteArray("#T00 R;\r\n");
    QTest::newRow("MO for logger 03")
        << "logger" << C{{P::cbbTerminalLogID, QStringLiteral("03")}, {P::cbbVELMcommand, QStringLiteral("MO:  Terminal open")}}
        << QByteArray("#M03 T O;\r\n");
    QTest::newRow("MC") << "logger" << C{{P::cbbVELMcommand, QStringLiteral("MC:  Terminal close")}}
                        << QByteArray("#M00 T C;\r\n");
    // Text that matches no listed command, such as XY, sends only CR LF.
    QTest::newRow("a typed key sends only the line end") << "logger" << C{{P::cbbVELMcommand, QStringLiteral("XY")}}
                                                         << QByteArray("\r\n");
    QTest::newRow("no logger command: nothing") << "logger" << C{} << QByteArray();

    // With nothing chosen, the line uses address 001, then D, MV and 3S, and ends with a space
    // where the empty option goes.
    QTest::newRow("channel defaults") << "channel" << C{} << QByteArray("#R001 D MV 3S \r\n");
    // The expected addresses follow LoggerID × 10 + channel in three digits: 01 and 7 give 017, 01
    // and 10 give 020, and 15 and 10 give 160.
    QTest::newRow("channel 7 of logger 01")
        << "channel" << C{{P::cbbTerminalLogID, QStringLiteral("01")}, {P::cbbChNo, QStringLiteral("7")}}
        << QByteArray("#R017 D MV 3S \r\n");
    // For a vibrating wire sensor the option text follows the wait time.
    QTest::newRow("channel 10 of logger 01 is 020, VW with option")
        << "channel"
        << C{{P::cbbTerminalLogID, QStringLiteral("01")}, {P::cbbChNo, QStringLiteral("10")},
             {P::cbbMulti, QStringLiteral("*")}, {P::cbbSensorType, QStringLiteral("VW : Vibrating wire Sensor")},
             {P::cbbWaitTime, QStringLiteral("5S;")}, {P::cbbOption, QStringLiteral("Z2.0 S2.0")}}
        << QByteArray("#R020 * VW 5S; Z2.0 S2.0\r\n");
    QTest::newRow("channel 10 of logger 15")
        << "channel" << C{{P::cbbTerminalLogID, QStringLiteral("15")}, {P::cbbChNo, QStringLiteral("10")}}
        << QByteArray("#R160 D MV 3S \r\n");

    // The command word is the text before the tab; the description after it is dropped.
    const QString pa = QStringLiteral("3ds_pa:\tPitch Angle");
    // The 3DS line is "#C1", then the sensor ID, the command word and " 0S;".
    QTest::newRow("3DS on the selected device's logger 1")
        << "3ds" << C{{P::cbbSend3DSID, QStringLiteral("01")}, {P::cbbSDCardCmd, pa}}
        << QByteArray("#C101 3ds_pa 0S;\r\n");
    // Without a tab, the word ends at the colon.
    QTest::newRow("3DS word without a tab")
        << "3ds"
        << C{{P::cbbSend3DSID, QStringLiteral("A3")}, {P::cbbSDCardCmd, QStringLiteral("3ds_rld:Roll displacement(End Fix)")}}
        << QByteArray("#C1A3 3ds_rld 0S;\r\n");
    // The 3DS line uses the sensor ID chosen on the page and ignores the page's LoggerID.
    QTest::newRow("3DS: the page's LoggerID 12 does not override the device")
        << "3ds" << C{{P::cbbTerminalLogID, QStringLiteral("12")}, {P::cbbSend3DSID, QStringLiteral("02")}, {P::cbbSDCardCmd, pa}}
        << QByteArray("#C102 3ds_pa 0S;\r\n");
    QTest::newRow("3DS without a command: nothing") << "3ds" << C{{P::cbbSend3DSID, QStringLiteral("01")}} << QByteArray();
    // Both a command and a sensor ID are needed, or nothing is sent.
    QTest::newRow("3DS without a sensor: nothing") << "3ds" << C{{P::cbbSDCardCmd, pa}} << QByteArray();
}

void TerminalTest::builderLines()
{
    QFETCH(QString, builder);
    QFETCH(Choices, choices);
    QFETCH(QByteArray, sent);

    TerminalRig rig;
    for (const auto &[control, text] : choices)
        rig.page.userSetText(P::Control(control), text);
    if (builder == u"logger")
        Button12Click(rig.session, rig.page);
    else if (builder == u"channel")
        Button11Click(rig.session, rig.page);
    else
        Button13Click(rig.session, rig.page);
    // An empty expectation means no write at all, not one empty write.
    QCOMPARE(rig.port.writes(), sent.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{sent});
}

void TerminalTest::resetAddressesTheSelectedDevice()
{
    TerminalRig rig;
    rig.port.script("#RESET01", {{"RESET SET\r\n", 100}});
    // LoggerID 07 is chosen on the page, but the RESET line is addressed to 01, the selected
    // device.
    rig.page.userSetText(P::cbbTerminalLogID, QStringLiteral("07"));
    rig.page.userSetText(P::cbbVELMcommand, QStringLiteral("RESET:"));
    Button12Click(rig.session, rig.page);
    QCOMPARE(rig.port.sentLines(), QList<QByteArray>{"#RESET01"});
    // The logger's "RESET SET" reply produces the "RESET OK" message and is shown on the terminal
    // view.
    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral("RESET OK")});
    QCOMPARE(rig.hooks.views.value(RxView::Terminal), QStringList{QStringLiteral("RESET SET")});

    // Without a selected device there is no logger to address.
    rig.session.Selected_index = -1;
    rig.page.userSetText(P::cbbVELMcommand, QStringLiteral("TW:  Timer write"));
    Button12Click(rig.session, rig.page);
    // Only the earlier RESET line has been sent; TW adds nothing.
    QCOMPARE(rig.port.sentLines().size(), 1);
}

void TerminalTest::optionOnlyForVibratingWire()
{
    TerminalPageModel page;
    page.userSetText(P::cbbSensorType, QStringLiteral("VW : Vibrating wire Sensor"));
    page.userSetText(P::cbbOption, QStringLiteral("A"));
    // Choosing VW again while VW is already chosen keeps the option.
    page.userSetText(P::cbbSensorType, QStringLiteral("VW : Vibrating wire Sensor"));
    QCOMPARE(page.text(P::cbbOption), QStringLiteral("A"));
    // Switching to another sensor type clears the option.
    page.userSetText(P::cbbSensorType, QStringLiteral("MV : Diffential Voltage(-2~2Vdc)"));
    QCOMPARE(page.text(P::cbbOption), QString());
}

void TerminalTest::rowsKeptInTheirFile()
{
    TestRig rig;
    TerminalPageModel page;
    OpenTerminal(rig.session, page); // no file yet: rows stay empty
    QCOMPARE(page.sendLines(), QStringList(9, QString()));

    page.userSetText(P::edtSend1, QStringLiteral("dir"));
    page.userSetText(P::sendEdit(3), QStringLiteral("#T01 R"));
    page.userSetText(P::edtSend9, QStringLiteral("Fputs \\PROG.TXT /a END"));
    SaveTerminal(rig.session, page);
    QFile file(terminalSendFilePath(rig.session));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each of the nine rows is followed by CR LF, and empty rows become bare CR LF, so the file
    // holds nine line ends.
    QCOMPARE(file.readAll(), QByteArray("dir\r\n\r\n#T01 R\r\n\r\n\r\n\r\n\r\n\r\nFputs \\PROG.TXT /a END\r\n"));
    file.close();

    TerminalPageModel next;
    OpenTerminal(rig.session, next);
    QCOMPARE(next.sendLines(), page.sendLines());

    // A shorter file leaves the rows after it empty.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The last line has no CR LF and is still read as the row "b".
    file.write("a\r\nb");
    file.close();
    OpenTerminal(rig.session, next);
    // Two rows come from the file and the remaining seven stay empty, nine in all.
    QCOMPARE(next.sendLines(), QStringList({QStringLiteral("a"), QStringLiteral("b")}) + QStringList(7, QString()));
}

// The tests run without a GUI application; the page models need only the core event loop.
QTEST_GUILESS_MAIN(TerminalTest)
#include "tst_terminal.moc"
