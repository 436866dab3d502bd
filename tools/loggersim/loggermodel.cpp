/*
 * Turns one command line into an Answer. The converter is asked first, and when it takes the line
 * its answer is returned. Otherwise the line is matched against an ordered pattern table, where
 * the first match gives the command, its counter name and whether it carries a logger number.
 * Silent scenarios and lines for another logger number keep their kind but get no replies. Replies
 * are Latin-1 text ended by CR LF. File commands act on the model's own LoggerFiles, and the clock
 * commands keep an offset from the injected PC clock, so time-set and time-read must go through
 * the same model.
 */
#include "loggersim/loggermodel.h"

#include <QRegularExpression>

namespace loggersim {

namespace {

enum class Command {
    TimeRead, TimeSet, Reset, TerminalOpen, TerminalClose, ModeT,
    Cd, Dir, Fsize, Fread, Del, Fcreate, Fputs, Measure, Unknown
};

// A command pattern: its kind (the counter's name) and how its line looks. The logger
// number sits right after the command letters, one or two characters as the PC stores it.
// For the id commands the number is the first capture.
struct CommandPattern {
    Command command;
    const char *kind;
    QRegularExpression re;
    bool addressed;
};

QRegularExpression pattern(const char *re)
{
    return QRegularExpression(QLatin1String(re), QRegularExpression::CaseInsensitiveOption);
}

const QList<CommandPattern> &commandPatterns()
{
    // Built once, on first use. answer() takes the first pattern that matches, so the order
    // matters when a pattern is added: for example, the reset pattern sits ahead of the broad
    // "#R..." channel pattern.
    static const QList<CommandPattern> patterns{
        {Command::TimeRead, "time-read", pattern("^\\s*#T(\\w{1,2}) R;?\\s*$"), true},
        {Command::TimeSet, "time-set",
         pattern("^\\s*#T(\\w{1,2}) W (\\d\\d) (\\d\\d) (\\d\\d) (\\d\\d) (\\d\\d)\\s*$"), true},
        {Command::Reset, "reset", pattern("^\\s*#RESET(\\w{1,2})\\s*$"), true},
        {Command::TerminalOpen, "terminal-open", pattern("^\\s*#M(\\w{1,2}) T O;?\\s*$"), true},
        {Command::TerminalClose, "terminal-close", pattern("^\\s*#M(\\w{1,2}) T C;?\\s*$"), true},
        {Command::ModeT, "mode-t", pattern("^\\s*mode /t\\s*$"), false},
        {Command::Cd, "cd", pattern("^\\s*CD(?:\\s+(.*?))?\\s*$"), false},
        {Command::Dir, "dir", pattern("^\\s*dir\\s*$"), false},
        {Command::Fsize, "fsize", pattern("^\\s*FSIZE\\s+(\\S.*?)\\s*$"), false},
        {Command::Fread, "fread", pattern("^\\s*fread\\s+(\\S.*?)\\s*$"), false},
        {Command::Del, "del", pattern("^\\s*DEL\\s+(\\S.*?)\\s*$"), false},
        {Command::Fcreate, "fcreate", pattern("^\\s*FCreate\\s+(\\S.*?)\\s*$"), false},
        // The text is everything after "/a " as sent, blanks included; an empty program
        // line arrives as "/a " or, trimmed on the way, "/a".
        {Command::Fputs, "fputs", pattern("^\\s*Fputs\\s+(\\S+)\\s+/a(?: (.*))?$"), false},
        // Channel lines of a program: logger channel "#R011", multiplexer channel "#S12A",
        // 3DS sensor "#C101", then their fields.
        {Command::Measure, "measure", pattern("^\\s*#([RSC][0-9A-Z]{3})(?:\\s+(.*))?$"), false},
    };
    return patterns;
}

const QByteArray CrLf = QByteArrayLiteral("\r\n");

// The delay token of a channel line, in seconds: the field "2S" or "2S;".
int measurementDelaySecs(const QString &fields)
{
    // Only a field made wholly of digits followed by S (with an optional ";") counts, in either
    // case. When several fields match, the last wins, so "2S 5S;" gives 5. No match gives 0.
    static const QRegularExpression token(QStringLiteral("^(\\d+)S;?$"), QRegularExpression::CaseInsensitiveOption);
    int seconds = 0;
    for (const QString &field : fields.split(u' ', Qt::SkipEmptyParts)) {
        const auto m = token.match(field);
        if (m.hasMatch())
            seconds = m.captured(1).toInt();
    }
    return seconds;
}

} // namespace

// The converter is built from the scenario's converter settings and its logger number. m_now
// starts as the real clock, and setClock() replaces it.
LoggerModel::LoggerModel(const Scenario &scenario, LoggerFiles files)
    : m_scenario(scenario), m_files(std::move(files)), m_converter(scenario.converter, scenario.logId),
      m_now([] { return QDateTime::currentDateTime(); })
{
}

Answer LoggerModel::answer(const QByteArray &line)
{
    const QString text = QString::fromLatin1(line);
    // The converter sees every line first, so the lines it answers never reach the pattern table.
    // In a silent scenario its answer keeps its kind but loses its replies.
    if (std::optional<Answer> relayed = m_converter.answer(text)) {
        if (m_scenario.silent)
            relayed->replies.clear();
        return *relayed;
    }
    Command command = Command::Unknown;
    QString kind = QStringLiteral("unknown");
    QRegularExpressionMatch m;
    bool addressed = false;
    // If nothing matches, command, kind and addressed keep their defaults, and the line is
    // answered "ERROR" below.
    for (const CommandPattern &p : commandPatterns()) {
        m = p.re.match(text);
        if (m.hasMatch()) {
            command = p.command;
            kind = QLatin1String(p.kind);
            addressed = p.addressed;
            break;
        }
    }
    Answer a{kind, {}};
    if (m_scenario.silent)
        return a;
    // Only the id commands set addressed, and their logger number is capture 1. Another number
    // gets the kind back with no reply.
    if (addressed && !addressedToMe(m.captured(1)))
        return a;

    // Each say() adds one CR LF-ended reply piece with no delay.
    const auto say = [&a, this](const QString &t) { a.replies.append({reply(t), 0}); };
    const auto okOrError = [&say](bool ok) { say(ok ? QStringLiteral("OK") : QStringLiteral("ERROR")); };
    switch (command) {
    case Command::TimeRead:
        // "Time Read " is ten characters: the year is characters 11-12 of the line.
        say(QStringLiteral("Time Read %1/%2")
                .arg(m_scenario.year, loggerClock().toString(QStringLiteral("MM/dd hh:mm:ss"))));
        break;
    case Command::TimeSet: {
        // Two-digit years map to 2000-2099. No seconds are sent, so the clock is set to the whole
        // minute. An impossible date such as month 13 makes the QDateTime invalid, and the clock
        // offset stays as it was.
        const QDateTime target(QDate(2000 + m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()),
                               QTime(m.captured(5).toInt(), m.captured(6).toInt()));
        if (!target.isValid()) {
            say(QStringLiteral("ERROR"));
            break;
        }
        // The offset is stored rather than the time, so the logger's clock runs on. Setting 12:00
        // at PC time 10:00:00 on the same day stores 7200 s, and a read thirty seconds later gives
        // 12:00:30. Both replies show the scenario's year, not the year that was sent.
        m_clockOffsetSecs = m_now().secsTo(target);
        // "Time Set " is nine characters: the year is characters 10-11 of the line.
        say(QStringLiteral("Time Set %1/%2").arg(m_scenario.year, target.toString(QStringLiteral("MM/dd hh:mm"))));
        break;
    }
    case Command::Reset:
        say(QStringLiteral("RESET OK"));
        break;
    case Command::TerminalOpen:
        say(QStringLiteral("Terminal mode open"));
        break;
    case Command::TerminalClose:
        say(QStringLiteral("Terminal mode UNCONNECTED"));
        break;
    case Command::ModeT:
        say(QStringLiteral("Text mode FULL"));
        break;
    case Command::Cd:
        // A bare CD only reports the current folder. A failed change answers "ERROR" and keeps the
        // old folder.
        if (!m.captured(1).isEmpty() && !m_files.changeFolder(m.captured(1)))
            say(QStringLiteral("ERROR"));
        else if (m_files.currentFolder() == u"\\")
            say(QStringLiteral("ROOT"));
        else
            say(m_files.currentFolder());
        break;
    case Command::Dir: {
        // One piece, so the whole listing follows its first entry at the line's pace.
        QByteArray listing;
        for (const QByteArray &entry : m_files.listing())
            listing += entry + CrLf;
        a.replies.append({listing, 0});
        break;
    }
    case Command::Fsize:
        // The size counts every stored byte, CR LF line ends included.
        if (const QByteArray *bytes = m_files.file(m.captured(1)))
            say(QStringLiteral("SZ %1").arg(bytes->size()));
        else
            say(QStringLiteral("ERROR"));
        break;
    case Command::Fread:
        // A vanish_at of zero or more takes precedence over cut_file_at. Either limit is clamped
        // with qMin to the file's size, so a limit past the end sends the whole file. Only the
        // vanish_at piece sets the reply's third field.
        if (const QByteArray *bytes = m_files.file(m.captured(1)); bytes && m_scenario.vanishAt >= 0)
            a.replies.append({bytes->first(qMin(bytes->size(), qsizetype(m_scenario.vanishAt))), 0, true});
        else if (bytes)
            a.replies.append({m_scenario.cutFileAt >= 0 ? bytes->first(qMin(bytes->size(), qsizetype(m_scenario.cutFileAt)))
                                                        : *bytes,
                              0});
        else
            say(QStringLiteral("ERROR"));
        break;
    case Command::Del:
        okOrError(m_files.remove(m.captured(1)));
        break;
    case Command::Fcreate:
        okOrError(m_files.create(m.captured(1)));
        break;
    case Command::Fputs:
        // The count starts at 1 and includes Fputs lines that fail. With fputsErrorAt = 3, the
        // third Fputs answers "ERROR" and writes nothing.
        ++m_fputsSeen;
        if (m_fputsSeen == m_scenario.fputsErrorAt)
            say(QStringLiteral("ERROR"));
        else
            okOrError(m_files.append(m.captured(1), m.captured(2).toLatin1() + CrLf));
        break;
    case Command::Measure: {
        const QString address = m.captured(1).toUpper();
        const int seconds = measurementDelaySecs(m.captured(2));
        // The value depends only on the address, so a channel reads the same every time. For
        // "R011" the seed is 82, then 2590, 80338 and 2490527. Taking 2490527 % 20000 gives 10527,
        // and 10.527 - 10 gives the reply "R011 +0.527".
        int seed = 0;
        for (const QChar c : address)
            seed = seed * 31 + c.unicode();
        const double value = double(seed % 20000) / 1000.0 - 10.0;
        // Values of zero or more get an explicit "+", and negatives carry their own "-". The delay
        // is in milliseconds: "2S;" with a measureScale of 0.5 waits 1000 ms.
        a.replies.append({reply(address + (value >= 0 ? QStringLiteral(" +") : QStringLiteral(" "))
                                + QString::number(value, 'f', 3)),
                          int(seconds * 1000 * m_scenario.measureScale)});
        break;
    }
    case Command::Unknown:
        say(QStringLiteral("ERROR"));
        break;
    }
    return a;
}

bool LoggerModel::addressedToMe(const QString &id) const
{
    // An empty scenario logId answers every number. Otherwise "01" matches "01" in any case.
    return m_scenario.logId.isEmpty() || id.compare(m_scenario.logId, Qt::CaseInsensitive) == 0;
}

QDateTime LoggerModel::loggerClock() const
{
    return m_now().addSecs(m_clockOffsetSecs);
}

QByteArray LoggerModel::reply(const QString &text) const
{
    return text.toLatin1() + CrLf;
}

} // namespace loggersim
