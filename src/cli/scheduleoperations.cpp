// The schedule's check at a time of day chosen on the command line: which devices the
// window's one-second check would hand to the companion at that second.

#include "cli/clisession.h"
#include "cli/operations.h"
#include "logger/schedule.h"

#include <QRegularExpression>
#include <QTime>

namespace kvl::cli {

namespace {

// "HH:MM:SS" (the hour may have one digit); an invalid time of day when it is none.
QTime timeOfDay(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d\\d):(\\d\\d)$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return {};
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QString checkDue(const QStringList &args)
{
    if (!timeOfDay(args[0]).isValid())
        return QStringLiteral("due wants a time of day HH:MM:SS, not \"%1\"").arg(args[0]);
    return {};
}

Outcome printDue(CliSession &cli, const QStringList &args)
{
    for (const int index : dueDevices(cli.registry, timeOfDay(args[0])))
        cli.out.line(QStringLiteral("due: ") + QString::number(index));
    return std::nullopt;
}

} // namespace

void addScheduleOperations(OperationTable &table)
{
    table.add({QStringLiteral("due"), {QStringLiteral("HH:MM:SS")},
               QStringLiteral("print \"due: INDEX\" for every device the schedule would start at that time"),
               printDue, checkDue});
}

} // namespace kvl::cli
