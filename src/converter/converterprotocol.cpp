/*
 * Runs every converter request that the logger relays. loggerDigit turns the device's stored LogID
 * into the one-character address. converterRequest refuses to send once sequenceInterruption
 * reports a Stop or a closed port, and stepFailureText and requestFailureText add that reason to
 * the failure message. f3DSWriteMode and f3DSReadMode keep session._3DSWriteMode in step with what
 * the converter last confirmed. ensureWriteMode reads that flag to skip the write-mode exchanges
 * when it is already set.
 */
#include "converter/converterprotocol.h"

#include "app/errorlog.h"
#include "app/session.h"
#include "link/serialport.h"
#include "registry/deviceregistry.h"
#include "registry/operationdevice.h"

namespace kvl {

namespace {
// The mode requests are answered by the converter itself at once; the read-mode request
// waits longer because it ends every saving sequence.
constexpr int ModePollMs = 100;
// At ModePollMs of 100 these counts give up after about 20 s (read mode) and about 10 s (write
// mode).
constexpr int ReadModeGiveUpAfter = 200;
constexpr int WriteModeGiveUpAfter = 100;
constexpr int SensorPollMs = 100;
// A resend after 20 polls of 100 ms is about 2 s; giving up after 50 is about 5 s.
constexpr int SensorResendAfter = 20;
constexpr int SensorGiveUpAfter = 50;

// Both mode functions show this same text, whichever of their steps failed.
const QString WriteModeError = QStringLiteral("Write mode[PW] error");
} // namespace

QString storedLogId(const Session &session, int index)
{
    // The running operation's copy of the device: the LogID it started with.
    return deviceRecord(session, index).DeviceSet.LogID;
}

QString loggerDigit(const QString &logId)
{
    // Blanks around the LogID are trimmed before parsing, so " 7 " is accepted. The parse is
    // decimal only, so "0A" fails and raises.
    bool ok = false;
    const int number = logId.trimmed().toInt(&ok);
    if (!ok || number < 0 || number > 15)
        throw PlatformError(QStringLiteral("LogID \"%1\" cannot address a 3DS converter: use a LogID from 00 to 15")
                                .arg(logId));
    // Worked example: "12" parses to 12, which prints in base 16 as "c" and is returned as "C";
    // "05" gives "5".
    return QString::number(number, 16).toUpper();
}

QString loggerDigitOf(const Session &session, int index)
{
    return loggerDigit(storedLogId(session, index));
}

QString replyValue(const QString &line)
{
    // Only the first "]" counts: "[242] 96" gives "96", and a reply "[242]  96" keeps one of its
    // two blanks.
    const qsizetype bracket = line.indexOf(u']');
    if (bracket < 0)
        return {};
    QString value = line.mid(bracket + 1);
    if (value.startsWith(u' '))
        value.remove(0, 1);
    return value;
}

Exchange converterExchange(const QString &command, const QStringList &keywords, int pollMs, int resendAfter,
                           int giveUpAfter, const QString &suffix)
{
    // Exchange::forKeywords takes giveUpAfter before resendAfter, the reverse of this function's
    // own parameter order.
    Exchange e = Exchange::forKeywords(command, keywords, giveUpAfter, resendAfter, true);
    e.pollMs = pollMs;
    e.labelPrefix = QStringLiteral("Try Connect ");
    e.labelSuffix = suffix;
    return e;
}

Exchange sensorRequest(const QString &command, const QString &keyword)
{
    return converterExchange(command, {keyword}, SensorPollMs, SensorResendAfter, SensorGiveUpAfter,
                             QString::fromUtf16(Suffix100));
}

bool portIsOpen(const Session &session)
{
    // The null test comes first, so isOpen is never called when no port object exists.
    return session.ComPort && session.ComPort->isOpen();
}

Interruption sequenceInterruption(const Session &session)
{
    // A Stop is checked first, so when the user stopped and the port also closed, the reason given
    // is "Stopped".
    if (session.delay_stop_flg)
        return Interruption::Stopped;
    if (!portIsOpen(session))
        return Interruption::LineGone;
    return Interruption::None;
}

bool converterRequest(Session &session, const Exchange &exchange)
{
    if (sequenceInterruption(session) != Interruption::None)
        return false;
    return runExchange(session, exchange);
}

QString stepFailureText(const Session &session, const QString &stepFailure, const QString &operation)
{
    QString reason;
    // With no interruption the step's own text is returned unchanged, even when it is empty. For
    // example, stepFailure "" and operation "Send 242" after the port closed give "Send 242 failed
    // (Com port NAME is closed)".
    switch (sequenceInterruption(session)) {
    case Interruption::Stopped:
        reason = QStringLiteral("Stopped");
        break;
    case Interruption::LineGone:
        reason = QStringLiteral("Com port %1 is closed").arg(session.ComPort ? session.ComPort->portName() : QString());
        break;
    case Interruption::None:
        return stepFailure;
    }
    const QString failure = stepFailure.isEmpty() ? operation + QStringLiteral(" failed") : stepFailure;
    return failure + QStringLiteral(" (") + reason + u')';
}

QString requestFailureText(const Session &session, const QString &request)
{
    return sequenceInterruption(session) == Interruption::None ? request + QStringLiteral(" (no answer)")
                                                               : stepFailureText(session, request, QString());
}

void setProgress3DS(Session &session, int value)
{
    session.progress().setProgress(QString::fromUtf16(ProgressBar3DS), value);
}

bool f3DSWriteMode(Session &session, int nIndex, bool nShowMsgFlg)
{
    // Start_flg runs before the guards, so it runs even when the function returns early.
    session.Start_flg();
    if (nIndex < 0 || !portIsOpen(session))
        return false;
    const QString digit = loggerDigitOf(session, nIndex);
    const QString suffix = QString::fromUtf16(Suffix100);

    const Exchange leave = converterExchange(QStringLiteral("#3ds_write") + digit + QStringLiteral("00 254"),
                                             {QStringLiteral("254")}, ModePollMs, -1, WriteModeGiveUpAfter, suffix);
    const bool left = runExchange(session, leave);
    // The flag is cleared once leaving write mode has been tried, whether or not it was answered.
    // After a failure here the session never claims write mode.
    session._3DSWriteMode = false;
    if (!left) {
        if (nShowMsgFlg)
            session.message(WriteModeError);
        return false;
    }

    const QString code = QString::fromUtf16(WriteEnableCode);
    // A refusal ends the wait at once; only the echoed code counts as success.
    Exchange enable = converterExchange(QStringLiteral("#3ds_write") + digit + QStringLiteral("00 255 ") + code,
                                        {code, QStringLiteral("[255] Comerr")}, ModePollMs, -1,
                                        WriteModeGiveUpAfter, suffix);
    // The refusal keyword only ends the wait early; success is judged by the echoed code alone.
    enable.resultTest = keywordTest({code}, true);
    // The line may have gone, or the user stopped, during the first step: then no code is sent.
    session.Buff.clear();
    // The call's result is ignored and success is read from Buff instead. Buff was cleared just
    // above, so an echo left over from an earlier exchange cannot count when no request is sent.
    converterRequest(session, enable);
    if (session.Buff.contains(code)) {
        session._3DSWriteMode = true;
        return true;
    }
    session._3DSWriteMode = false;
    if (nShowMsgFlg)
        session.message(WriteModeError);
    return false;
}

bool f3DSReadMode(Session &session, int nIndex, bool nShowMsgFlg)
{
    session.Start_flg();
    if (nIndex < 0)
        return false;
    bool ok = false;
    // With the port closed nothing is sent: the flag is left as it was, ok stays false, and the
    // message shown reflects the unchanged flag.
    if (portIsOpen(session)) {
        const Exchange e = converterExchange(QStringLiteral("#3ds_write") + loggerDigitOf(session, nIndex)
                                                 + QStringLiteral("00 254"),
                                             {QStringLiteral("254")}, ModePollMs, -1, ReadModeGiveUpAfter,
                                             QString::fromUtf16(Suffix100));
        ok = runExchange(session, e);
        session._3DSWriteMode = false;
        if (!ok) {
            if (nShowMsgFlg)
                session.message(WriteModeError);
            return false;
        }
    }
    if (nShowMsgFlg)
        session.message(session._3DSWriteMode ? QStringLiteral("Error - 3DS-Converter Read mode")
                                              : QStringLiteral("OK - 3DS-Converter Read mode"));
    return ok;
}

EndingMessage::~EndingMessage()
{
    // Shown while an error may be on its way to the handler: nothing may escape from here.
    try {
        m_session.message(m_text);
    } catch (...) {
    }
}

bool ensureWriteMode(Session &session, int nIndex)
{
    if (!session._3DSWriteMode)
        f3DSWriteMode(session, nIndex, false);
    // The result is the flag that f3DSWriteMode has just updated, not that function's own return
    // value.
    return session._3DSWriteMode;
}

} // namespace kvl
