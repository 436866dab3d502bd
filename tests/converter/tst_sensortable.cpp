/*
 * Tests the 3DS sensor table model and the converter actions that read and write it, through
 * ConverterRig, which scripts port answers and records requests, progress, questions and messages.
 * Comma text and scan listings are split into sensor identifiers. A scan fills one row per
 * identifier from seven register reads and empties the remaining rows. Clicks tick and select
 * rows. Clear and Check Set write the ticked sensors' registers after write mode is taken,
 * stopping on silence or refusal.
 */
#include "converter/checkset.h"
#include "converter/converterrig.h"
#include "converter/grouppanel.h"
#include "converter/sensorscan.h"
#include "converter/sensortable.h"

#include <QTest>

using namespace kvl;
using namespace kvl::test;
using T = SensorTableModel;

// Turns char literals into a QStringList through UTF-8, so test data can be written as plain brace
// lists.
static QStringList sl(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

namespace {

// The converter of logger 01 answers every register read of the listed sensors with
// "[k] " + the value from `registers` (k = 1..7).
void scriptSensors(ConverterRig &rig, const QStringList &ids, const QStringList &registers)
{
    // Each sensor gets seven scripted answers, so n sensors cost 7n requests; three sensors give
    // the 21 counted in the scan test.
    for (const QString &id : ids)
        for (int k = 1; k <= 7; ++k)
            rig.reply(QStringLiteral("#3ds_read1%1 %2").arg(id).arg(k),
                      QStringLiteral("[%1] %2").arg(k).arg(registers[k - 1]));
}

// Register k answers with entry k-1. Register 1 gives group "3", register 2 gives "03", which the
// scan shows as Tunnel_H, register 3 gives length "1000", and registers 4 to 7 give the values
// that follow in the row.
const QStringList SomeRegisters{QStringLiteral("3"), QStringLiteral("03"), QStringLiteral("1000"),
                                QStringLiteral("0.5"), QStringLiteral("1.25"), QStringLiteral("0"),
                                QStringLiteral("-2")};

// A table as a scan leaves it: sensors with these identifiers in rows 1..n.
void fillTable(SensorTableModel &table, const QStringList &ids)
{
    // Sensor rows are numbered from 1, so identifier i-1 goes into row i.
    for (int i = 1; i <= ids.size(); ++i) {
        table.setCell(i, T::ColNo, QString::number(i));
        table.addCheckBox(i, T::ColCheck, false);
        table.setCell(i, T::ColIdHex, QStringLiteral("0x") + ids[i - 1]);
        table.setCell(i, T::ColGroup, QStringLiteral("2"));
        table.setCell(i, T::ColType, QStringLiteral("H"));
        table.setCell(i, T::ColLength, QStringLiteral("500"));
        // Every column from ColP1 through ColR2 is filled, which gives Check Set a value for
        // registers 4 to 7.
        for (int c = T::ColP1; c <= T::ColR2; ++c)
            table.setCell(i, c, QStringLiteral("0.1"));
    }
}

} // namespace

class SensorTableTest : public QObject {
    Q_OBJECT
private slots:
    void splitCommaText_data();
    void splitCommaText();
    void scanIdentifiers_data();
    void scanIdentifiers();
    void scanFillsRowsAndEmptiesTheRest();
    void scanKeepsUnknownTypeAndEndsOnSilence();
    void scanListingMoreThanTheTableHolds();
    void scanWithoutListing();
    void tableClicks();
    void clearWritesTickedSensors();
    void clearRefusals_data();
    void clearRefusals();
    void checkSetWrites();
    void checkSetAgainstReadMode();
    void checkSetSilentSensor();
};

void SensorTableTest::splitCommaText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");
    // A trailing comma leaves a final empty token rather than being dropped.
    QTest::newRow("trailing comma") << "01,02,1A," << sl({"01", "02", "1A", ""});
    QTest::newRow("no trailing comma") << "01,02" << sl({"01", "02"});
    // Blanks also end a token, so " 01 02 " yields two tokens.
    QTest::newRow("blanks end tokens") << " 01 02 ,\t03 ," << sl({"01", "02", "03", ""});
    QTest::newRow("empty between commas") << "01,,02" << sl({"01", "", "02"});
    // Inside quotes, spaces are kept and a doubled quote becomes one quote.
    QTest::newRow("quoted") << "\"a b\",\"x\"\"y\",c" << sl({"a b", "x\"y", "c"});
    // Empty text gives no tokens at all, not one empty token.
    QTest::newRow("empty") << "" << QStringList{};
}

void SensorTableTest::splitCommaText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    QCOMPARE(kvl::splitCommaText(text), tokens);
}

void SensorTableTest::scanIdentifiers_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("ids");
    // The "#scan01" echo and END add no identifiers, and the result is joined with commas without
    // a trailing comma.
    QTest::newRow("three sensors") << sl({"#scan01", "01,02,1A,", "END"}) << "01,02,1A";
    QTest::newRow("over two lines") << sl({"01,02,", "1A,", "END"}) << "01,02,1A";
    // Any token containing an underscore is dropped, such as 3DS_ID or CAN_OK.
    QTest::newRow("underscore tokens dropped") << sl({"3DS_ID,01,CAN_OK,02,"}) << "01,02";
    // Without a comma after the last identifier the last character is lost.
    QTest::newRow("no closing comma") << sl({"01,02"}) << "01,0";
    QTest::newRow("nothing listed") << sl({"END"}) << "";
    QTest::newRow("one token") << sl({"7,"}) << "7";
}

void SensorTableTest::scanIdentifiers()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, ids);
    QCOMPARE(scanIdentifierText(lines), ids);
}

void SensorTableTest::scanFillsRowsAndEmptiesTheRest()
{
    ConverterRig rig;
    // The listing arrives split by carriage returns and includes a 3DS_ID token, which is skipped,
    // leaving 01, 02 and 1A.
    rig.port.script("#scan01", {{"3DS_ID,01,02,\r1A,\rEND\r", 300}});
    scriptSensors(rig, sl({"01", "02", "1A"}), SomeRegisters);
    SensorTableModel table;
    GroupPanelModel group;
    group.setVisible(true);
    // Five leftover rows, a tick on row 5 and a stray cell far down at row 200 must all be gone
    // after the scan.
    fillTable(table, sl({"05", "06", "07", "08", "09"})); // an earlier scan's rows
    table.setChecked(5, T::ColCheck, true);
    table.setCell(200, T::ColGroup, QStringLiteral("stray"));

    QVERIFY(btn3DSSensorScanClick(rig.session, table, group));

    QVERIFY(!group.isVisible());
    QCOMPARE(rig.hooks.questions, QStringList{QStringLiteral("기존 센서 정보 내용을 지우겠습니까?\r\n")});
    const QList<QStringList> rows = table.sensorRows();
    QCOMPARE(rows.size(), 3);
    // Row layout as traced: No "1", an empty check cell, decimal id "1", hex "0x01", group "3"
    // from register 1, Tunnel_H from "03", then the remaining register values.
    QCOMPARE(rows[0].mid(0, 11), (sl({"1", "", "1", "0x01", "3", "Tunnel_H", "1000", "0.5", "1.25", "0", "-2"})));
    // The decimal column is computed from the hex identifier: 0x1A gives 26.
    QCOMPARE(rows[2].mid(2, 2), (sl({"26", "0x1A"})));
    for (int r = 1; r <= 3; ++r) {
        QVERIFY(table.hasCheckBox(r, T::ColCheck) && !table.isChecked(r, T::ColCheck));
        QVERIFY(table.hasCheckBox(r, T::ColTor));
    }
    // Every cell and box from row 4 to row 255 is checked, which covers both the old rows 4 and 5
    // and the stray row 200.
    for (int r = 4; r <= 255; ++r)
        for (int c = 0; c < T::ColumnCount; ++c)
            QVERIFY2(table.cell(r, c).isEmpty() && !table.hasCheckBox(r, c), qPrintable(QString::number(r)));

    // Three sensors times seven registers gives 21 reads, in order from sensor 01 register 1 to
    // sensor 1A register 7.
    QCOMPARE(rig.converterRequests().size(), 21);
    QCOMPARE(rig.converterRequests().first(), QStringLiteral("#3ds_read101 1"));
    QCOMPARE(rig.converterRequests().last(), QStringLiteral("#3ds_read11A 7"));
    // "#M01 T C" is sent before the scan command.
    QCOMPARE(rig.sent().mid(0, 2), (sl({"#M01 T C", "#scan01"})));
    // 10 after the listing; after register k of sensor i: round(90 i / 3) + 3 + k.
    const QList<int> progress = rig.progress();
    // Traced: after register 1 of sensor 1, round(90·1/3) + 3 + 1 = 30 + 4 = 34.
    QCOMPARE(progress.mid(0, 3), (QList<int>{0, 10, 34}));
    QCOMPARE(progress.last(), 100);
    QCOMPARE(rig.session.RxTypeIndex, 7);
    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral(" Sensor Scan is done.")});
    QVERIFY(!rig.hooks.busy);
}

void SensorTableTest::scanKeepsUnknownTypeAndEndsOnSilence()
{
    ConverterRig rig;
    rig.port.script("#scan01", {{"01,02,\rEND\r", 100}});
    QStringList registers = SomeRegisters;
    // Register 2 answers "07", which maps to no type, so row 1 keeps its earlier "V".
    registers[1] = QStringLiteral("07");
    scriptSensors(rig, sl({"01", "02"}), registers);
    // Sensor 02 stays silent at register 3, so the scan stops there. Row 2 keeps the group read
    // from register 1 but not a new length.
    rig.silence(QStringLiteral("#3ds_read102 3"));
    rig.hooks.answers << false; // keep the old texts
    SensorTableModel table;
    GroupPanelModel group;
    fillTable(table, sl({"01", "02", "03"}));
    table.setCell(1, T::ColType, QStringLiteral("V"));

    QVERIFY(!btn3DSSensorScanClick(rig.session, table, group));
    QCOMPARE(table.cell(1, T::ColType), QStringLiteral("V"));      // 07 is no type
    QCOMPARE(table.cell(2, T::ColLength), QStringLiteral("500"));  // not reached: old text
    QCOMPARE(table.cell(2, T::ColGroup), QStringLiteral("3"));     // read before the silence
    QCOMPARE(table.filledRowCount(), 2);
    // Even with the question declined, rows past the listed sensors are emptied, so row 3 loses
    // its number and only two rows count as filled.
    QVERIFY(table.cell(3, T::ColNo).isEmpty());
    QCOMPARE(rig.converterRequests().last(), QStringLiteral("#3ds_read102 3"));
    QCOMPARE(rig.hooks.messages, (QStringList{QStringLiteral("Fail - Sensor Scan. Sensor 0x02 register 3 (no answer)"),
                                              QStringLiteral(" Sensor Scan is done.")}));
}

// A listing that repeats identifiers past 255 entries: the table's 255 rows are filled,
// the surplus passed over.
void SensorTableTest::scanListingMoreThanTheTableHolds()
{
    ConverterRig rig;
    QStringList ids;
    // Identifiers 01 to FF are written as two-digit uppercase hex. Repeating the first 45 gives a
    // listing of 300 entries.
    for (int id = 1; id <= 255; ++id)
        ids << QStringLiteral("%1").arg(id, 2, 16, QLatin1Char('0')).toUpper();
    const QStringList listed = ids + ids.mid(0, 45);
    rig.port.script("#scan01", {{(listed.join(u',') + QStringLiteral(",\rEND\r")).toLatin1(), 100}});
    scriptSensors(rig, ids, SomeRegisters);
    SensorTableModel table;
    GroupPanelModel group;

    QVERIFY(btn3DSSensorScanClick(rig.session, table, group));
    QCOMPARE(table.filledRowCount(), 255);
    QCOMPARE(table.cell(255, T::ColIdHex), QStringLiteral("0xFF"));
    // Only the 255 table rows are read, 7 registers each; the 45 repeats are never requested.
    QCOMPARE(rig.converterRequests().size(), 255 * 7);
}

void SensorTableTest::scanWithoutListing()
{
    ConverterRig rig;
    rig.silence(QStringLiteral("#scan01"));
    rig.hooks.answers << true;
    SensorTableModel table;
    GroupPanelModel group;
    fillTable(table, sl({"01", "02"}));
    // Unanswered is no empty bus: the rows are emptied all the same, but the scan failed.
    QVERIFY(!btn3DSSensorScanClick(rig.session, table, group));
    QVERIFY(table.sensorRows().isEmpty());
    QVERIFY(!table.hasCheckBox(1, T::ColCheck));
    // The unanswered scan command is written twice, the original and one resend, and no register
    // read follows.
    QCOMPARE(rig.port.writeCount("#scan01"), 2);
    QVERIFY(rig.converterRequests().isEmpty());
    QCOMPARE(rig.hooks.messages,
             (QStringList{QStringLiteral("Fail - Sensor Scan."), QStringLiteral(" Sensor Scan is done.")}));
}

void SensorTableTest::tableClicks()
{
    SensorTableModel table;
    fillTable(table, sl({"01", "02", "03", "04", "05", "06"}));
    // This ticked box sits in row 9, below the six sensor rows, and must be left alone by the
    // header click.
    table.addCheckBox(9, T::ColCheck, true); // a box below the sensor rows

    // A click on row 0 of the check column ticks every sensor row, then the next click unticks
    // them all.
    table.checkBoxClick(T::ColCheck, 0, true);
    for (int r = 1; r <= 6; ++r)
        QVERIFY(table.isChecked(r, T::ColCheck));
    QVERIFY(!table.isChecked(9, T::ColCheck));
    table.checkBoxClick(T::ColCheck, 0, false);
    QVERIFY(table.tickedRows().isEmpty());

    // A click on any cell of a row both selects the row and ticks it.
    table.clickCell(5, 8);
    QCOMPARE(table.selectedRow(), 5);
    QCOMPARE(table.tickedRows(), QList<int>{5});
    table.clickCell(2, 0);
    QCOMPARE(table.selectedRow(), 2);
    QCOMPARE(table.tickedRows(), (QList<int>{2, 5})); // a click never unticks
    // Only a check box click unticks a row.
    table.checkBoxClick(T::ColCheck, 5, false);
    QCOMPARE(table.tickedRows(), QList<int>{2});

    // The Tor cell toggles Tor only.
    table.addCheckBox(4, T::ColTor, false);
    table.clickCell(4, T::ColTor);
    QCOMPARE(table.selectedRow(), 4);
    QVERIFY(table.isChecked(4, T::ColTor));
    QCOMPARE(table.tickedRows(), QList<int>{2});
    table.clickCell(4, T::ColTor);
    QVERIFY(!table.isChecked(4, T::ColTor));
    QCOMPARE(table.tickedRows(), QList<int>{2});
}

void SensorTableTest::clearWritesTickedSensors()
{
    ConverterRig rig;
    // Write mode is taken first by writing register 254, then writing register 255 with the code.
    // The code must be echoed back for the writes that follow.
    rig.reply(QStringLiteral("#3ds_write100 254"), QStringLiteral("[254] ok"));
    rig.reply(QStringLiteral("#3ds_write100 255 241705318"), QStringLiteral("[255] 241705318"));
    // Registers 1 and 2 are written as "0" and registers 4 to 7 as "0.0". Register 3 is never
    // written.
    for (const char *id : {"02", "04"})
        for (int k : {1, 2, 4, 5, 6, 7})
            rig.reply(QStringLiteral("#3ds_write1%1 %2 %3").arg(QLatin1String(id)).arg(k).arg(QLatin1String(k < 3 ? "0" : "0.0")),
                      QStringLiteral("[%1] 0").arg(k));
    SensorTableModel table;
    fillTable(table, sl({"01", "02", "03", "04"}));
    table.setChecked(2, T::ColCheck, true);
    table.setChecked(4, T::ColCheck, true);
    const QList<QStringList> before = table.sensorRows();

    // Clearing writes only the converter; the table's rows must stay exactly as they were.
    QVERIFY(btn3DSCheckClearClick(rig.session, table));
    QCOMPARE(rig.converterRequests(),
             (sl({"#3ds_write100 254", "#3ds_write100 255 241705318", "#3ds_write102 1 0",
                          "#3ds_write102 2 0", "#3ds_write102 4 0.0", "#3ds_write102 5 0.0", "#3ds_write102 6 0.0",
                          "#3ds_write102 7 0.0", "#3ds_write104 1 0", "#3ds_write104 2 0", "#3ds_write104 4 0.0",
                          "#3ds_write104 5 0.0", "#3ds_write104 6 0.0", "#3ds_write104 7 0.0"})));
    QCOMPARE(table.sensorRows(), before);
    // With two ticked sensors, progress moves 50 per sensor and returns to 0 at the end.
    QCOMPARE(rig.progress(), (QList<int>{0, 50, 100, 0}));
    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral("3DS-Sensor Value clear")});
    // After a successful clear the session keeps write mode, so a later write can skip 254 and
    // 255.
    QVERIFY(rig.session._3DSWriteMode);
}

void SensorTableTest::clearRefusals_data()
{
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("held");        // the session holds write mode already
    QTest::addColumn<bool>("writeMode");   // the converter takes the write-enable code
    QTest::addColumn<QString>("reply");    // the sensor's answer to its first write; empty: none
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("heldAfter");
    // With no row ticked, nothing is sent and the message points to a scan.
    QTest::newRow("nothing ticked") << false << false << true << "[1] 0"
                                    << " Sensor Qtn = 0, Click [Sensor Scan] button" << 0 << false;
    // Write mode is refused, so only the 254 and 255 writes are sent.
    QTest::newRow("write mode refused") << true << false << false << "[1] 0" << " Fail - Setting Clear." << 2 << false;
    // The two write-mode writes, the first register write and its resend make 4 requests. Write
    // mode stays held.
    QTest::newRow("write unanswered") << true << false << true << "" << "Fail - Clear" << 4 << true; // and its resend
    // Taken out of write mode behind the program's back: the first refusal ends it, and
    // the flag no longer claims write mode, so that the next clear asks for it again.
    QTest::newRow("write refused while held") << true << true << true << "[1] Comerr" << "Write mode error" << 1
                                              << false;
}

void SensorTableTest::clearRefusals()
{
    QFETCH(bool, tick);
    QFETCH(bool, held);
    QFETCH(bool, writeMode);
    QFETCH(QString, reply);
    QFETCH(QString, message);
    QFETCH(int, requests);
    QFETCH(bool, heldAfter);
    ConverterRig rig;
    // Seeds whether the session already believes it holds write mode; when it does, 254 and 255
    // are skipped and one request is sent.
    rig.session._3DSWriteMode = held;
    rig.reply(QStringLiteral("#3ds_write100 254"), QStringLiteral("[254] ok"));
    rig.reply(QStringLiteral("#3ds_write100 255 241705318"),
              writeMode ? QStringLiteral("[255] 241705318") : QStringLiteral("[255] Comerr"));
    // An empty reply column means the first register write gets no answer at all.
    if (reply.isEmpty())
        rig.silence(QStringLiteral("#3ds_write101 1 0"));
    else
        rig.reply(QStringLiteral("#3ds_write101 1 0"), reply);
    SensorTableModel table;
    fillTable(table, sl({"01"}));
    table.setChecked(1, T::ColCheck, tick);
    QVERIFY(!btn3DSCheckClearClick(rig.session, table));
    QCOMPARE(rig.hooks.messages, QStringList{message});
    QCOMPARE(rig.converterRequests().size(), requests);
    QCOMPARE(rig.session._3DSWriteMode, heldAfter);
}

void SensorTableTest::checkSetWrites()
{
    ConverterRig rig(QStringLiteral("10"));
    for (int k = 1; k <= 7; ++k)
        for (const char *id : {"01", "03"})
            rig.port.script(QStringLiteral("#3ds_writeA%1 %2").arg(QLatin1String(id)).arg(k).toLatin1(), {});
    SensorTableModel table;
    GroupPanelModel group;
    group.setVisible(true);
    fillTable(table, sl({"01", "02", "03"}));
    // A row typed Not Used with an empty group sends "0" for register 2 and an empty value for
    // register 1.
    table.setCell(1, T::ColType, QStringLiteral("Not Used"));
    table.setCell(1, T::ColGroup, QString());
    // Tunnel_V sends "4" for register 2, where type H sends "1".
    table.setCell(3, T::ColType, QStringLiteral("Tunnel_V"));
    table.setChecked(1, T::ColCheck, true);
    table.setChecked(3, T::ColCheck, true);
    // A ticked row below a row without a sensor is not sent.
    table.setCell(5, T::ColNo, QStringLiteral("5"));
    table.addCheckBox(5, T::ColCheck, true);
    table.setCell(5, T::ColIdHex, QStringLiteral("0x05"));
    // Every write answered "[k] <value>".
    QStringList expected;
    for (int r : {1, 3}) {
        for (int k = 1; k <= 7; ++k) {
            // Register k, except register 2, takes its value from column ColIdHex + k: k = 1 is
            // the group, k = 3 the length, and k = 4 to 7 the values.
            const QString value = k == 2 ? (r == 1 ? QStringLiteral("0") : QStringLiteral("4"))
                                         : table.cell(r, T::ColIdHex + k);
            const QString line = QStringLiteral("#3ds_writeA%1 %2 %3").arg(table.sensorId(r)).arg(k).arg(value);
            rig.reply(line, QStringLiteral("[%1] %2").arg(k).arg(value));
            expected << line;
        }
    }
    rig.hooks.answers << true;

    QVERIFY(btn3DSCheckSetClick(rig.session, table, group));
    QVERIFY(!group.isVisible());
    QCOMPARE(rig.hooks.questions, QStringList{QStringLiteral("Do you want to Send setting values?\r\n")});
    QCOMPARE(rig.converterRequests(), expected);
    // An empty Group cell still sends the register with a trailing blank.
    QCOMPARE(expected.first(), QStringLiteral("#3ds_writeA01 1 ")); // an empty Group cell
    // Two written sensors give progress 0, 50 and 100.
    QCOMPARE(rig.progress(), (QList<int>{0, 50, 100}));
    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral("Check Set is done")});
    QVERIFY(!rig.hooks.busy);
}

// Every register refuses: three refusals go on, the fourth (an initial value) ends.
void SensorTableTest::checkSetAgainstReadMode()
{
    ConverterRig rig;
    SensorTableModel table;
    GroupPanelModel group;
    fillTable(table, sl({"01", "02"}));
    table.checkBoxClick(T::ColCheck, 0, true);
    for (int r = 1; r <= 2; ++r)
        for (int k = 1; k <= 7; ++k)
            rig.reply(QStringLiteral("#3ds_write10%1 %2 ").arg(r).arg(k)
                          + (k == 2 ? QStringLiteral("1") : table.cell(r, T::ColIdHex + k)),
                      QStringLiteral("[%1] Comerr").arg(k));
    rig.hooks.answers << true;
    QVERIFY(!btn3DSCheckSetClick(rig.session, table, group));
    QCOMPARE(rig.hooks.messages, (sl({"Write mode error", "Write mode error", "Write mode error",
                                              "Write mode error", "Check Set is done"})));
    // The refusals at registers 1 to 3 let the write go on, and the refusal at register 4 ends it.
    // That gives four requests and four "Write mode error" messages.
    QCOMPARE(rig.converterRequests().size(), 4);
}

void SensorTableTest::checkSetSilentSensor()
{
    ConverterRig rig;
    SensorTableModel table;
    GroupPanelModel group;
    fillTable(table, sl({"01"}));
    table.setChecked(1, T::ColCheck, true);
    // Registers 1 to 3 of sensor 01 answer, and register 4 (value 0.1) stays silent. That silence
    // gives "Fail - 3DS Offset setting" and ends the write.
    rig.reply(QStringLiteral("#3ds_write101 1 2"), QStringLiteral("[1] 2"));
    rig.reply(QStringLiteral("#3ds_write101 2 1"), QStringLiteral("[2] 1"));
    rig.reply(QStringLiteral("#3ds_write101 3 500"), QStringLiteral("[3] 500"));
    rig.silence(QStringLiteral("#3ds_write101 4 0.1"));
    rig.hooks.answers << true;
    QVERIFY(!btn3DSCheckSetClick(rig.session, table, group));
    QCOMPARE(rig.hooks.messages, (sl({"Fail - 3DS Offset setting", "Check Set is done"})));

    // Answered No: nothing sent, nothing shown.
    ConverterRig declined;
    // The fresh rig has no queued answer, so the Send question is declined and the write never
    // starts.
    QVERIFY(!btn3DSCheckSetClick(declined.session, table, group));
    QVERIFY(declined.sent().isEmpty());
    QVERIFY(declined.hooks.messages.isEmpty());
}

QTEST_GUILESS_MAIN(SensorTableTest)
#include "tst_sensortable.moc"
