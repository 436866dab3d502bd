/*
 * Sends commands to the logger over the session's port and waits for replies by polling the
 * session's buffer. runExchange turns an Exchange into a PollWait whose send and progress actions
 * call sendCommand and the session status. runPollWait then sends, counts ticks in
 * session.Time_Out, resends once, and stops on the done test, a stop flag, a closed port or the
 * give-up count.
 */
#include "link/exchange.h"

#include "app/errorlog.h"
#include "app/session.h"
#include "app/textcodec.h"
#include "link/receiveframing.h"
#include "link/serialport.h"

namespace kvl {

BuffTest keywordTest(const QStringList &keywords, bool caseSensitive)
{
    return [keywords, caseSensitive](const Session &s) {
        // Without case sensitivity the buffer is uppercased but the keywords are not, so keywords
        // must already be in upper case to match.
        const QString buff = caseSensitive ? s.Buff : s.Buff.toUpper();
        for (const QString &k : keywords)
            if (buff.contains(k))
                return true;
        return false;
    };
}

Exchange Exchange::forKeywords(const QString &command, const QStringList &keywords, int giveUpAfter,
                               int resendAfter, bool caseSensitive)
{
    Exchange e;
    e.command = command;
    e.giveUpAfter = giveUpAfter;
    e.resendAfter = resendAfter;
    e.doneTest = keywordTest(keywords, caseSensitive);
    return e;
}

void sendCommand(Session &session, const QString &command, const QString &lineEnd, bool showCommand,
                 bool txLog)
{
    if (!session.ComPort)
        throw PlatformError(QStringLiteral("No com port"));
    session.ComPort->write(AnsiCodec::instance().encode(command + lineEnd));
    if (showCommand)
        session.status(3, command);
    if (txLog)
        Comport_TXMessage(session, session.clock().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                       + QStringLiteral(": ") + command);
}

// True only when a port exists and is closed; with no port at all the line is not counted as gone.
bool lineGone(const Session &session) { return session.ComPort && !session.ComPort->isOpen(); }

PollOutcome runPollWait(Session &session, const PollWait &w)
{
    // Bound by reference, so the flag's value is read afresh on each pass.
    const bool &stop = w.stopFlag ? *w.stopFlag : session.delay_stop_flg;
    const BuffTest &result = w.resultTest ? w.resultTest : w.doneTest;

    w.send();
    session.Time_Out = 0;
    // A negative resendAfter turns off the single resend; e.g. with resendAfter 5 the command goes
    // out again once Time_Out reaches 6.
    bool resendDue = w.resendAfter >= 0;
    bool done = false;
    bool gone = false;
    for (;;) {
        // A stop ends the wait before anything more goes out, the resend included.
        if (stop)
            break;
        if (resendDue && session.Time_Out > w.resendAfter) {
            w.send();
            resendDue = false;
        }
        if (session.Time_Out > w.giveUpAfter)
            break;
        session.delay(w.pollMs);
        ++session.Time_Out;
        if (w.showProgress)
            w.showProgress(session.Time_Out);
        if (w.doneTest && w.doneTest(session)) {
            done = true;
            break;
        }
        // A reply that completed before the line went still counts (the done test above).
        if (lineGone(session)) {
            gone = true;
            break;
        }
    }
    PollOutcome outcome;
    outcome.lineGone = gone;
    outcome.result = !gone && result ? result(session) : false;
    // gaveUp is set only when the count passed giveUpAfter with no done reply and no lost line; a
    // stop before that leaves both lineGone and gaveUp false.
    outcome.gaveUp = !done && !gone && session.Time_Out > w.giveUpAfter;
    return outcome;
}

bool runExchange(Session &session, const Exchange &e)
{
    if (e.clearBefore)
        session.Buff.clear();
    PollWait w;
    w.send = [&] { sendCommand(session, e.command, e.lineEnd, e.showCommand, e.txLog); };
    w.pollMs = e.pollMs;
    w.resendAfter = e.resendAfter;
    w.giveUpAfter = e.giveUpAfter;
    w.stopFlag = e.stopFlag;
    w.showProgress = [&](int n) { session.status(2, e.labelPrefix + QString::number(n) + e.labelSuffix); };
    w.doneTest = e.doneTest;
    w.resultTest = e.resultTest;
    // Only the result test, or the done test when none is set, decides the return: a lost line
    // reads as false, while giving up still returns what that test says of the buffer.
    const bool ok = runPollWait(session, w).result;
    if (e.clearAfter)
        session.Buff.clear();
    return ok;
}

} // namespace kvl
