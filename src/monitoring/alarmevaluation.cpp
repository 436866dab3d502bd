#include "monitoring/alarmevaluation.h"

#include "app/errorlog.h"
#include "app/localedate.h"
#include "app/programfolder.h"
#include "app/session.h"
#include "app/textcodec.h"
#include "registry/deviceregistry.h"
#include "results/chartsettings.h"
#include "results/displacement.h"
#include "results/fieldsplit.h"
#include "monitoring/alarmlevels.h"

#include <QFile>

#include <charconv>
#include <cmath>

namespace kvl {

namespace {

constexpr int DateTimeLength = 17; // yy-mm-dd,hh:mm:ss

bool isTunnelKind(const QString &sensorType)
{
    return sensorType == u"3DS-Tunnel";
}

// Up to three unsigned numbers separated by any of `separators`; false for anything else.
bool threeNumbers(std::string_view text, std::string_view separators, int parts[3], int digits[3])
{
    int n = 0;
    size_t at = 0;
    while (n < 3) {
        size_t end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        if (end == at || end - at > 4)
            return false;
        std::from_chars(text.data() + at, text.data() + end, parts[n]);
        digits[n] = int(end - at);
        ++n;
        if (end == text.size())
            break;
        if (n == 3 || separators.find(text[end]) == std::string_view::npos)
            return false;
        at = end + 1;
    }
    return n == 3;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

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
        const size_t k = size_t(change.sensor - 1);
        if (k >= n)
            continue;
        if (after[k]) {
            const std::optional<qint64> when = loggerWallClock(change.dateTime, todayYear);
            if (!when || *when <= *after[k])
                continue;
        }
        AlarmChange c = change;
        c.from = state[k];
        fresh << c;
        state[k] = change.to;
    }
    for (size_t k = 0; k < n; ++k) {
        const SensorAlarm &now = status.sensors[k];
        if (state[k] == now.state || now.lastLine < 0)
            continue;
        const AlarmExplanation e = explainChange(levels, state[k], now.state, now.change, now.ratePerDay);
        fresh << AlarmChange{status.sensorDateTimes.value(qsizetype(k)), device, status.group, int(k) + 1, state[k],
                             now.state, e.value, e.level, e.rate};
    }
    return fresh;
}

} // namespace

std::optional<qint64> loggerWallClock(std::string_view date, std::string_view time, int todayYear)
{
    int d[3] = {0, 0, 0}, dd[3] = {0, 0, 0};
    int t[3] = {0, 0, 0}, td[3] = {0, 0, 0};
    if (!threeNumbers(trimmed(date), "-/.", d, dd) || !threeNumbers(trimmed(time), ":", t, td))
        return std::nullopt;
    if (td[0] > 2 || td[1] > 2 || td[2] > 2 || t[0] > 23 || t[1] > 59 || t[2] > 59)
        return std::nullopt;
    const int year = dd[0] <= 2 ? windowedYear(d[0], todayYear) : d[0];
    const QDate day(year, d[1], d[2]);
    if (!day.isValid())
        return std::nullopt;
    static const qint64 epoch = QDate(1970, 1, 1).toJulianDay();
    return (day.toJulianDay() - epoch) * AlarmMsecsPerDay + (qint64(t[0]) * 3600 + t[1] * 60 + t[2]) * 1000;
}

std::optional<qint64> loggerWallClock(const QString &dateTime, int todayYear)
{
    const QByteArray bytes = dateTime.toLatin1();
    const std::string_view text(bytes.constData(), size_t(bytes.size()));
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    return loggerWallClock(text.substr(0, comma), text.substr(comma + 1), todayYear);
}

GroupChanges groupChangesFromText(const QByteArray &text, const GroupInfo &chart, int group)
{
    GroupChanges data;
    const ChartSet &set = chart.ChartSets.at(size_t(group - 1));
    const bool tunnel = isTunnelKind(chart.SensorType);
    const int n = qBound(0, int(set.Qtn), 256);
    data.sensors.resize(size_t(n));
    const int todayYear = QDate::currentDate().year();
    const ValueFormat plain; // result files are written with "." whatever the PC's settings
    const AnsiCodec &codec = AnsiCodec::instance();
    FieldSplitter splitter;

    std::string_view rest(text.constData(), size_t(text.size()));
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::vector<std::string_view> &fields = splitter.split(line);
        if (fields.size() < 2)
            continue;
        const std::optional<qint64> when = loggerWallClock(fields[0], fields[1], todayYear);
        if (!when)
            continue; // no date and time: no place in time for its readings
        data.times.push_back(*when);
        data.dateTimes << codec.decode(QByteArray(line.data(), qsizetype(line.size()))).left(DateTimeLength);
        const auto reading = [&](int column, double *v) {
            const size_t field = size_t(column) + 1;
            return column >= 0 && field < fields.size() && readReading(fields[field], plain, v);
        };
        for (int k = 0; k < n; ++k) {
            double change = GroupChanges::NoReading;
            double x = 0, y = 0;
            if (reading(set.XStartNo + k, &x)) {
                x -= double(set.XOffset[size_t(k)]);
                if (!tunnel)
                    change = std::fabs(x);
                else if (reading(set.YStartNo + k, &y))
                    change = std::hypot(x, y - double(set.YOffset[size_t(k)]));
            }
            data.sensors[size_t(k)].push_back(change);
        }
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
        if (outcome.ok)
            outcome.error = error;
        outcome.ok = false;
    };

    AlarmLevels fileLevels;
    const AlarmLevels *levels = evaluation.levels;
    if (!levels) {
        fileLevels.load(AlarmLevels::filePath(evaluation.programFolder));
        levels = &fileLevels;
    }
    if (!levels->ok()) {
        fail(levels->error());
        return outcome;
    }
    if (!evaluation.chart)
        return outcome;

    const QList<int> groups = evaluation.groups.isEmpty() ? levels->groupsWithLevels(evaluation.device)
                                                          : evaluation.groups;
    const int todayYear = evaluation.now.isValid() ? evaluation.now.date().year() : QDate::currentDate().year();
    const qint64 now = wallClockNow(evaluation.now.isValid() ? evaluation.now : QDateTime::currentDateTime());

    AlarmLog::LastChanges logged;
    const QString logPath = AlarmLog::filePath(evaluation.programFolder);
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
        if (!groupLevels || g < 1 || g > GroupInfo::GroupCount)
            continue;
        status.levels = *groupLevels;
        GroupChanges data;
        QString error;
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
    evaluation.chart = &chart->device(slot);
    return evaluateAlarms(evaluation);
}

QString alarmChangeText(const AlarmChange &change)
{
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
