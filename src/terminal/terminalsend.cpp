/*
 * Turns the terminal page's four Send handlers into writes on the session's serial port: each
 * builds a line from the page model's fields and passes it to TerminalSendmessage, which repeats
 * it with a pause after each send. TerminalSendmessage holds an OperationGuard for the whole
 * repetition, so a second send started while one runs is refused, and it checks the session's
 * Stop_Flag before each send. Button12Click's TW and RESET keys take a separate path through the
 * clock-set and reset commands of the selected device, under their own guard and without
 * repetition.
 */
#include "terminal/terminalsend.h"

#include "app/loggercharacter.h"
#include "app/session.h"
#include "link/exchange.h"
#include "link/serialport.h"
#include "logger/clockcommands.h"
#include "registry/deviceregistry.h"
#include "registry/operationdevice.h"
#include "terminal/terminalcommands.h"
#include "terminal/terminalpagemodel.h"

namespace kvl {

namespace {

constexpr int DefaultInterval = 500; // ms after each send when the interval is no number

bool portOpen(const Session &session) { return session.ComPort && session.ComPort->isOpen(); }

// Empty when no device info is loaded or the selected index lies outside the registry's slots, so
// callers get an empty LogID instead of reading a slot that is not there.
QString selectedLogId(const Session &session)
{
    const int index = session.Selected_index;
    if (!session.DeviceInfo || index < 0 || index >= DeviceRegistry::SlotCount)
        return {};
    return deviceRecord(session, index).DeviceSet.LogID;
}

} // namespace

void TerminalSendmessage(Session &session, TerminalPageModel &page, const QString &text, bool addCR, bool addLF)
{
    if (!portOpen(session))
        return;
    // A repeated send is one operation: another started meanwhile is refused.
    const OperationGuard guard(session);
    if (guard.refused())
        return;
    // Replies arriving during the send are shown in the terminal view.
    session.RxTypeIndex = RxView::Terminal;
    page.setText(TerminalPageModel::LB_SenderCount, QStringLiteral("0"));
    session.Start_flg();
    // A count that is no number gives one send; zero or a negative count gives none, since the
    // loop then never runs.
    const int count = decimalNumber(page.text(TerminalPageModel::ED_SenderCount)).value_or(1);
    // A negative interval is clamped to 0. For example, "-20" gives no pause and "abc" gives 500
    // ms.
    const int interval = qMax(0, decimalNumber(page.text(TerminalPageModel::Ed_Interval)).value_or(DefaultInterval));
    QString lineEnd;
    if (addCR)
        lineEnd += u'\r';
    if (addLF)
        lineEnd += u'\n';
    // Stop_Flag is tested before each send, so a stop takes effect after the current pause and
    // never in the middle of a write. LB_SenderCount shows 0, 1, 2 and so on: the index of the
    // send going out.
    for (int i = 0; i < count && !session.Stop_Flag; ++i) {
        page.setText(TerminalPageModel::LB_SenderCount, QString::number(i));
        sendCommand(session, text, lineEnd);
        // The pause also follows the last send, so a count of 3 at 500 ms holds the operation for
        // about 1.5 s.
        session.delay(interval);
    }
}

void btnTMLSendClick(Session &session, TerminalPageModel &page, int row)
{
    // Rows outside 1 to 9 are ignored because sendEdit and crlfBox would map them onto other
    // controls. For example, row 10 gives edtSend1 + 9, which is ckbCRLF1.
    if (row < 1 || row > TerminalPageModel::RowCount)
        return;
    // The one box controls both CR and LF together.
    const bool crlf = page.checked(TerminalPageModel::crlfBox(row));
    TerminalSendmessage(session, page, page.text(TerminalPageModel::sendEdit(row)), crlf, crlf);
}

void Button12Click(Session &session, TerminalPageModel &page)
{
    // An empty key sends nothing, as does a closed port.
    const QString key = loggerCommandKey(page.text(TerminalPageModel::cbbVELMcommand));
    if (key.isEmpty() || !portOpen(session))
        return;
    if (key == u"TW" || key == u"RESET") {
        // Addressed to the selected device: without one there is no logger to address.
        if (session.Selected_index < 0)
            return;
        // The guard is taken here because this path does not go through TerminalSendmessage; the
        // command runs once, with no count or interval.
        const OperationGuard guard(session);
        if (guard.refused())
            return;
        session.Start_flg();
        session.RxTypeIndex = RxView::Terminal;
        if (key == u"TW")
            PROGRAM_COMMAND_TimeSetting(session, session.Selected_index, true);
        else
            PROGRAM_COMMAND_Reset(session, session.Selected_index, true);
        return;
    }
    // The remaining keys are built against the LoggerID combo and go through the repeated send
    // with CR LF.
    TerminalSendmessage(session, page, loggerCommandLine(key, page.text(TerminalPageModel::cbbTerminalLogID)), true,
                        true);
}

void Button11Click(Session &session, TerminalPageModel &page)
{
    using P = TerminalPageModel;
    // No field is checked here: all six combo texts go to channelCommand as they stand, and the
    // line always ends in CR LF.
    TerminalSendmessage(session, page,
                        channelCommand(page.text(P::cbbTerminalLogID), page.text(P::cbbChNo), page.text(P::cbbMulti),
                                       page.text(P::cbbSensorType), page.text(P::cbbWaitTime), page.text(P::cbbOption)),
                        true, true);
}

void Button13Click(Session &session, TerminalPageModel &page)
{
    using P = TerminalPageModel;
    const QString word = threeDsCommandWord(page.text(P::cbbSDCardCmd));
    const QString sensorId = page.text(P::cbbSend3DSID).trimmed();
    // A command without its sensor would address none.
    if (word.isEmpty() || sensorId.isEmpty())
        return;
    // The logger character comes from the LoggerID combo together with the selected device's
    // LogID, which is empty when no device is selected.
    const QString logger = threeDsLoggerCharacter(page.text(P::cbbTerminalLogID), selectedLogId(session));
    TerminalSendmessage(session, page, threeDsCommand(logger, sensorId, word), true, true);
}

} // namespace kvl
