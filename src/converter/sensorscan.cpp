/*
 * Reads the sensor list from the logger and each listed sensor's setting registers into the sensor
 * table, and clears the setting registers of ticked rows. QBNSensorSCAN sends "#scan" and turns
 * the converter view's lines into a comma list through scanIdentifierText and splitCommaText.
 * btn3DSSensorScanClick fills one row per identifier and reads registers 1-7, using a logger digit
 * taken before any request. fSettingClear, reached from btn3DSCheckClearClick, asks for write mode
 * and writes zeros to each ticked sensor. It stops at the first unanswered or refused write.
 */
#include "converter/sensorscan.h"

#include "app/hex.h"
#include "app/session.h"
#include "converter/converterprotocol.h"
#include "converter/grouppanel.h"
#include "converter/sensortable.h"
#include "logger/clockcommands.h"
#include "logger/loggerbutton.h"

#include <optional>

namespace kvl {

namespace {
// The listing comes from the logger itself, which asks the whole bus: polled every
// 200 ms (the suffix still says 100 ms), asked again after about 4 s.
constexpr int ScanPollMs = 200;
// Counted in polls of ScanPollMs: a resend after 20 polls comes after about 4 s, and giving up
// after 50 after about 10 s.
constexpr int ScanResendAfter = 20;
constexpr int ScanGiveUpAfter = 50;
// Registers 1 to 7 are read for each scanned sensor.
constexpr int SettingRegisters = 7;

bool endsToken(QChar c)
{
    // A space or any character below it, such as tab, CR or LF, ends an unquoted token.
    return c.unicode() <= u' ';
}
} // namespace

// The text a, "b""c" ,,d, gives a, b"c, an empty token, d and a final empty token; an unclosed
// quote takes the rest of the text.
QStringList splitCommaText(const QString &text)
{
    QStringList tokens;
    const qsizetype n = text.size();
    qsizetype p = 0;
    const auto skipBlanks = [&] {
        while (p < n && endsToken(text[p]))
            ++p;
    };
    skipBlanks();
    while (p < n) {
        QString token;
        if (text[p] == u'"') {
            ++p;
            while (p < n) {
                if (text[p] == u'"') {
                    if (p + 1 < n && text[p + 1] == u'"') {
                        token += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                token += text[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && !endsToken(text[p]) && text[p] != u',')
                ++p;
            token = text.mid(start, p - start);
        }
        tokens << token;
        skipBlanks();
        if (p < n && text[p] == u',') {
            // Only a comma that is the very last character adds the empty token here. In "a, " the
            // blanks after the comma run to the end, so only "a" comes out.
            if (p + 1 == n)
                tokens << QString();
            ++p;
            skipBlanks();
        }
    }
    return tokens;
}

QString scanIdentifierText(const QStringList &scanLines)
{
    QString joined;
    // Lines are joined with nothing between them, so "01,02," and "03," make "01,02,03,"; a line
    // without a comma is left out.
    for (const QString &line : scanLines)
        if (line.contains(u','))
            joined += line;
    QString result;
    for (const QString &token : splitCommaText(joined))
        if (!token.contains(u'_'))
            result += token + u',';
    // Tokens 01, 02, 03 and the empty one after the last comma build "01,02,03,,", and chopping
    // two characters leaves "01,02,03". A listing of just "," builds ",," and returns empty.
    if (result.size() <= 2)
        return {};
    result.chop(2);
    return result;
}

QString QBNSensorSCAN(Session &session, int nIndex, bool, bool nShowMsgFlg, bool *answered)
{
    if (answered)
        *answered = false;
    if (!portIsOpen(session))
        return {};
    const QString logId = storedLogId(session, nIndex);
    // When closing terminal mode reports true, the converter view is emptied before the scan
    // request.
    if (PROGRAM_COMMAND_Terminal_Mode_Close(session, nIndex))
        session.Views.clearView(RxView::Converter);
    // The listing is read back from the converter view's lines, so the replies are routed there
    // first.
    session.RxTypeIndex = RxView::Converter;
    const Exchange e = converterExchange(QStringLiteral("#scan") + logId, {QStringLiteral("END")}, ScanPollMs,
                                         ScanResendAfter, ScanGiveUpAfter, QString::fromUtf16(Suffix100));
    if (!converterRequest(session, e)) {
        if (nShowMsgFlg)
            session.message(stepFailureText(session, QStringLiteral("Fail - Sensor Scan."), QStringLiteral("Sensor Scan")));
        return {};
    }
    // Set only once the request succeeded, so an empty listing still counts as answered.
    if (answered)
        *answered = true;
    return scanIdentifierText(session.Views.lines(RxView::Converter));
}

bool btn3DSSensorScanClick(Session &session, SensorTableModel &table, GroupPanelModel &group)
{
    using T = SensorTableModel;
    LoggerButton button(session);
    if (button.refused())
        return false;
    // The group panel is hidden before anything else, even when no device is selected.
    group.setVisible(false);
    const int index = session.Selected_index;
    if (index < 0)
        return false;
    // Agreeing empties every row, boxes included. Declining keeps the rows, but rows past the new
    // listing are still emptied at the end.
    if (session.question(QStringLiteral("기존 센서 정보 내용을 지우겠습니까?\r\n"))) {
        for (int r = 1; r <= T::SensorRows; ++r)
            table.clearRow(r, true);
    }
    session.Start_flg();
    // Held in an optional so the busy cursor can end before the closing messages are shown.
    std::optional<BusyCursorScope> busy(std::in_place, session);
    setProgress3DS(session, 0);

    QStringList ids;
    bool complete = true;
    QString failure; // what ended the scan early, shown before its closing message
    const QString operation = QStringLiteral("Sensor Scan");
    if (portIsOpen(session)) {
        const QString digit = loggerDigitOf(session, index); // before anything is sent
        bool answered = false;
        // A failed or empty listing gives an empty list, so no row is filled.
        ids = splitCommaText(QBNSensorSCAN(session, index, false, false, &answered));
        // An unanswered listing is no empty bus: the rows are emptied all the same, but
        // the scan has failed.
        if (!answered) {
            complete = false;
            failure = stepFailureText(session, QStringLiteral("Fail - Sensor Scan."), operation);
        }
        // The table has a row for each of the 255 possible identifiers and no more.
        if (ids.size() > T::SensorRows)
            ids.resize(T::SensorRows);
        setProgress3DS(session, 10);
        const int n = int(ids.size());
        // The loop stops at the first failed register read; rows written up to then stay,
        // including a partly filled row.
        for (int i = 1; i <= n && complete; ++i) {
            const QString &id = ids[i - 1];
            table.setCell(i, T::ColNo, QString::number(i));
            table.addCheckBox(i, T::ColCheck, false);
            table.addCheckBox(i, T::ColTor, false);
            table.setCell(i, T::ColIdDec, QString::number(Hex(id)));
            table.setCell(i, T::ColIdHex, QStringLiteral("0x") + id);
            session.RxTypeIndex = RxView::Converter;
            for (int k = 1; k <= SettingRegisters; ++k) {
                const QString reg = QString::number(k);
                const Exchange e = sensorRequest(QStringLiteral("#3ds_read") + digit + id + u' ' + reg,
                                                 QStringLiteral("[") + reg + u']');
                if (!converterRequest(session, e)) {
                    complete = false;
                    failure = requestFailureText(
                        session, QStringLiteral("Fail - Sensor Scan. Sensor 0x%1 register %2").arg(id, reg));
                    break;
                }
                const QString value = replyValue(session.Buff);
                // Register 2 is shown as type text, so "03" becomes "Tunnel_H", and a value
                // outside "00"-"04" leaves the Type cell as it was. Every other register goes k
                // columns after ColIdHex.
                if (k == 2) {
                    if (const auto type = T::typeTextForReading(value))
                        table.setCell(i, T::ColType, *type);
                } else {
                    table.setCell(i, T::ColIdHex + k, value);
                }
                // With four sensors, sensor 2 at register 7 shows 45 + 3 + 7 = 55, and the last
                // register of the last sensor reaches 100.
                setProgress3DS(session, qRound(90.0 * i / n) + 3 + k);
            }
        }
    }
    // Rows after the listed ones are emptied on every path, also when the port was closed or the
    // listing failed.
    for (int r = int(ids.size()) + 1; r <= T::SensorRows; ++r)
        table.clearRow(r, true);
    busy.reset();
    if (!failure.isEmpty())
        session.message(failure);
    session.message(QStringLiteral(" Sensor Scan is done."));
    // The port is checked again here, so a port closed before or during the scan gives false even
    // with complete still true.
    return complete && portIsOpen(session);
}

bool fSettingClear(Session &session, const SensorTableModel &table, int nIndex, int nQtn, const QString &)
{
    using T = SensorTableModel;
    if (nIndex < 0)
        return false;
    // Only a count of zero stops here; the rows to clear are taken from the table, not from the
    // count.
    if (nQtn == 0) {
        session.message(QStringLiteral(" Sensor Qtn = 0, Click [Sensor Scan] button"));
        return false;
    }
    const QString digit = loggerDigitOf(session, nIndex);
    setProgress3DS(session, 0);
    if (!ensureWriteMode(session, nIndex)) {
        session.message(stepFailureText(session, QStringLiteral(" Fail - Setting Clear."), QStringLiteral("Setting Clear")));
        return false;
    }
    struct Write {
        int reg;
        const char16_t *value;
    };
    // Register 3 is not written and keeps its value.
    static constexpr Write Writes[] = {{1, u"0"}, {2, u"0"}, {4, u"0.0"}, {5, u"0.0"}, {6, u"0.0"}, {7, u"0.0"}};
    int done = 0;
    // Every row up to SensorRows is looked at, not only the leading filled ones; a row needs a No
    // and a ticked selection box.
    for (int r = 1; r <= T::SensorRows; ++r) {
        if (table.cell(r, T::ColNo).isEmpty() || !table.isChecked(r, T::ColCheck))
            continue;
        const QString id = table.sensorId(r);
        for (const Write &w : Writes) {
            const QString reg = QString::number(w.reg);
            // A refusal ("[k] Comerr") holds the done text too: answered, but not taken.
            const Exchange e = sensorRequest(QStringLiteral("#3ds_write") + digit + id + u' ' + reg + u' '
                                                 + QString::fromUtf16(w.value),
                                             QStringLiteral("[") + reg + u']');
            if (!converterRequest(session, e)) {
                session.message(stepFailureText(session, QStringLiteral("Fail - Clear"), QStringLiteral("Setting Clear")));
                return false;
            }
            if (session.Buff.contains(QStringLiteral("[") + reg + QStringLiteral("] Comerr"))) {
                session._3DSWriteMode = false;
                session.message(QStringLiteral("Write mode error"));
                return false;
            }
        }
        // With nQtn 3 the second cleared row shows 67, and qMin holds the bar at 100 when more
        // rows are cleared than were counted.
        ++done;
        // Rows ticked beyond a row without a sensor are cleared too but were not counted.
        setProgress3DS(session, qMin(100, qRound(100.0 * done / nQtn)));
    }
    session.message(QStringLiteral("3DS-Sensor Value clear"));
    // The bar goes back to 0 after the closing message.
    setProgress3DS(session, 0);
    return true;
}

bool btn3DSCheckClearClick(Session &session, const SensorTableModel &table)
{
    LoggerButton button(session);
    if (button.refused())
        return false;
    QStringList ids;
    // tickedRows stops at the first row without a No, so only ticked rows in the leading run of
    // numbered rows are counted here.
    for (int r : table.tickedRows())
        ids << table.sensorId(r);
    return fSettingClear(session, table, session.Selected_index, int(ids.size()), ids.join(u','));
}

} // namespace kvl
