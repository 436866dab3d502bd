/*
 * Runs the converter protocol functions against a ConverterRig. The rig returns scripted replies
 * to exact request strings, can leave chosen requests unanswered, and records every line sent. It
 * also exposes a clock, progress values and UI hooks for messages, panel rows, status writes,
 * questions and a busy flag. The pure helpers (logger digit and reply value) are tested from
 * tables. The write-mode and read-mode sequences are checked for their result, the session's
 * _3DSWriteMode flag, the number of requests and the elapsed time. The Conv-Info read is checked
 * for panel contents, request count and progress steps, and for its failure, stop and refusal
 * paths.
 */
#include "app/errorlog.h"
#include "converter/converterpanel.h"
#include "converter/converterprotocol.h"
#include "converter/convinfo.h"
#include "converter/grouppanel.h"
#include "converter/sensorscan.h"
#include "converter/sensortable.h"
#include "converter/converterrig.h"

#include <QTest>

using namespace kvl;
using namespace kvl::test;
using namespace Qt::StringLiterals;

// Each private slot is a QtTest case; a slot ending in _data supplies the rows that the slot of
// the same name fetches.
class ConverterProtocolTest : public QObject {
    Q_OBJECT
private slots:
    void loggerDigit_data();
    void loggerDigit();
    void replyValue_data();
    void replyValue();
    void writeMode_data();
    void writeMode();
    void readMode_data();
    void readMode();
    void convInfoFillsPanel();
    void convInfoGroupItems_data();
    void convInfoGroupItems();
    void convInfoFailsPartway();
    void convInfoStopEndsAtNextPoll();
    void logIdOutOfRangeSendsNothing();
    void secondOperationRefusedWhileOneWaits();
};

void ConverterProtocolTest::loggerDigit_data()
{
    QTest::addColumn<QString>("logId");
    QTest::addColumn<QString>("digit"); // empty: no digit (error)
    // The LogID is read as decimal and mapped to one uppercase hex digit, so "10" gives "A" and
    // "15" gives "F"; "16", "-1", "1A" and empty text have no digit.
    QTest::newRow("00") << "00" << "0";
    QTest::newRow("09") << "09" << "9";
    QTest::newRow("10") << "10" << "A";
    QTest::newRow("12") << "12" << "C";
    QTest::newRow("15") << "15" << "F";
    QTest::newRow("16 beyond the range") << "16" << "";
    QTest::newRow("negative") << "-1" << "";
    QTest::newRow("not a number") << "1A" << "";
    QTest::newRow("empty") << "" << "";
}

void ConverterProtocolTest::loggerDigit()
{
    QFETCH(QString, logId);
    QFETCH(QString, digit);
    // An empty expected digit marks a row where loggerDigit must throw PlatformError instead of
    // returning.
    if (digit.isEmpty())
        QVERIFY_THROWS_EXCEPTION(PlatformError, kvl::loggerDigit(logId));
    else
        QCOMPARE(kvl::loggerDigit(logId), digit);
}

void ConverterProtocolTest::replyValue_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("value");
    // The value is the text after the bracketed register, without the separating blank: "[4] 1.5
    // x" keeps its inner blank, "[3]500" still gives "500", and a line with no bracket gives empty
    // text.
    QTest::newRow("register") << "[242] 96" << "96";
    QTest::newRow("value with blanks") << "[4] 1.5 x" << "1.5 x";
    QTest::newRow("empty value") << "[242] " << "";
    QTest::newRow("no blank") << "[3]500" << "500";
    // A refusal such as "Comerr" comes back as an ordinary value, so callers must recognise it
    // themselves.
    QTest::newRow("refusal") << "[255] Comerr" << "Comerr";
    QTest::newRow("no bracket") << "Terminal" << "";
}

void ConverterProtocolTest::replyValue()
{
    QFETCH(QString, line);
    QFETCH(QString, value);
    QCOMPARE(kvl::replyValue(line), value);
}

// The write-mode sequence against converters that answer, refuse or stay silent.
void ConverterProtocolTest::writeMode_data()
{
    QTest::addColumn<QString>("leaveReply");   // empty: silence
    QTest::addColumn<QString>("enableReply");  // empty: silence
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("requests");
    QTest::addColumn<qint64>("maxMs");         // the sequence ends within this time
    QTest::newRow("code echoed") << "[254] ok" << "[255] 241705318" << true << 2 << qint64(1000);
    // The refusal ends the wait at its first poll, not after the 10 s give-up.
    QTest::newRow("enable refused") << "[254] ok" << "[255] Comerr" << false << 2 << qint64(1000);
    // With no reply the sequence runs until it gives up, hence the 11000 ms bound.
    QTest::newRow("enable unanswered") << "[254] ok" << "" << false << 2 << qint64(11000);
    // A silent first step ends the sequence after one request, so the code request is never sent.
    QTest::newRow("leave unanswered") << "" << "[255] 241705318" << false << 1 << qint64(11000);
    // Lowercase "comerr" is not taken as a refusal, so the wait runs to the give-up time as if
    // nothing had answered.
    QTest::newRow("case matters") << "[254] ok" << "[255] comerr" << false << 2 << qint64(11000);
}

void ConverterProtocolTest::writeMode()
{
    QFETCH(QString, leaveReply);
    QFETCH(QString, enableReply);
    QFETCH(bool, result);
    QFETCH(int, requests);
    QFETCH(qint64, maxMs);
    // LogID 12 gives logger digit C, so the scripted requests start with "#3ds_writeC".
    ConverterRig rig(QStringLiteral("12"));
    if (!leaveReply.isEmpty())
        rig.reply(QStringLiteral("#3ds_writeC00 254"), leaveReply);
    if (!enableReply.isEmpty())
        rig.reply(QStringLiteral("#3ds_writeC00 255 241705318"), enableReply);
    rig.session._3DSWriteMode = !result; // the flag follows the outcome whatever it was

    QCOMPARE(f3DSWriteMode(rig.session, 0, true), result);
    QCOMPARE(rig.session._3DSWriteMode, result);
    // The request count shows where the sequence stopped, and tickMs reads the rig clock to bound
    // how long the waits lasted.
    QCOMPARE(rig.sent().size(), requests);
    QVERIFY(rig.clock.tickMs() <= maxMs);
    // Every failure, whether silence or refusal, yields the same single message; success yields
    // none.
    QCOMPARE(rig.hooks.messages, result ? QStringList() : QStringList{QStringLiteral("Write mode[PW] error")});
    // Panel row 2 must end with "[100msec]" in every row, whatever the outcome.
    QCOMPARE(rig.hooks.panels.value(2).endsWith(u"[100msec]"), true);
}

void ConverterProtocolTest::readMode_data()
{
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("flagAfter");
    QTest::addColumn<QStringList>("messages");
    // Read mode clears _3DSWriteMode both when answered and when unanswered; only a closed port
    // leaves it set.
    QTest::newRow("answered") << true << true << true << false << QStringList{QStringLiteral("OK - 3DS-Converter Read mode")};
    QTest::newRow("unanswered") << true << false << false << false << QStringList{QStringLiteral("Write mode[PW] error")};
    // Nothing could be sent: the converter may still be in write mode.
    QTest::newRow("port closed") << false << false << false << true
                                 << QStringList{QStringLiteral("Error - 3DS-Converter Read mode")};
}

void ConverterProtocolTest::readMode()
{
    QFETCH(bool, portOpen);
    QFETCH(bool, answered);
    QFETCH(bool, result);
    QFETCH(bool, flagAfter);
    QFETCH(QStringList, messages);
    ConverterRig rig;
    // The default rig's requests carry logger digit 1, hence "#3ds_write100".
    if (answered)
        rig.reply(QStringLiteral("#3ds_write100 254"), QStringLiteral("[254] read mode"));
    if (!portOpen)
        rig.port.close();
    rig.session._3DSWriteMode = true;
    QCOMPARE(f3DSReadMode(rig.session, 0, true), result);
    QCOMPARE(rig.session._3DSWriteMode, flagAfter);
    QCOMPARE(rig.hooks.messages, messages);
    // With the port closed, not a single line reaches the rig's record of sent lines.
    QCOMPARE(rig.sent().size(), portOpen ? 1 : 0);
}

namespace {
// Scripts the information registers and the group table: arrangement and mode per group
// (groups not named answer "00").
void scriptInfo(ConverterRig &rig, const QString &digit, const QMap<int, QPair<QString, QString>> &groups)
{
    // Replies are keyed by exact request text, for example "#3ds_readC00 242" for digit C.
    // Registers 242 to 246 hold the box values. Group g has its arrangement at 223+g (group 1 at
    // 224, group 16 at 239) and its mode at 207+g (group 1 at 208).
    const QString base = QStringLiteral("#3ds_read") + digit + QStringLiteral("00 ");
    rig.reply(base + QStringLiteral("242"), QStringLiteral("[242] 1152"));
    rig.reply(base + QStringLiteral("243"), QStringLiteral("[243] 500"));
    rig.reply(base + QStringLiteral("244"), QStringLiteral("[244] 250"));
    rig.reply(base + QStringLiteral("245"), QStringLiteral("[245] 1"));
    rig.reply(base + QStringLiteral("246"), QStringLiteral("[246] 1000"));
    for (int g = 1; g <= 16; ++g) {
        // A group missing from the map gets arrangement "00" and a null mode, and a null mode
        // scripts no reply, so any read of that mode register would go unanswered.
        const auto [arrangement, mode] = groups.value(g, {QStringLiteral("00"), QString()});
        rig.reply(base + QString::number(223 + g), QStringLiteral("[%1] %2").arg(223 + g).arg(arrangement));
        if (!mode.isNull())
            rig.reply(base + QString::number(207 + g), QStringLiteral("[%1] %2").arg(207 + g).arg(mode));
    }
}
} // namespace

void ConverterProtocolTest::convInfoFillsPanel()
{
    ConverterRig rig(QStringLiteral("12"));
    // Groups 1 and 12 are used, with arrangements 01 and 03; every other group answers 00.
    scriptInfo(rig, QStringLiteral("C"), {{1, {u"01"_s, u"01"_s}}, {12, {u"03"_s, u"01"_s}}});
    ConverterPanelModel panel;
    QVERIFY(btnConverterInfoClick(rig.session, panel));

    using F = ConverterPanelModel::Field;
    // Register 242 answered 1152 and the field shows 115200, so the baud value is shown multiplied
    // by 100; the last test gets 9600 from 96 in the same way.
    QCOMPARE(panel.text(F::edt233Baudrate), QStringLiteral("115200"));
    QCOMPARE(panel.text(F::edtAutoInterval), QStringLiteral("500"));
    QCOMPARE(panel.text(F::edtCANSpeed), QStringLiteral("250"));
    // Register 245 answering 1 shows as ON.
    QCOMPARE(panel.text(F::cbbAutoMeasure), QStringLiteral("ON"));
    QCOMPARE(panel.text(F::edtAutoMeasureInt), QStringLiteral("1000"));
    QCOMPARE(panel.groupItems().size(), 16);
    // Arrangement 01 shows as [H] and 03 as [T]; unused groups read "[Not Used]" with used set to
    // false.
    QCOMPARE(panel.groupItems()[0], (ConverterPanelModel::GroupItem{QStringLiteral("Group1[H] Normal Mode"), true}));
    QCOMPARE(panel.groupItems()[11],
             (ConverterPanelModel::GroupItem{QStringLiteral("Group12[T] Normal Mode"), true}));
    QCOMPARE(panel.groupItems()[15], (ConverterPanelModel::GroupItem{QStringLiteral("Group16[Not Used]"), false}));

    // Terminal mode closed first; mode registers read only for the two used groups.
    QCOMPARE(rig.sent().first(), QStringLiteral("#M12 T C"));
    // That makes 23 converter requests: five box registers, sixteen arrangement registers, and
    // mode registers for only the two used groups.
    QCOMPARE(rig.converterRequests().size(), 5 + 16 + 2);
    // Progress starts at 0, steps through to 100, and is reset to 0 at the end.
    QCOMPARE(rig.progress(), (QList<int>{0, 10, 30, 50, 70, 80, 90, 100, 0}));
    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral("3DS-Converter Information is downloaded - OK")});
    // The busy hook must be cleared once the button returns.
    QVERIFY(!rig.hooks.busy);
}

void ConverterProtocolTest::convInfoGroupItems_data()
{
    QTest::addColumn<QString>("arrangement");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("used");
    // Arrangements 01, 02 and 03 show as H, V and T, and modes 01 to 04 name Normal Mode or Mode
    // n. Any other mode text appears raw inside "Unknown Mode(...)", even "2" without its leading
    // zero.
    QTest::newRow("horizontal normal") << "01" << "01" << "Group3[H] Normal Mode" << true;
    QTest::newRow("vertical mode 2") << "02" << "02" << "Group3[V] Mode 2" << true;
    QTest::newRow("tunnel mode 3") << "03" << "03" << "Group3[T] Mode 3" << true;
    QTest::newRow("tunnel mode 4") << "03" << "04" << "Group3[T] Mode 4" << true;
    QTest::newRow("unknown mode") << "01" << "07" << "Group3[H] Unknown Mode(07)" << true;
    QTest::newRow("mode without zero") << "01" << "2" << "Group3[H] Unknown Mode(2)" << true;
    // Any arrangement other than exactly 01, 02 or 03 marks the group unused, including "1"
    // without its zero.
    QTest::newRow("arrangement 00") << "00" << "" << "Group3[Not Used]" << false;
    QTest::newRow("arrangement without zero") << "1" << "" << "Group3[Not Used]" << false;
    QTest::newRow("arrangement 04") << "04" << "" << "Group3[Not Used]" << false;
}

void ConverterProtocolTest::convInfoGroupItems()
{
    QFETCH(QString, arrangement);
    QFETCH(QString, mode);
    QFETCH(QString, item);
    QFETCH(bool, used);
    ConverterRig rig;
    // Unused rows pass a null mode, so group 3's mode register 210 (207 + 3) stays unscripted, and
    // the writeCount check shows it was never asked.
    scriptInfo(rig, QStringLiteral("1"), {{3, {arrangement, used ? mode : QString()}}});
    ConverterPanelModel panel;
    QVERIFY(Read3DS_ConvInfo(rig.session, panel, 0, false));
    QCOMPARE(panel.groupItems()[2], (ConverterPanelModel::GroupItem{item, used}));
    QCOMPARE(rig.port.writeCount("#3ds_read100 210"), used ? 1 : 0);
    // With its last argument false, a successful read reports no message.
    QVERIFY(rig.hooks.messages.isEmpty());
}

// [245] 2 leaves the box as it was; register 246 never answers: the read ends there,
// the panel keeps what was read, the group list is not touched.
void ConverterProtocolTest::convInfoFailsPartway()
{
    ConverterRig rig;
    scriptInfo(rig, QStringLiteral("1"), {});
    rig.reply(QStringLiteral("#3ds_read100 245"), QStringLiteral("[245] 2"));
    rig.silence(QStringLiteral("#3ds_read100 246"));
    ConverterPanelModel panel;
    panel.setText(ConverterPanelModel::cbbAutoMeasure, QStringLiteral("OFF"));
    panel.addGroup(QStringLiteral("Group1[H] Normal Mode"), true);
    QVERIFY(!Read3DS_ConvInfo(rig.session, panel, 0, true));
    QCOMPARE(panel.text(ConverterPanelModel::cbbAutoMeasure), QStringLiteral("OFF"));
    // Register 244 was read before the failure, so its value 250 is already in the panel.
    QCOMPARE(panel.text(ConverterPanelModel::edtCANSpeed), QStringLiteral("250"));
    QCOMPARE(panel.groupItems().size(), 1);
    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral("3DS-Converter [read] Failed.")});
    // Asked again after 8 polls, given up after 20: 21 polls of 250 ms.
    QCOMPARE(rig.port.writeCount("#3ds_read100 246"), 2);
    // The failure leaves progress at 80, the step it had reached, without the final reset to 0
    // that a success performs.
    QCOMPARE(rig.progress().last(), 80);
    QVERIFY(!rig.hooks.busy);
}

void ConverterProtocolTest::convInfoStopEndsAtNextPoll()
{
    ConverterRig rig;
    scriptInfo(rig, QStringLiteral("1"), {});
    rig.silence(QStringLiteral("#3ds_read100 242"));
    ConverterPanelModel panel;
    // The user presses Stop during the third poll of the first register.
    rig.clock.onDelay([&](int n) {
        if (n == 3)
            rig.session.Stop_flg();
    });
    QVERIFY(!Read3DS_ConvInfo(rig.session, panel, 0, true));
    // Time_Out holds the poll count reached, 3, so the wait ended at the stop instead of running
    // to its give-up.
    QCOMPARE(rig.session.Time_Out, 3);
    // Only the silent register 242 request was sent; no later register is tried after a stop.
    QCOMPARE(rig.sent().size(), 1);
    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral("3DS-Converter [read] Failed. (Stopped)")});
}

// A LogID typed by hand beyond 15 has no logger digit: the button ends through the error
// handler before anything is sent.
void ConverterProtocolTest::logIdOutOfRangeSendsNothing()
{
    // LogID 16 is one past the last digit, F.
    ConverterRig rig(QStringLiteral("16"));
    ConverterPanelModel panel;
    // guarded runs the button and catches the PlatformError from the logger digit; the error text
    // goes to panel row 4 and must quote the LogID.
    guarded(rig.session, [&] { btnConverterInfoClick(rig.session, panel); });
    QVERIFY(rig.sent().isEmpty());
    QVERIFY(rig.hooks.panels.value(4).contains(u"LogID \"16\""));
    // No operation may be left marked as running after the error.
    QVERIFY(!rig.session.operationRunning());
}

// A press on "Sensor Scan" while Conv-Info waits for a reply does nothing but say so;
// Conv-Info goes on undisturbed.
void ConverterProtocolTest::secondOperationRefusedWhileOneWaits()
{
    ConverterRig rig;
    scriptInfo(rig, QStringLiteral("1"), {});
    // The reply to register 242 is held back by 600, so the rig keeps polling and its delay
    // callback gets a chance to press the second button.
    rig.reply(QStringLiteral("#3ds_read100 242"), QStringLiteral("[242] 96"), 600);
    ConverterPanelModel panel;
    SensorTableModel table;
    GroupPanelModel group;
    bool pressed = false;
    bool scanRan = true;
    // The scan is pressed once, from inside a delay and only after at least two lines have gone
    // out, so Conv-Info is already waiting.
    rig.clock.onDelay([&](int) {
        if (pressed || rig.sent().size() < 2)
            return;
        pressed = true;
        scanRan = btn3DSSensorScanClick(rig.session, table, group);
    });
    QVERIFY(btnConverterInfoClick(rig.session, panel));
    QVERIFY(pressed);
    QVERIFY(!scanRan);
    // The refusal goes to status row 4; the scan sends no "#scan01" and asks no question.
    QVERIFY(rig.hooks.statusWrites.contains(
        qMakePair(4, QStringLiteral("Busy - another operation is running (press Stop to end it)."))));
    QCOMPARE(rig.port.writeCount("#scan01"), 0);
    QVERIFY(rig.hooks.questions.isEmpty());
    // The delayed "[242] 96" still arrives and fills the baud field with 9600, showing that
    // Conv-Info went on.
    QCOMPARE(panel.text(ConverterPanelModel::edt233Baudrate), QStringLiteral("9600"));
}

QTEST_GUILESS_MAIN(ConverterProtocolTest)
#include "tst_converterprotocol.moc"
