// The schedule's check at a time of day chosen on the command line: which devices the
// window's one-second check would hand to the companion at that second; and the
// unattended monitoring pass, which runs the schedule's minute without a window.

#include "cli/clisession.h"
#include "cli/operations.h"
#include "logger/schedule.h"
#include "monitoring/monitorpass.h"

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

QString checkMonitor(const QStringList &args)
{
    if (args.size() > 1)
        return QStringLiteral("monitor takes at most one time of day HH:MM:SS");
    if (args.size() == 1 && !timeOfDay(args[0]).isValid())
        return QStringLiteral("monitor wants a time of day HH:MM:SS, not \"%1\"").arg(args[0]);
    return {};
}

// One unattended pass for the current minute (or the minute of the time given). A lock
// held elsewhere is named on standard error; the pass's exit status becomes the run's.
Outcome monitor(CliSession &cli, const QStringList &args)
{
    const QTime time = args.isEmpty() ? cli.session.clock().now().time() : timeOfDay(args[0]);
    MonitorPass pass(cli.session, cli.results3DS);
    const MonitorReport report = pass.run(time);
    if (!report.problem.isEmpty())
        cli.note(QStringLiteral("monitor: ") + report.problem);
    for (const MonitorDeviceReport &device : report.devices)
        cli.out.line(device.summaryLine());
    const int status = report.exitStatus();
    cli.raiseExitStatus(status);
    return status == 0;
}

} // namespace

void addScheduleOperations(OperationTable &table)
{
    table.add({QStringLiteral("due"), {QStringLiteral("HH:MM:SS")},
               QStringLiteral("print \"due: INDEX\" for every device the schedule would start at that time"),
               printDue, checkDue});
    Operation monitorOperation{
        QStringLiteral("monitor"), {},
        QStringLiteral("one unattended pass for this minute (or the minute of HH:MM:SS): the due devices downloaded "
                       "by pTimedFetch, the 3DS results computed; one \"monitor:\" line per device; exit status 0, "
                       "1 (a download or computation failed, or the folder is in use), 3 (alert), 4 (alarm)"),
        monitor, checkMonitor};
    monitorOperation.moreArguments = QStringLiteral("[HH:MM:SS]");
    table.add(monitorOperation);
}

} // namespace kvl::cli
