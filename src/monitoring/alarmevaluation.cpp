/*
 * Evaluates a device's alarm levels against its chart data file and writes new changes of state to
 * the alarm log. evaluateDeviceAlarms takes the device, its levels and its chart settings from the
 * session and hands an AlarmEvaluation to evaluateAlarms. For each group, evaluateAlarms reads the
 * data as the History page's series, replays it against the levels, and collects the transitions,
 * each sensor's state, staleness and the highest state. With writeLog it compares the replay with
 * the last changes already in the log and appends only the new ones; reportAlarmOutcome then shows
 * the error and those new changes through the session.
 */
#include "monitoring/alarmevaluation.h"

#include "app/errorlog.h"
#include "app/loggerdate.h"
#include "app/programfolder.h"
#include "app/session.h"
#include "app/textcodec.h"
#include "registry/deviceregistry.h"
#include "results/chartsettings.h"
#include "results/displacement.h"
#include "results/fieldsplit.h"
#include "monitoring/alarmlevels.h"
#include "monitoring/historyseries.h"

#include <QFile>

#include <cmath>

namespace kvl {

namespace {

// The local date and time are read as if they were UTC, so the result is the clock's reading with
// no zone offset: 10:00 local gives the number that 10:00 UTC would.
qint64 wallClockNow(const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    return QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch();
}

// Which changes of a replay the log does not hold yet: those after the sensor's last
// logged change. When the log's last state of a sensor is not the state the replay ends
// in (the levels were changed since, for example), one more change at the sensor's last
// reading brings the log in line.
QList<AlarmChange> unlogged(const GroupAlarmStatus &status, const QString &device,
                            const AlarmLog::LastChanges &logged, const GroupLevels &levels, int todayYear)
{
    // Sensors absent from the log start as Normal with no logged time, so every one of their
    // changes counts as new.
    const size_t n = status.sensors.size();
    std::vector<AlarmState> state(n, AlarmState::Normal);
    std::vector<std::optional<qint64>> after(n);
    for (size_t k = 0; k < n; ++k) {
        const auto it = logged.constFind(AlarmLog::key(device, status.group, int(k) + 1));
        if (it != logged.constEnd()) {
            state[k] = it->state;
            after[k] = loggerWallClock(it->dateTime, todayYear);
        }
    }
    QList<AlarmChange> fresh;
    for (const AlarmChange &change : status.changes) { // in file order
        // Sensor numbers start at 1; a sensor of 0 wraps k to the largest size_t, so it is skipped
        // like any number beyond the series.
        const size_t k = size_t(change.sensor - 1);
        if (k >= n)
            continue;
        if (after[k]) {
            const std::optional<qint64> when = loggerWallClock(change.dateTime, todayYear);
            // A change whose date cannot be read, or that is not later than the logged one, counts
            // as already logged: with 10:00 logged, a change at 10:00 is skipped and one at 10:05
            // is kept.
            if (!when || *when <= *after[k])
                continue;
        }
        AlarmChange c = change;
        // The change starts from the state the log has reached so far, so the new entries continue
        // from the log's state and not from the replay's.
        c.from = state[k];
        fresh << c;
        state[k] = change.to;
    }
    for (size_t k = 0; k < n; ++k) {
        const SensorAlarm &now = status.sensors[k];
        // A sensor with no reading (lastLine < 0) has no date to put a change at.
        if (state[k] == now.state || now.lastLine < 0)
            continue;
        const AlarmExplanation e = explainChange(levels, state[k], now.state, now.change, now.ratePerDay);
        fresh << AlarmChange{status.sensorDateTimes.value(qsizetype(k)), device, status.group, int(k) + 1, state[k],
                             now.state, e.value, e.level, e.rate};
    }
    return fresh;
}

} // namespace

std::optional<qint64> loggerWallClock(const QString &dateTime, int todayYear)
{
    const qsizetype comma = dateTime.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    // The date is the part before the first comma and the time is what follows it, trimmed; text
    // with no comma gives no time.
    const std::optional<QDate> date = readLoggerDate(QStringView(dateTime).left(comma), QDate(todayYear, 7, 1));
    if (!date)
        return std::nullopt;
    return wallClockMsecs(*date, dateTime.mid(comma + 1).trimmed());
}

GroupChanges groupChangesFromText(const QByteArray &text, const GroupInfo &chart, int group)
{
    // The History page's series of the group over the whole file, offsets taken off.
    HistoryRequest request = historyRequest(chart, group - 1);
    // Clearing both limits makes the series cover the whole file.
    request.from.reset();
    request.to.reset();
    request.offsetOn = true;
    HistoryData history = historyFromText(text, request);
    GroupChanges data;
    data.dateTimes = std::move(history.dateTimes);
    data.times = std::move(history.times);
    data.sensors.reserve(size_t(history.series.size()));
    for (HistorySeries &series : history.series) {
        for (double &v : series.values)
            v = std::fabs(v); // a profile sensor's change is its size; NaN stays NaN
        data.sensors.push_back(std::move(series.values));
    }
    return data;
}

bool readGroupChanges(const GroupInfo &chart, int group, GroupChanges *changes, QString *error)
{
    if (chart.FilePath.isEmpty()) {
        *error = QStringLiteral("no data file is chosen in the chart settings");
        return false;
    }
    QFile file(chart.FilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the data file \"%1\": %2").arg(chart.FilePath, file.errorString());
        return false;
    }
    *changes = groupChangesFromText(file.readAll(), chart, group);
    return true;
}

DeviceAlarmOutcome evaluateAlarms(const AlarmEvaluation &evaluation)
{
    DeviceAlarmOutcome outcome;
    auto fail = [&outcome](const QString &error) {
        // Only the first error is kept, though any later failure still marks the outcome as
        // failed.
        if (outcome.ok)
            outcome.error = error;
        outcome.ok = false;
    };

    AlarmLevels fileLevels;
    const AlarmLevels *levels = evaluation.levels;
    // Levels given by the caller are used as they are; otherwise they are loaded from the program
    // folder.
    if (!levels) {
        fileLevels.load(AlarmLevels::filePath(evaluation.programFolder));
        levels = &fileLevels;
    }
    if (!levels->ok()) {
        fail(levels->error());
        return outcome;
    }
    // Without chart settings the outcome is returned with no groups and no error.
    if (!evaluation.chart)
        return outcome;

    // An empty group list means every group the device has levels for.
    const QList<int> groups = evaluation.groups.isEmpty() ? levels->groupsWithLevels(evaluation.device)
                                                          : evaluation.groups;
    const int todayYear = evaluation.now.isValid() ? evaluation.now.date().year() : QDate::currentDate().year();
    // The year and the present time both come from evaluation.now when it is valid, and otherwise
    // from the system clock.
    const qint64 now = wallClockNow(evaluation.now.isValid() ? evaluation.now : QDateTime::currentDateTime());

    AlarmLog::LastChanges logged;
    const QString logPath = AlarmLog::filePath(evaluation.programFolder);
    // The log is read only when it will be written, so an evaluation that does not write cannot
    // fail on the log.
    if (evaluation.writeLog) {
        QString error;
        if (!AlarmLog::readLast(logPath, &logged, &error)) {
            fail(error);
            return outcome;
        }
    }

    for (int g : groups) {
        GroupAlarmStatus status;
        status.group = g;
        const std::optional<GroupLevels> groupLevels = levels->levels(evaluation.device, g);
        // A group without levels, or outside 1 to GroupCount, is skipped without an error.
        if (!groupLevels || g < 1 || g > GroupInfo::GroupCount)
            continue;
        status.levels = *groupLevels;
        GroupChanges data;
        QString error;
        // A group whose data cannot be read stays in the outcome with its error, and the other
        // groups are still evaluated.
        if (!readGroupChanges(*evaluation.chart, g, &data, &error)) {
            status.error = error;
            fail(QStringLiteral("Alarm levels of %1, Group%2: %3").arg(evaluation.device).arg(g).arg(error));
            outcome.groups << status;
            continue;
        }
        status.ok = true;
        status.lines = data.lineCount();
        const GroupReplay replay = replayGroup(data, status.levels);
        for (const AlarmTransition &t : replay.transitions) {
            status.changes << AlarmChange{data.dateTimes[t.line], evaluation.device, g, t.sensor, t.from, t.to,
                                          t.value, t.level, t.rate};
        }
        status.sensors = replay.sensors;
        for (const SensorAlarm &s : replay.sensors)
            status.sensorDateTimes << (s.lastLine >= 0 ? data.dateTimes[s.lastLine] : QString());
        status.highest = replay.highest();
        if (status.lines > 0) {
            status.lastDateTime = data.dateTimes.last();
            // Stale when staleHours is set and the last reading is older than that: staleHours 2
            // means more than 7,200,000 ms before now.
            status.stale = status.levels.staleHours
                           && double(now - data.times.back()) > *status.levels.staleHours * 3600000.0;
        }
        if (status.stale)
            outcome.staleGroups << g;
        outcome.highest = std::max(outcome.highest, status.highest);
        if (evaluation.writeLog)
            outcome.newChanges << unlogged(status, evaluation.device, logged, status.levels, todayYear);
        outcome.groups << status;
    }

    // All new changes are appended in one call after every group; when the write fails, newChanges
    // is still returned, so the report still shows them.
    if (evaluation.writeLog && !outcome.newChanges.isEmpty()) {
        QStringList lines;
        for (const AlarmChange &change : std::as_const(outcome.newChanges))
            lines << AlarmLog::line(change);
        QString error;
        if (!AlarmLog::append(logPath, lines, &error))
            fail(error);
    }
    return outcome;
}

DeviceAlarmOutcome evaluateDeviceAlarms(Session &session, int slot, const ChartSettings *chart)
{
    // No registry, or a slot beyond the registry or the chart settings, gives a default outcome.
    if (!session.DeviceInfo || slot < 0 || slot >= DeviceRegistry::SlotCount || slot >= ChartSettings::DeviceCount)
        return {};
    const Setup &device = (*session.DeviceInfo)[slot];
    if (device.isEmpty())
        return {};
    AlarmLevels levels;
    levels.load(AlarmLevels::filePath(session.ProgramFolder));
    AlarmEvaluation evaluation;
    evaluation.programFolder = session.ProgramFolder;
    evaluation.device = device.DeviceSet.DeviceName;
    evaluation.levels = &levels;
    evaluation.now = session.clock().now();
    // Levels that failed to load go on to evaluateAlarms, which reports their error.
    if (levels.ok() && levels.groupsWithLevels(evaluation.device).isEmpty())
        return {}; // nothing to evaluate: the chart settings need not be read
    ChartSettings fromFile;
    if (!chart) {
        try {
            fromFile.open(joinPath(session.ProgramFolder, ChartSettings::fileName()));
        } catch (const PlatformError &e) {
            DeviceAlarmOutcome outcome;
            outcome.ok = false;
            outcome.error = e.message();
            return outcome;
        }
        chart = &fromFile;
    }
    // fromFile is a local that outlives the call below, so a chart it provides stays valid
    // throughout the evaluation.
    evaluation.chart = &chart->device(slot);
    return evaluateAlarms(evaluation);
}

QString alarmChangeText(const AlarmChange &change)
{
    // The first placeholder takes "Alarm cleared:" for a change to Normal and "Alarm level
    // reached:" for any other state.
    return QStringLiteral("%1 %2 Group%3 Data%4: %5 (%6, level %7) at %8")
        .arg(change.to == AlarmState::Normal ? QStringLiteral("Alarm cleared:") : QStringLiteral("Alarm level reached:"),
             change.device)
        .arg(change.group)
        .arg(change.sensor)
        .arg(alarmStateName(change.to), alarmNumber(change.value, change.rate), alarmNumber(change.level, change.rate),
             change.dateTime);
}

void reportAlarmOutcome(Session &session, const DeviceAlarmOutcome &outcome)
{
    // The error is reported once; then each new change goes to panel 4 and, when there is one, to
    // TfmLog, in the order found.
    if (!outcome.ok)
        session.errorStatus(outcome.error);
    for (const AlarmChange &change : outcome.newChanges) {
        const QString text = alarmChangeText(change);
        session.status(4, text);
        if (session.TfmLog)
            session.TfmLog->appendNotice(text);
    }
}

} // namespace kvl
