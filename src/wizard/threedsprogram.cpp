#include "wizard/threedsprogram.h"

#include "wizard/sensorline.h"

#include <algorithm>

namespace kvl {

namespace {

const QString Delay = QStringLiteral("0s");

// A row belongs to group c when its "Group" cell, read as a whole number, is c.
int groupOf(const SensorRowCells &row)
{
    bool ok = false;
    const int group = row.group.trimmed().toInt(&ok);
    return ok ? group : 0;
}

// Characters 3 and 4 of the ID(Hex) cell, after its "0x".
QString sensorIdOf(const SensorRowCells &row) { return row.id.mid(2, 2); }

} // namespace

ThreeDsProgram threeDsProgram(const ThreeDsProgramInputs &in)
{
    ThreeDsProgram program;
    const auto used = [](const QString &item) { return !item.contains(QStringLiteral("Not")); };
    if (std::none_of(in.groupItems.cbegin(), in.groupItems.cend(), used)) {
        program.message = QStringLiteral("No Group");
        return program;
    }
    // Only rows that hold a sensor count: a group number typed into an empty row names none.
    QList<SensorRowCells> sensors;
    for (const SensorRowCells &row : in.rows)
        if (!row.number.isEmpty())
            sensors << row;
    if (sensors.isEmpty()) {
        program.message = QStringLiteral("No Sensor");
        return program;
    }

    QString lastId;
    for (qsizetype k = 0; k < in.groupItems.size(); ++k) {
        const QString &item = in.groupItems[k];
        const bool normal = item.contains(QStringLiteral("Normal"));
        if (!normal && !item.contains(QStringLiteral("Mode 2")))
            continue; // modes 3 and 4 and unused groups get no lines
        const int group = int(k) + 1;
        const auto linesFor = [&](const QString &measurement) {
            for (const SensorRowCells &row : sensors) {
                if (groupOf(row) != group)
                    continue;
                lastId = sensorIdOf(row);
                program.lines << sensorLine(in.loggerDigit, lastId, measurement, Delay);
            }
        };
        if (in.mm)
            linesFor(normal ? QStringLiteral("pd") : QStringLiteral("pld"));
        else
            linesFor(QStringLiteral("pa"));
        // A tunnel group measures both axes; an angle program has no second axis.
        if (in.mm && (in.twoAxis || item.contains(QStringLiteral("[T]"))))
            linesFor(normal ? QStringLiteral("rd") : QStringLiteral("rld"));
        linesFor(QStringLiteral("te"));
    }
    // The closing lines measure the last sensor once more. When no group gave lines they
    // carry no sensor ID, and the user completes them in the wizard before sending.
    program.lines << sensorLine(in.loggerDigit, lastId, QStringLiteral("te"), Delay)
                  << sensorLine(in.loggerDigit, lastId, QStringLiteral("pv"), Delay);
    program.lines << QStringLiteral("INT 60M;") << QStringLiteral("END");
    return program;
}

} // namespace kvl
