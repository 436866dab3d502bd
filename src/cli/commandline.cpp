/*
 * Turns the console's argument list into a CommandLine. Options set the program folder, the
 * console settings or the help and version flags, and each --device or --index is recorded
 * together with the position of the operation that follows it. Each operation name found in the
 * table takes its fixed arguments, then any extra ones, then passes its own check. The first
 * problem stops parsing and is returned as the result's error text, together with what was parsed
 * before it. helpText builds the usage screen from the option list below and from the same
 * operation table, so an operation added to the table also appears in the help.
 */
#include "cli/commandline.h"

namespace kvl::cli {

namespace {

// One row of the help's option list. Both strings are UTF-16 literals, read with
// QString::fromUtf16.
struct OptionHelp {
    const char16_t *name;
    const char16_t *text;
};

// Only helpText reads this list. parseCommandLine recognises options by its own comparisons, so an
// option added here must also be handled there.
constexpr OptionHelp OptionsHelp[] = {
    {u"--home DIR", u"the program folder (Setting.dat, LogFile.Log, ComPorts.ini, ...)"},
    {u"--device NAME", u"click the first device of the tree with this name"},
    {u"--index N", u"click the device in slot N"},
    {u"--yes", u"answer Yes to every question (otherwise every question is answered No)"},
    {u"--status", u"also print every write to a status panel"},
    {u"--rx", u"also print every received line"},
    {u"--help", u"show this help"},
    {u"--version", u"show the version"},
};

// Splits "--home=DIR" into the option and its value.
bool splitInlineValue(QString &option, QString &value)
{
    // Only the first '=' splits the token, so "--home=a=b" gives the value "a=b". A bare "--home="
    // still counts as an inline value.
    const qsizetype eq = option.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    value = option.mid(eq + 1);
    option.truncate(eq);
    return true;
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments, const OperationTable &table)
{
    CommandLine cl;
    auto fail = [&cl](const QString &error) {
        cl.error = error;
        return cl;
    };

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString token = arguments.at(i);

        // A token that starts with "--" at this point is an option. An operation's fixed arguments
        // are taken before the loop reaches them, so those arguments may start with "--".
        if (token.startsWith(u"--")) {
            QString value;
            const bool inlineValue = splitInlineValue(token, value);
            // Only these three options take a value, given either inline ("--device=X") or as the
            // next token ("--device X"). "--yes=1" is refused.
            const bool takesValue = token == u"--home" || token == u"--device" || token == u"--index";
            if (inlineValue && !takesValue)
                return fail(QStringLiteral("option %1 takes no value").arg(token));
            if (takesValue && !inlineValue) {
                // A value option given as the last token has nothing left to take.
                if (i + 1 >= arguments.size())
                    return fail(QStringLiteral("option %1 needs a value").arg(token));
                value = arguments.at(++i);
            }

            if (token == u"--home") {
                cl.home = value;
            } else if (token == u"--device") {
                Selection s;
                s.name = value;
                // beforeOperation is the number of operations parsed so far. In "--device A op1
                // --device B op2" the first selection gets 0 and the second gets 1, so each click
                // comes before the operation that follows it.
                s.beforeOperation = int(cl.invocations.size());
                cl.selections.append(s);
            } else if (token == u"--index") {
                bool ok = false;
                // A value that toInt cannot read, such as "3a", ends parsing with an error.
                const int slot = value.toInt(&ok);
                if (!ok)
                    return fail(QStringLiteral("--index needs a slot number, not \"%1\"").arg(value));
                Selection s;
                s.bySlot = true;
                s.slot = slot;
                s.beforeOperation = int(cl.invocations.size());
                cl.selections.append(s);
            } else if (token == u"--yes") {
                cl.console.answerYes = true;
            } else if (token == u"--status") {
                cl.console.showStatus = true;
            } else if (token == u"--rx") {
                cl.console.showRx = true;
            } else if (token == u"--help") {
                cl.help = true;
            } else if (token == u"--version") {
                cl.version = true;
            } else {
                return fail(QStringLiteral("unknown option %1").arg(token));
            }
            continue;
        }

        // Any other token must name an operation. A stray token beyond an operation's arguments
        // lands here and is reported as an unknown operation, unless that operation takes extra
        // arguments.
        const Operation *operation = table.find(token);
        if (!operation)
            return fail(QStringLiteral("unknown operation \"%1\"").arg(token));
        const int count = operation->argumentCount();
        // With count fixed arguments, the last one sits at i + count and must lie inside the list.
        // For example, a two-argument operation at index 3 of a five-token list needs index 5, so
        // it fails.
        if (i + count >= arguments.size())
            return fail(QStringLiteral("operation %1 needs %2")
                            .arg(operation->name, operation->arguments.join(QLatin1Char(' '))));
        Invocation invocation{operation, arguments.mid(i + 1, count)};
        i += count;
        // An operation with moreArguments also takes each following token up to the next option or
        // operation name. "history 1 out.png 3 4 --device X" thus gives the sensors 3 and 4. A
        // token equal to an operation name ends the list.
        while (!operation->moreArguments.isEmpty() && i + 1 < arguments.size()
               && !arguments.at(i + 1).startsWith(u"--") && !table.find(arguments.at(i + 1)))
            invocation.arguments << arguments.at(++i);
        // The check sees the fixed and the extra arguments together. A non-empty answer becomes
        // the error, prefixed with the operation's name.
        if (operation->check) {
            const QString problem = operation->check(invocation.arguments);
            if (!problem.isEmpty())
                return fail(QStringLiteral("%1: %2").arg(operation->name, problem));
        }
        cl.invocations.append(invocation);
    }

    // --help or --version alone makes a complete command line. Otherwise at least one operation is
    // required.
    if (cl.invocations.isEmpty() && !cl.help && !cl.version)
        return fail(QStringLiteral("no operation given"));
    return cl;
}

QString helpText(const OperationTable &table)
{
    QStringList rows;
    rows << QStringLiteral("Usage: kvl520cli [OPTIONS] OPERATION [ARG...] [OPERATION [ARG...]]...")
         << QString()
         << QStringLiteral("Runs the operations in the order given on one session, as a user pressing")
         << QStringLiteral("the buttons one after the other. A link still up at the end is disconnected.")
         << QStringLiteral("--device and --index click a device of the tree where they stand: before the")
         << QStringLiteral("operation that follows them.")
         << QString()
         << QStringLiteral("Options:");

    // A left part shorter than 24 characters is padded out to that column. A longer one gets two
    // spaces, so the text never touches it. For example, "  --home DIR" has 12 characters and gets
    // 12 spaces.
    constexpr qsizetype Column = 24;
    auto row = [&rows](const QString &left, const QString &text) {
        QString line = QStringLiteral("  ") + left;
        line += line.size() < Column ? QString(Column - line.size(), QLatin1Char(' '))
                                     : QStringLiteral("  ");
        rows << line + text;
    };
    for (const OptionHelp &option : OptionsHelp)
        row(QString::fromUtf16(option.name), QString::fromUtf16(option.text));

    rows << QString() << QStringLiteral("Operations:");
    // Operations are listed in the table's order, each with its argument names and, when it has
    // one, its placeholder for extra arguments such as "[SENSOR...]".
    for (const Operation &operation : table.all()) {
        QStringList left{operation.name};
        left += operation.arguments;
        if (!operation.moreArguments.isEmpty())
            left << operation.moreArguments;
        row(left.join(QLatin1Char(' ')), operation.summary);
    }

    rows << QString()
         << QStringLiteral("Exit status: 0 when every operation with a yes/no outcome succeeded and no error")
         << QStringLiteral("was raised, 1 otherwise, 2 for a usage error (nothing is run then; a device")
         << QStringLiteral("that is not in the tree when its click comes ends the run there). alarms and")
         << QStringLiteral("monitor also end with 3 when an alert level is reached (alarms: or a group is")
         << QStringLiteral("stale) and 4 when an alarm level is reached;")
         << QStringLiteral("the highest status applies.")
         << QString()
         << QStringLiteral("Unattended monitoring (for a systemd timer or a cron line, every minute):")
         << QStringLiteral("  monitor [HH:MM:SS]   one pass of the schedule for the current minute (or that")
         << QStringLiteral("                       time's minute). It holds the program folder's lock")
         << QStringLiteral("                       Schedule.lock (a pass running, or the window's running")
         << QStringLiteral("                       schedule, holds it: the holder is named and the exit")
         << QStringLiteral("                       status is 1), hands the due devices to pTimedFetch")
         << QStringLiteral("                       (--retries 0; its outcome is read from TimedFetch.log),")
         << QStringLiteral("                       then computes the 3DS results of every device with")
         << QStringLiteral("                       \"Schedule Download\" and 3DS calculation on.")
         << QStringLiteral("  One line per device downloaded or computed, tab-separated:")
         << QStringLiteral("    monitor: INDEX NAME DOWNLOAD CALCULATION STATE NOTES")
         << QStringLiteral("  DOWNLOAD ok, fail or - (not due); CALCULATION the result lines appended, fail")
         << QStringLiteral("  or - (3DS calculation off); STATE normal, alert, alarm or - (no levels);")
         << QStringLiteral("  NOTES what failed.");
    // Every row ends with a newline, the last one included.
    return rows.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace kvl::cli
