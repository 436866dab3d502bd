/*
 * Builds the 3DS wizard's whole program for a range of sensor IDs on one logger, and reads the ID
 * combos' texts. qbnCanProgram starts with a comment line and checks the logger and the ID range.
 * It then writes one block of lines per measurement, each running over every ID from the first to
 * the last. It closes with the last sensor's temperature and voltage lines, the interval and END.
 */
#include "wizard/qbncanprogram.h"

#include "app/loggercharacter.h"
#include "wizard/sensorline.h"

#include <QRegularExpression>

namespace kvl {

namespace {

// The measurement of one axis: end-fixed or plain displacement, or the angle.
QString axisMeasurement(const QString &axis, bool mm, bool endFix)
{
    // An angle gives "pa" or "ra"; a displacement gives "pd", "rd", or "pld", "rld" when
    // end-fixed.
    if (!mm)
        return axis + u'a';
    return axis + (endFix ? QStringLiteral("ld") : QStringLiteral("d"));
}

} // namespace

std::optional<int> sensorIdOfComboText(const QString &text)
{
    // An item "0A (10)", or the two digits typed alone.
    static const QRegularExpression idBeforeBracket(QStringLiteral("^\\s*([0-9A-Fa-f]{2})(?:\\s*$|\\s*\\()"));
    // "0A (10)" gives 10 and "ff" gives 255. "0A5" and "Hex(Dec)" do not match, since two
    // hexadecimal digits must be followed by the end or by " (".
    const QRegularExpressionMatch match = idBeforeBracket.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt(nullptr, 16);
}

QStringList sensorIdComboItems()
{
    QStringList items;
    // The items start at 1, so identifier 00 is not offered.
    for (int id = 1; id <= 255; ++id)
        items << sensorHex(id) + QStringLiteral(" (%1)").arg(id);
    return items;
}

QbnCanProgram qbnCanProgram(const QbnCanInputs &in)
{
    QbnCanProgram program;
    program.lines << QStringLiteral(";ProjectName");
    const QString logger = loggerCharacter(in.logger);
    if (logger.isEmpty()) {
        program.message = QStringLiteral("Check Logger ID.");
        return program;
    }
    const std::optional<int> first = sensorIdOfComboText(in.startId);
    const std::optional<int> last = sensorIdOfComboText(in.endId);
    // A reversed range names no sensor: the closing lines would carry no sensor ID.
    if (!first || !last || *last < *first) {
        program.message = QStringLiteral("No Sensor");
        return program;
    }
    // Each call appends one line for every ID in the range, in ascending order.
    const auto linesFor = [&](const QString &measurement, const QString &delay) {
        for (int id = *first; id <= *last; ++id)
            program.lines << sensorLine(logger, sensorHex(id), measurement, delay);
    };
    linesFor(axisMeasurement(QStringLiteral("p"), in.mm, in.endFix), in.delay);
    if (in.type.contains(QStringLiteral("-D")))
        linesFor(axisMeasurement(QStringLiteral("r"), in.mm, in.endFix), in.delay);
    linesFor(QStringLiteral("te"), in.delay);
    const QString lastId = sensorHex(*last);
    // The closing lines always use "0s", not the chosen delay. Example: IDs 01 to 02 of type 3DS-H
    // give nine lines in all.
    program.lines << sensorLine(logger, lastId, QStringLiteral("te"), QStringLiteral("0s"))
                  << sensorLine(logger, lastId, QStringLiteral("pv"), QStringLiteral("0s"))
                  << QStringLiteral("INT ") + in.interval + QStringLiteral("M;") << QStringLiteral("END");
    return program;
}

} // namespace kvl
