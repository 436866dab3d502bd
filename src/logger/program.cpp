/*
 * Writes a program into a logger file line by line and runs a program's lines as logger commands.
 * The write sends each line as "Fputs <path> /a <line>" through an Exchange that waits for OK or
 * ERROR. Running sends only lines starting with '#' and waits for any reply, with a wait that
 * grows with the line's delay token, and it succeeds only on reaching an END or INT line. Both
 * functions move the program bar and report through a finish lambda. That lambda also runs when an
 * exception passes through, before the exception is rethrown, so the bar is set to 100 and the
 * outcome reported either way.
 */
#include "logger/program.h"

#include "app/session.h"
#include "link/exchange.h"
#include "link/receiveframing.h"

#include <QtGlobal>

namespace kvl {

namespace {

constexpr int WritePollMs = 100;
constexpr int WriteResendAfter = 20;
constexpr int WriteGiveUpAfter = 50;
// The logger closes the file before the program is confirmed.
constexpr int WriteSettleMs = 500;

// A channel line may carry a measurement delay ("3S;"): the wait for its reply grows by
// five polls per second of it, on top of a fixed allowance.
constexpr int RunPollMs = 250;
// Example: "3S;" gives a budget of 15 polls, and the wait gives up once more than 15 + 40 = 55
// polls, about 14 s at 250 ms, pass without a reply. A line with no budget gets 25, which gives
// more than 65 polls.
constexpr qint64 RunPollsPerSecond = 5;
constexpr qint64 RunDefaultPolls = 25;
constexpr qint64 RunExtraPolls = 40;
// Where a channel line's delay token is looked for: ten characters from the tenth.
constexpr int DelayFieldStart = 9;
constexpr int DelayFieldLength = 10;

const QString ProgramBar = QStringLiteral("pgbProgram");

// The wait budget after a channel line: the last delay token among the ten characters
// from the tenth on; a line without one keeps the budget of the line before.
qint64 delayPolls(const QString &line, qint64 budget)
{
    // Every word among those ten characters ending in "S;" or "S", in either case, sets the
    // budget, so the last one wins. Example: "2 3S; X" gives the words "2", "3S;" and "X", and the
    // budget becomes 15. A word whose number does not parse, such as "S" alone, sets 0, which the
    // caller turns into the default.
    const QStringList words = line.mid(DelayFieldStart, DelayFieldLength).split(u' ');
    for (const QString &word : words) {
        const QString upper = word.toUpper();
        qsizetype cut = 0;
        if (upper.endsWith(u"S;"))
            cut = 2;
        else if (upper.endsWith(u'S'))
            cut = 1;
        else
            continue;
        bool numeric = false;
        const int seconds = word.first(word.size() - cut).toInt(&numeric);
        budget = numeric ? RunPollsPerSecond * seconds : 0;
    }
    return budget;
}

} // namespace

bool PROGRAM_COMMAND_WRITE(Session &session, int /*index*/, bool showMessage, const QStringList &lines,
                           const QString &path)
{
    session.RxTypeIndex = RxView::ProgramReply;
    RxTypeMemoClear(session);
    bool outcome = true;
    session.progress().setProgress(ProgramBar, 0);

    const auto finish = [&] {
        if (outcome) {
            session.delay(WriteSettleMs);
            const QString done = QStringLiteral("PROG.TXT Input Complete");
            if (showMessage)
                session.message(done);
            session.status(3, done);
        } else {
            if (showMessage)
                session.message(QStringLiteral("Input Error"));
            session.errorStatus(QStringLiteral("PROGRAM_COMMAND_WRITE ERROR "));
        }
        session.progress().setProgress(ProgramBar, 100);
    };

    try {
        // A line that was not answered or that answered ERROR makes the result false, but the
        // remaining lines are still sent.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Once the line has gone no further line can be written.
            if (lineGone(session)) {
                outcome = false;
                break;
            }
            session.Buff.clear();
            Exchange e = Exchange::forKeywords(QStringLiteral("Fputs ") + path + QStringLiteral(" /a ") + lines[i],
                                               {QStringLiteral("OK"), QStringLiteral("ERROR")}, WriteGiveUpAfter,
                                               WriteResendAfter);
            e.pollMs = WritePollMs;
            e.labelPrefix = QStringLiteral("Time set - ");
            e.labelSuffix = QStringLiteral("[100msec]");
            const bool answered = runExchange(session, e);
            // Compared in upper case, so "error" in any case counts.
            if (!answered || session.Buff.toUpper().contains(u"ERROR"))
                outcome = false;
            // The last line reaches (n-1)/n here; finish sets the bar to 100.
            session.progress().setProgress(ProgramBar, qRound(double(i) / double(lines.size()) * 100.0));
        }
    } catch (...) {
        // A write that broke off is no complete program.
        outcome = false;
        finish();
        throw;
    }
    finish();
    return outcome;
}

bool PROGRAM_COMMAND_Run(Session &session, int /*index*/, bool showMessage, const QStringList &lines,
                         const QString & /*path*/)
{
    // Only an END or INT line makes the run succeed: a program whose lines run out before one of
    // them ends as an error.
    bool outcome = false;
    const auto finish = [&] {
        session.progress().setProgress(ProgramBar, 100);
        if (outcome) {
            session.status(4, QStringLiteral(" RUN Complete"));
            if (showMessage)
                session.message(QStringLiteral("PROGRAM_COMMAND_RUN Complete"));
        } else if (session.Stop_Flag) {
            if (showMessage)
                session.message(QStringLiteral("PROGRAM_COMMAND_RUN STOP Complete"));
        } else {
            session.errorStatus(QStringLiteral("PROGRAM_COMMAND_RUN ERROR "));
        }
    };

    session.progress().setProgress(ProgramBar, 0);
    try {
        if (!lines.isEmpty()) {
            session.RxTypeIndex = RxView::ProgramReply;
            RxTypeMemoClear(session);
            // The last two lines of a program are its interval and end lines.
            const qsizetype progressLines = lines.size() - 2;
            qint64 budget = 0;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QString &line = lines[i];
                if (session.Stop_Flag) {
                    outcome = false;
                    session.status(3, QStringLiteral("PROG STOP"));
                    session.errorStatus(QStringLiteral("PROGRAM_COMMAND_RUN STOP "));
                    session.Stop_flg();
                    break;
                }
                if (lineGone(session)) {
                    outcome = false;
                    break;
                }
                session.Buff.clear();
                // A line containing "END" or "INT" anywhere ends the run before it is sent.
                if (line.contains(u"END") || line.contains(u"INT")) {
                    outcome = true;
                    break;
                }
                if (line.startsWith(u'#')) {
                    sendCommand(session, line);
                    // The budget carries over from the line before when this line has no delay
                    // token.
                    budget = delayPolls(line, budget);
                    if (budget == 0)
                        budget = RunDefaultPolls;
                    session.Time_Out = 0;
                    for (;;) {
                        if (session.Time_Out > budget + RunExtraPolls || session.delay_stop_flg) {
                            outcome = false;
                            break;
                        }
                        session.delay(RunPollMs);
                        ++session.Time_Out;
                        session.status(2, QStringLiteral("Time set - ") + QString::number(session.Time_Out)
                                              + QStringLiteral("[200msec]"));
                        // Any reply at all ends the wait; its content is not checked.
                        if (!session.Buff.isEmpty())
                            break;
                        // Breaking out here leaves the outer loop's own lineGone check to end the
                        // run.
                        if (lineGone(session)) {
                            outcome = false;
                            break;
                        }
                    }
                    session.Buff.clear();
                }
                // Lines that are not sent still move the bar. Example: 12 lines give progressLines
                // 10, so i = 5 shows 50%. A program of two or fewer lines shows 100.
                const int percent = progressLines <= 0
                    ? 100
                    : qBound(0, qRound(double(i) / double(progressLines) * 100.0), 100);
                session.progress().setProgress(ProgramBar, percent);
            }
        }
    } catch (...) {
        outcome = false;
        finish();
        throw;
    }
    finish();
    return outcome;
}

} // namespace kvl
