#include "converter/converterparams.h"

#include "app/session.h"
#include "converter/converterprotocol.h"
#include "logger/clockcommands.h"
#include "logger/loggerbutton.h"

#include <optional>

namespace kvl {

namespace {
// Parameter, save and saveall requests: polled every 100 ms, no resend, given up after
// about 20 s (saving to the converter's memory takes a while).
constexpr int ParamPollMs = 100;
constexpr int ParamGiveUpAfter = 200;
// Automatic reading: every 300 ms, asked again after about 2 s, given up after about 5 s.
constexpr int AutoPollMs = 300;
constexpr int AutoResendAfter = 6;
constexpr int AutoGiveUpAfter = 15;
// The power switch goes through the logger to the bus supply: every 250 ms, the short
// repeat after 0.75 s, given up after about 5 s; the parameter save after it likewise.
constexpr int PowerPollMs = 250;
constexpr int PowerResendAfter = 2;
constexpr int PowerGiveUpAfter = 20;
constexpr int PowerSaveResendAfter = 6;
constexpr int PowerSaveGiveUpAfter = 20;

struct PowerTexts {
    const char16_t *word;      // the switch word of the first send
    const char16_t *done;      // what the logger's answer holds
    const char16_t *failure;
    const char16_t *complete;
};
constexpr PowerTexts PowerOnTexts{u" on", u"On", u"Power on - Failed", u"Power On & QBN-CAN Parameter save complete."};
constexpr PowerTexts PowerOffTexts{u" off", u"Off", u"Power off - Failed",
                                   u"Power Off & QBN-CAN Parameter save complete."};

bool switchPower(Session &session, int nIndex, bool show, const PowerTexts &texts)
{
    if (!portIsOpen(session))
        return false;
    const QString logId = storedLogId(session, nIndex);
    PROGRAM_COMMAND_Terminal_Mode_Close(session, nIndex);

    // A: the switch; its repeat carries the logger number alone, which a logger that
    // missed the first line answers with the bus state.
    session.Buff.clear();
    bool firstSend = true;
    const QString suffix = QString::fromUtf16(Suffix250);
    const auto label = [&](int n) { session.status(2, QStringLiteral("Try Connect ") + QString::number(n) + suffix); };
    PollWait a;
    a.send = [&] {
        if (firstSend) {
            sendCommand(session, QStringLiteral("#Power") + logId + QString::fromUtf16(texts.word));
            setProgress3DS(session, 20);
            firstSend = false;
        } else {
            sendCommand(session, QStringLiteral("#Power") + logId);
        }
    };
    a.pollMs = PowerPollMs;
    a.resendAfter = PowerResendAfter;
    a.giveUpAfter = PowerGiveUpAfter;
    a.showProgress = label;
    a.doneTest = keywordTest({QString::fromUtf16(texts.done)}, true);
    if (sequenceInterruption(session) != Interruption::None || !runPollWait(session, a).result) {
        if (show)
            session.message(stepFailureText(session, QString::fromUtf16(texts.failure), QString()));
        setProgress3DS(session, 0);
        return false;
    }
    setProgress3DS(session, 40);

    // B: the converter parameters saved.
    session.Buff.clear();
    const QString save = QStringLiteral("#configsave") + logId;
    PollWait b;
    b.send = [&] { sendCommand(session, save); };
    b.pollMs = PowerPollMs;
    b.resendAfter = PowerSaveResendAfter;
    b.giveUpAfter = PowerSaveGiveUpAfter;
    b.showProgress = [&](int n) {
        label(n);
        setProgress3DS(session, qRound(40 + 1.5 * (n - 1)));
    };
    b.doneTest = keywordTest({QStringLiteral("Save")}, true);
    // An unanswered save shows nothing of its own; a Stop or a lost line is told.
    if (sequenceInterruption(session) != Interruption::None || !runPollWait(session, b).result) {
        if (show && sequenceInterruption(session) != Interruption::None)
            session.message(stepFailureText(session, QString(), QStringLiteral("QBN-CAN Parameter save")));
        return false;
    }
    setProgress3DS(session, 100);
    const QString complete = QString::fromUtf16(texts.complete);
    session.status(3, complete);
    if (show)
        session.message(complete);
    return true;
}

} // namespace

bool btn3DSConvEditModeClick(Session &session, ConverterPanelModel &panel)
{
    LoggerButton button(session);
    if (button.refused())
        return false;
    if (session._3DSWriteMode || f3DSWriteMode(session, session.Selected_index, false))
        panel.enableSend();
    return panel.sendEnabled();
}

bool sendConverterParameter(Session &session, const ConverterPanelModel &panel, ConverterPanelModel::Field field)
{
    using F = ConverterPanelModel::Field;
    if (field == F::cbbAutoMeasure)
        return btnCANAutoMeasureApplyClick(session, panel);
    LoggerButton button(session, false);
    if (button.refused())
        return false;
    const QString reg = QString::number(ConverterPanelModel::registerOf(field));
    QString value = panel.text(field);
    if (field == F::edt233Baudrate)
        value.chop(2); // the converter keeps the rate in hundreds
    // The CAN speed and the automatic-reading interval take any refusal.
    const QString refusal = field == F::edt233Baudrate || field == F::edtAutoInterval
                                ? QStringLiteral("[") + reg + QStringLiteral("] Comerr")
                                : QStringLiteral("Comerr");
    // With the port closed nothing is sent, and an older reply left in Buff must not be
    // taken for this write's answer.
    if (!portIsOpen(session))
        return false;
    const QString digit = loggerDigitOf(session, session.Selected_index);
    const bool answered = runExchange(
        session, converterExchange(QStringLiteral("#3ds_write") + digit + QStringLiteral("00 ") + reg + u' ' + value,
                                   {reg}, ParamPollMs, -1, ParamGiveUpAfter, QString::fromUtf16(Suffix100)));
    // An unanswered write shows nothing; one that a Stop or the lost line ended says so.
    if (!answered && sequenceInterruption(session) != Interruption::None) {
        session.message(stepFailureText(session, QString(), QStringLiteral("Send ") + reg));
        return false;
    }
    if (session.Buff.contains(refusal)) {
        session.message(QStringLiteral("Write mode error"));
        return false;
    }
    if (session.Buff.contains(reg)) {
        session.message(QStringLiteral("OK"));
        return true;
    }
    return false;
}

bool AutoMeasure3DSConverter(Session &session, int nIndex, bool AutoOn, bool ShowmessageFlg)
{
    const QString command = QStringLiteral("#3ds_write") + loggerDigitOf(session, nIndex) + QStringLiteral("00 245 ")
                            + (AutoOn ? u'1' : u'0');
    const Exchange e = converterExchange(command, {QStringLiteral("245")}, AutoPollMs, AutoResendAfter,
                                         AutoGiveUpAfter, QString::fromUtf16(Suffix300));
    if (!runExchange(session, e)) {
        if (ShowmessageFlg)
            session.message(stepFailureText(session, QStringLiteral("3DS-Converter [read] Failed."),
                                            QStringLiteral("Send 245")));
        return false;
    }
    if (session.Buff.contains(u"Comerr")) {
        if (ShowmessageFlg)
            session.message(QStringLiteral("Write mode error"));
        return false;
    }
    if (ShowmessageFlg)
        session.message(QStringLiteral("OK"));
    return true;
}

bool btnCANAutoMeasureApplyClick(Session &session, const ConverterPanelModel &panel)
{
    LoggerButton button(session, false);
    if (button.refused())
        return false;
    const bool on = panel.text(ConverterPanelModel::cbbAutoMeasure) == u"ON";
    return AutoMeasure3DSConverter(session, session.Selected_index, on, true);
}

bool QBNCANPowerOn(Session &session, int nIndex, bool ShowMessageFlag)
{
    return switchPower(session, nIndex, ShowMessageFlag, PowerOnTexts);
}

bool QBNCANPowerOFF(Session &session, int nIndex, bool ShowMessageFlag)
{
    return switchPower(session, nIndex, ShowMessageFlag, PowerOffTexts);
}

bool btnQBNCANPowerClick(Session &session, bool on)
{
    LoggerButton button(session);
    if (button.refused())
        return false;
    session.RxTypeIndex = RxView::Terminal;
    setProgress3DS(session, 0);
    BusyCursorScope busy(session);
    const int index = session.Selected_index;
    if (index < 0)
        return false;
    return on ? QBNCANPowerOn(session, index, true) : QBNCANPowerOFF(session, index, true);
}

bool btn3DSSensorSaveClick(Session &session)
{
    LoggerButton button(session);
    if (button.refused())
        return false;
    std::optional<BusyCursorScope> busy(std::in_place, session);
    if (!portIsOpen(session))
        return false;
    const int index = session.Selected_index;
    const QString logId = storedLogId(session, index);
    if (!ensureWriteMode(session, index)) {
        session.message(stepFailureText(session, QStringLiteral(" Fail - Save Step"), QString()));
        return false;
    }
    const QString suffix = QString::fromUtf16(Suffix100);
    // Each step must be answered: a step that is not (or a Stop, or the lost line) ends
    // the sequence with a message that names it. Nothing further is sent, and the
    // converter, still in write mode, is left so (_3DSWriteMode stays set).
    const auto step = [&](const QString &command, const QString &keyword) {
        if (converterRequest(session, converterExchange(command, {keyword}, ParamPollMs, -1, ParamGiveUpAfter, suffix)))
            return true;
        busy.reset();
        session.message(requestFailureText(session, QStringLiteral("Fail - Save Step ") + command));
        return false;
    };
    if (!step(QStringLiteral("#3ds_saveall") + logId, QStringLiteral("saveall")))
        return false;
    session.message(QStringLiteral("Save all OK."));
    if (!step(QStringLiteral("#configsave") + logId, QStringLiteral("Save")))
        return false;
    session.status(4, QStringLiteral("QBN-CAN Parameter save complete."));
    bool readMode = true;
    if (session._3DSWriteMode)
        readMode = f3DSReadMode(session, index, true);
    busy.reset();
    session.message(QStringLiteral("All parameters are saved."));
    return readMode;
}

} // namespace kvl
