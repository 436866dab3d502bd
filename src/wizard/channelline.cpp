/*
 * Builds one measurement line of a logger program from the wizard's inputs and puts it into a
 * program. channelLine checks the target, the logger number and the mux number, then joins the
 * address, the mode, the sensor, the delay and the parameter tail. When a check fails, the text
 * stays empty and only the problem is set. insertChannelLine turns each problem into a message and
 * refuses the three address problems. Otherwise it makes the program end with its INT and END
 * lines through withIntervalAndEnd and inserts the line just before those two.
 */
#include "wizard/channelline.h"

#include "app/loggercharacter.h"

namespace kvl {

namespace {

const QString Channel10 = QStringLiteral("10");

// Logger number: the "R" part of the address. Channel 10 is the next logger's channel 0.
QString loggerAddress(int logger, bool channel10)
{
    // The logger number is written with two digits, zero-padded: logger 3 gives "#R03", and with
    // channel 10 it gives "#R04", whose channel digit the caller sets to "0".
    return QStringLiteral("#R%1").arg(channel10 ? logger + 1 : logger, 2, 10, QLatin1Char('0'));
}

// The first matching form wins, in this order: simple, EL beam, polynomial, full bridge, then the
// plain Z/S form. A polynomial without coefficients sets NoCoefficient and returns an empty tail,
// so the line keeps only its head.
QString tail(const ChannelLineInputs &in, ChannelLineProblem &problem)
{
    const QString semicolon = QStringLiteral(";");
    if (in.simple)
        return semicolon;
    if (in.elBeam)
        return QStringLiteral(" Z") + in.offset + QStringLiteral(" S") + in.factor + QStringLiteral(" B1000;");
    if (in.polynomial) {
        QString parameters;
        // Coefficients are numbered by their slot, and empty ones are skipped: C0 "1.5" with C2
        // "0.3" gives " C0=1.5 C2=0.3;".
        for (size_t k = 0; k < in.coefficients.size(); ++k)
            if (!in.coefficients[k].isEmpty())
                parameters += QStringLiteral(" C%1=").arg(k) + in.coefficients[k];
        if (parameters.isEmpty()) {
            problem = ChannelLineProblem::NoCoefficient;
            return {};
        }
        return parameters + semicolon;
    }
    if (in.fullBridge)
        return QStringLiteral(" Z") + in.gaugeFactor + QStringLiteral(" S") + in.exVolt + semicolon;
    // One of the two values is enough to write both letters, with the other one left empty: offset
    // "2" alone gives " Z2 S;".
    if (!in.offset.isEmpty() || !in.factor.isEmpty())
        return QStringLiteral(" Z") + in.offset + QStringLiteral(" S") + in.factor + semicolon;
    return semicolon;
}

} // namespace

bool sensorHasFixedMode(const QString &sensor)
{
    static const QStringList fixed{QStringLiteral("MV"), QStringLiteral("ST"), QStringLiteral("SU"),
                                   QStringLiteral("TH"), QStringLiteral("RX"), QStringLiteral("RT"),
                                   QStringLiteral("LM")};
    return fixed.contains(sensor);
}

ChannelLine channelLine(const ChannelLineInputs &in)
{
    ChannelLine line;
    // Both flags may be set at once; the logger branch below is then taken, because it is tested
    // first.
    if (!in.logger && !in.mux) {
        line.problem = ChannelLineProblem::NoTarget;
        return line;
    }
    // Channel 10 is recognised only by the exact text "10".
    const bool channel10 = in.channel == Channel10;
    const std::optional<int> logger = decimalNumber(in.loggerId);
    // A number without a character has no address: the line would not be a program line.
    if (!logger || loggerCharacter(*logger).isEmpty()) {
        line.problem = ChannelLineProblem::BadLoggerId;
        return line;
    }
    QString address;
    if (in.logger) {
        // Logger "03" with channel "10" gives "#R040", that is channel 0 of logger 4; channel "5"
        // gives "#R035".
        address = loggerAddress(*logger, channel10) + (channel10 ? QStringLiteral("0") : in.channel);
    } else {
        const QString mux = loggerCharacter(in.muxId);
        if (mux.isEmpty()) {
            line.problem = ChannelLineProblem::BadMuxId;
            return line;
        }
        // A multiplexer address carries both characters, and channel 10 is written as "A".
        address = QStringLiteral("#S") + loggerCharacter(*logger) + mux + (channel10 ? QStringLiteral("A") : in.channel);
    }
    // For a sensor whose mode combo is disabled, "D" is written whatever text the combo still
    // holds.
    const QString mode = in.modeEnabled ? in.mode : QStringLiteral("D");
    // Even when tail reports NoCoefficient, the text keeps its head so that the user can complete
    // it.
    line.text = address + u' ' + mode + u' ' + in.sensor + u' ' + in.delay + tail(in, line.problem);
    return line;
}

QStringList withIntervalAndEnd(QStringList program, const QString &interval)
{
    const qsizetype n = program.size();
    // Out-of-range indexes give an empty text, so programs of zero or one line need no special
    // case.
    const auto lineAt = [&program](qsizetype i) { return i >= 0 && i < program.size() ? program[i] : QString(); };
    // Taken before anything is appended, so that this check sees the program's own last line.
    const bool endWasLast = lineAt(n - 1).contains(QStringLiteral("END"));
    // Example: {";Project Name"} with interval "60" has no line at index -1, so it gains "INT
    // 60M;" and then "END".
    if (!lineAt(n - 2).contains(QStringLiteral("INT")))
        program << QStringLiteral("INT ") + interval + QStringLiteral("M;");
    if (!endWasLast)
        program << QStringLiteral("END");
    return program;
}

ChannelInsert insertChannelLine(const QStringList &program, const ChannelLineInputs &in)
{
    ChannelInsert result;
    result.program = program;
    const ChannelLine line = channelLine(in);
    switch (line.problem) {
    case ChannelLineProblem::NoTarget:
        result.message = QStringLiteral("Check Logger or Mux.");
        return result;
    case ChannelLineProblem::BadLoggerId:
        result.message = QStringLiteral("Check Logger ID.");
        return result;
    case ChannelLineProblem::BadMuxId:
        result.message = QStringLiteral("Check Mux ID.");
        return result;
    case ChannelLineProblem::NoCoefficient:
        result.message = QStringLiteral("Insert value C0 ~C5.");
        // Not refused: the head-only line is still inserted, and the message asks for the
        // coefficients.
        break;
    case ChannelLineProblem::None:
        break;
    }
    result.program = withIntervalAndEnd(program, in.interval);
    // The line goes before the last two lines, the interval and the end. In the three-line example
    // the line lands at index 1, and a later insert lands after it.
    result.program.insert(qMax<qsizetype>(0, result.program.size() - 2), line.text);
    result.inserted = true;
    return result;
}

} // namespace kvl
