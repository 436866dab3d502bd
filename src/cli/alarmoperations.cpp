// The alarm operations: levels stored for a group of the selected device, the changes of
// state its data would have given, and the states after its last line (with exit statuses
// 3 and 4 for alert and alarm). One evaluation for window and console: src/monitoring.

#include "app/programfolder.h"
#include "cli/clisession.h"
#include "cli/operations.h"
#include "monitoring/alarmevaluation.h"
#include "monitoring/alarmlevels.h"
#include "registry/deviceregistry.h"
#include "results/chartsettings.h"

namespace kvl::cli {

namespace {

// Exit statuses of the alarms operation; taking the larger value lets alarm outrank alert and
// stale.
constexpr int ExitAlert = 3;
constexpr int ExitAlarm = 4;

// Accepts only 1 to GroupInfo::GroupCount; the parsed value is written even when it fails (0 for
// text that is not a number).
bool readGroup(const QString &text, int *group)
{
    bool ok = false;
    *group = text.toInt(&ok);
    return ok && *group >= 1 && *group <= GroupInfo::GroupCount;
}

QString groupProblem(const QString &text)
{
    return QStringLiteral("GROUP must be a number from 1 to 16, not \"%1\"").arg(text);
}

// The levels of alarm-set's arguments, or the problem with them.
QString levelsFromArguments(const QStringList &args, GroupLevels *levels)
{
    // Three arguments (GROUP ALERT ALARM) or five to eight; four is rejected, so the two rate
    // levels always come together.
    if (args.size() != 3 && (args.size() < 5 || args.size() > 8))
        return QStringLiteral("takes GROUP ALERT ALARM, then optionally RATE_ALERT RATE_ALARM together, "
                              "then DEADBAND, COUNT and STALE_HOURS");
    int group = 0;
    if (!readGroup(args[0], &group))
        return groupProblem(args[0]);
    const QStringList names{QStringLiteral("ALERT"), QStringLiteral("ALARM"), QStringLiteral("RATE_ALERT"),
                            QStringLiteral("RATE_ALARM"), QStringLiteral("DEADBAND"), QStringLiteral("COUNT"),
                            QStringLiteral("STALE_HOURS")};
    // Arguments 1 to 4 are read into these levels in order, through the index i - 1.
    std::optional<double> *targets[] = {&levels->alert, &levels->alarm, &levels->rateAlert, &levels->rateAlarm};
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &text = args[i];
        const QString &name = names[i - 1];
        if (i <= 4) {
            if (!readLevel(text, targets[i - 1]))
                return QStringLiteral("%1 must be a number or \"-\", not \"%2\"").arg(name, text);
        } else if (i == 5) {
            std::optional<double> band;
            if (!readLevel(text, &band))
                return QStringLiteral("%1 must be a number, not \"%2\"").arg(name, text);
            // If readLevel succeeds but leaves the band empty, the dead band becomes 0.
            levels->deadBand = band.value_or(0.0);
        } else if (i == 6) {
            bool ok = false;
            // The count is only parsed here; checkLevels below judges its range together with the
            // other values.
            levels->count = text.toInt(&ok);
            if (!ok)
                return QStringLiteral("%1 must be a whole number, not \"%2\"").arg(name, text);
        } else if (!readLevel(text, &levels->staleHours)) {
            return QStringLiteral("%1 must be a number or \"-\", not \"%2\"").arg(name, text);
        }
    }
    // A group needs at least one level: "3 - -" is rejected here even though each value on its own
    // was accepted.
    if (!levels->hasLevels())
        return QStringLiteral("at least one of ALERT, ALARM, RATE_ALERT and RATE_ALARM must be set");
    // The problem text from checkLevels, or empty when the levels are accepted.
    return checkLevels(*levels);
}

// The argument check of alarm-set runs the same parsing into a GroupLevels that is thrown away.
QString checkAlarmSet(const QStringList &args)
{
    GroupLevels levels;
    return levelsFromArguments(args, &levels);
}

// Every argument must be a valid group number; no arguments at all passes.
QString checkGroups(const QStringList &args)
{
    for (const QString &text : args) {
        int group = 0;
        if (!readGroup(text, &group))
            return groupProblem(text);
    }
    return {};
}

// The selected device's slot and name, or -1 with a note.
int selectedDevice(CliSession &cli, const QString &operation, QString *name)
{
    const int slot = cli.session.Selected_index;
    // The slot must lie within the chart settings' device range and hold a registered device.
    if (slot < 0 || slot >= ChartSettings::DeviceCount || cli.registry[slot].isEmpty()) {
        cli.note(QStringLiteral("%1: no device is selected, nothing done").arg(operation));
        return -1;
    }
    *name = cli.registry[slot].DeviceSet.DeviceName;
    return slot;
}

Outcome alarmSet(CliSession &cli, const QStringList &args)
{
    QString device;
    if (selectedDevice(cli, QStringLiteral("alarm-set"), &device) < 0)
        return false;
    GroupLevels levels;
    // The result is ignored because checkAlarmSet has already accepted these arguments before the
    // run.
    levelsFromArguments(args, &levels); // checked before the run
    const QString path = AlarmLevels::filePath(cli.session.ProgramFolder);
    AlarmLevels file;
    QString error;
    // Stopping when the file cannot be loaded keeps a file that could not be read from being
    // replaced by one holding only this group.
    if (!file.load(path)) {
        cli.note(QStringLiteral("alarm-set: ") + file.error());
        return false;
    }
    // args[0] was checked to be 1 to 16, so this is the group number counted from 1.
    file.setLevels(device, args[0].toInt(), levels);
    if (!file.save(path, &error)) {
        cli.note(QStringLiteral("alarm-set: ") + error);
        return false;
    }
    return true;
}

// Evaluates the selected device's groups; false (with notes) when it could not.
bool evaluate(CliSession &cli, const QString &operation, const QList<int> &groups, bool writeLog,
              DeviceAlarmOutcome *outcome)
{
    QString device;
    const int slot = selectedDevice(cli, operation, &device);
    if (slot < 0)
        return false;
    AlarmLevels levels;
    if (!levels.load(AlarmLevels::filePath(cli.session.ProgramFolder))) {
        cli.note(operation + QStringLiteral(": ") + levels.error());
        return false;
    }
    // Groups without levels are noted but the evaluation still runs for all of them; the result is
    // then false.
    bool allHaveLevels = true;
    for (int g : groups) {
        if (!levels.levels(device, g)) {
            cli.note(QStringLiteral("%1: Group%2 of \"%3\" has no alarm levels").arg(operation).arg(g).arg(device));
            allHaveLevels = false;
        }
    }
    ChartSettings chart;
    chart.open(joinPath(cli.session.ProgramFolder, ChartSettings::fileName()));
    AlarmEvaluation evaluation;
    evaluation.programFolder = cli.session.ProgramFolder;
    evaluation.device = device;
    // The evaluation points into the local chart settings and levels, which outlive the
    // evaluateAlarms call below.
    evaluation.chart = &chart.device(slot);
    evaluation.levels = &levels;
    evaluation.groups = groups;
    evaluation.now = cli.session.clock().now();
    evaluation.writeLog = writeLog;
    *outcome = evaluateAlarms(evaluation);
    // Errors of single groups are noted one by one; the device-wide error is noted only when no
    // group produced a result.
    for (const GroupAlarmStatus &group : std::as_const(outcome->groups)) {
        if (!group.ok)
            cli.note(QStringLiteral("%1: Group%2: %3").arg(operation).arg(group.group).arg(group.error));
    }
    if (!outcome->ok && outcome->groups.isEmpty())
        cli.note(operation + QStringLiteral(": ") + outcome->error);
    return outcome->ok && allHaveLevels;
}

Outcome alarmHistory(CliSession &cli, const QStringList &args)
{
    QList<int> groups;
    // The texts were vetted by checkGroups, and an empty list is passed on as it is (every group
    // with levels, per the help).
    for (const QString &text : args)
        groups << text.toInt();
    DeviceAlarmOutcome outcome;
    const bool ok = evaluate(cli, QStringLiteral("alarm-history"), groups, false, &outcome);
    // Changes are printed even when evaluate returned false, for the groups that did give results.
    for (const GroupAlarmStatus &group : std::as_const(outcome.groups)) {
        for (const AlarmChange &c : group.changes) {
            cli.out.line(QStringLiteral("change: %1 %2 %3 %4 %5 %6")
                             .arg(c.dateTime)
                             .arg(c.group)
                             .arg(c.sensor)
                             .arg(alarmStateName(c.from), alarmStateName(c.to), alarmNumber(c.value, c.rate)));
        }
    }
    return ok;
}

Outcome alarms(CliSession &cli, const QStringList &)
{
    DeviceAlarmOutcome outcome;
    // Same evaluation as alarm-history, but over no listed groups and with writeLog set.
    const bool ok = evaluate(cli, QStringLiteral("alarms"), {}, true, &outcome);
    reportAlarmOutcome(cli.session, outcome);
    int status = 0;
    for (const GroupAlarmStatus &group : std::as_const(outcome.groups)) {
        if (!group.ok)
            continue;
        // A group with levels but no data lines prints "none" and leaves the exit status
        // unchanged.
        if (group.lines == 0) {
            cli.out.line(QStringLiteral("levels: %1 none").arg(group.group));
            continue;
        }
        for (size_t k = 0; k < group.sensors.size(); ++k) {
            const SensorAlarm &s = group.sensors[k];
            if (s.state == AlarmState::Normal)
                continue;
            cli.out.line(QStringLiteral("alarm: %1 %2 %3 %4 %5 %6")
                             .arg(group.group)
                             .arg(k + 1)
                             .arg(alarmStateName(s.state), alarmNumber(s.value, s.rate), alarmNumber(s.level, s.rate),
                                  group.sensorDateTimes.value(qsizetype(k))));
            // One alarm sensor gives 4 whatever else is found; alert sensors or a stale group
            // alone give 3.
            status = qMax(status, s.state == AlarmState::Alarm ? ExitAlarm : ExitAlert);
        }
        if (group.stale) {
            cli.out.line(QStringLiteral("stale: %1 %2").arg(group.group).arg(group.lastDateTime));
            status = qMax(status, ExitAlert);
        }
    }
    // The exit status is raised only when the evaluation fully succeeded; otherwise the false
    // result marks the run as failed.
    if (ok)
        cli.raiseExitStatus(status);
    return ok;
}

} // namespace

// Registers alarm-set and alarm-history with their argument checks, and alarms, which takes no
// arguments.
void addAlarmOperations(OperationTable &table)
{
    Operation set{QStringLiteral("alarm-set"),
                  {QStringLiteral("GROUP"), QStringLiteral("ALERT"), QStringLiteral("ALARM")},
                  QStringLiteral("stores the alarm levels of group GROUP (1-16) of the selected device; "
                                 "\"-\" for a level that is not set"),
                  alarmSet,
                  checkAlarmSet};
    set.moreArguments = QStringLiteral("[RATE_ALERT RATE_ALARM [DEADBAND [COUNT [STALE_HOURS]]]]");
    table.add(set);

    Operation history{QStringLiteral("alarm-history"), {},
                      QStringLiteral("replays the data file of each listed group (none: every group with levels) "
                                     "and prints every change of state"),
                      alarmHistory,
                      checkGroups};
    history.moreArguments = QStringLiteral("[GROUP...]");
    table.add(history);

    table.add({QStringLiteral("alarms"), {},
               QStringLiteral("the alarm states after the last line of each group with levels; "
                              "exit status 3 for alert or a stale group, 4 for alarm"),
               alarms, {}});
}

} // namespace kvl::cli
