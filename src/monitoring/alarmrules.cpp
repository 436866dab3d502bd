#include "monitoring/alarmrules.h"

#include <QLocale>

#include <algorithm>
#include <array>

namespace kvl {

namespace {

// Values that print the same as a level count as reaching it: a change of 5.0000001 mm
// read back from a file against a level of 5 is no reason for two readings to differ.
constexpr double Tolerance = 1e-9;

AlarmState measureState(double x, const std::optional<double> &alert, const std::optional<double> &alarm,
                        double lower)
{
    if (alarm && x >= *alarm - lower - Tolerance)
        return AlarmState::Alarm;
    if (alert && x >= *alert - lower - Tolerance)
        return AlarmState::Alert;
    return AlarmState::Normal;
}

// The level of a measure that stands for a state: its alarm level for alarm; for alert its
// alert level, or its alarm level when only that is set.
std::optional<double> levelFor(AlarmState state, const std::optional<double> &alert,
                               const std::optional<double> &alarm)
{
    if (state == AlarmState::Alarm)
        return alarm;
    return alert ? alert : alarm;
}

// Which measure and level explain `target` (a state the sensor entered or, for normal,
// the state it left) at a reading: the change when it reaches the target's level, else
// the rate when it does, else the measure whose level for the target is set.
AlarmExplanation explain(const GroupLevels &levels, AlarmState target, double change, std::optional<double> rate)
{
    const std::optional<double> changeLevel = levelFor(target, levels.alert, levels.alarm);
    const std::optional<double> rateLevel = levelFor(target, levels.rateAlert, levels.rateAlarm);
    const AlarmState changeState = measureState(change, levels.alert, levels.alarm, 0);
    const AlarmState rateState = rate ? measureState(*rate, levels.rateAlert, levels.rateAlarm, 0) : AlarmState::Normal;
    if (changeLevel && changeState >= target && target != AlarmState::Normal)
        return {change, *changeLevel, false};
    if (rateLevel && rate && rateState >= target && target != AlarmState::Normal)
        return {*rate, *rateLevel, true};
    if (changeLevel)
        return {change, *changeLevel, false};
    if (rateLevel)
        return {rate.value_or(0.0), *rateLevel, true};
    return {change, 0.0, false};
}

// The last Count readings of a sensor as counts per state: the lowest raw state and the
// highest lowered state in O(1) per reading.
class Window {
public:
    explicit Window(int count) : m_raw(size_t(count)), m_lowered(size_t(count)) {}

    void add(AlarmState raw, AlarmState lowered)
    {
        const size_t at = m_next % m_raw.size();
        if (m_next >= m_raw.size()) {
            --m_rawCount[size_t(m_raw[at])];
            --m_loweredCount[size_t(m_lowered[at])];
        }
        m_raw[at] = raw;
        m_lowered[at] = lowered;
        ++m_rawCount[size_t(raw)];
        ++m_loweredCount[size_t(lowered)];
        ++m_next;
    }
    // U: readings the sensor does not have yet count as normal.
    AlarmState lowestRaw() const
    {
        if (m_next < m_raw.size())
            return AlarmState::Normal;
        for (int s = 0; s < 3; ++s) {
            if (m_rawCount[size_t(s)] > 0)
                return AlarmState(s);
        }
        return AlarmState::Normal;
    }
    // D
    AlarmState highestLowered() const
    {
        for (int s = 2; s >= 0; --s) {
            if (m_loweredCount[size_t(s)] > 0)
                return AlarmState(s);
        }
        return AlarmState::Normal;
    }

private:
    std::vector<AlarmState> m_raw, m_lowered;
    std::array<int, 3> m_rawCount{}, m_loweredCount{};
    size_t m_next = 0;
};

// For every line, the last line before it (file order) at least a day older; -1 none.
// Lines in time order find it by bisection; once the file goes back in time the search
// walks back line by line.
std::vector<qsizetype> referenceLines(const std::vector<qint64> &times)
{
    std::vector<qsizetype> refs(times.size(), -1);
    bool ordered = true;
    for (size_t i = 0; i < times.size(); ++i) {
        const qint64 limit = times[i] - AlarmMsecsPerDay;
        if (i > 0 && times[i] < times[i - 1])
            ordered = false;
        if (ordered) {
            const auto end = times.begin() + qsizetype(i);
            refs[i] = qsizetype(std::upper_bound(times.begin(), end, limit) - times.begin()) - 1;
        } else {
            qsizetype j = qsizetype(i) - 1;
            while (j >= 0 && times[size_t(j)] > limit)
                --j;
            refs[i] = j;
        }
    }
    return refs;
}

} // namespace

QString alarmStateName(AlarmState state)
{
    switch (state) {
    case AlarmState::Alert:
        return QStringLiteral("alert");
    case AlarmState::Alarm:
        return QStringLiteral("alarm");
    case AlarmState::Normal:
        break;
    }
    return QStringLiteral("normal");
}

std::optional<AlarmState> alarmStateFromName(const QString &name)
{
    for (AlarmState s : {AlarmState::Normal, AlarmState::Alert, AlarmState::Alarm}) {
        if (alarmStateName(s) == name)
            return s;
    }
    return std::nullopt;
}

AlarmState GroupReplay::highest() const
{
    AlarmState h = AlarmState::Normal;
    for (const SensorAlarm &s : sensors)
        h = std::max(h, s.state);
    return h;
}

AlarmExplanation explainChange(const GroupLevels &levels, AlarmState from, AlarmState to, double change,
                               std::optional<double> rate)
{
    return explain(levels, to != AlarmState::Normal ? to : from, change, rate);
}

AlarmState lineState(const GroupLevels &levels, double change, std::optional<double> rate, double lower)
{
    const AlarmState byChange = measureState(change, levels.alert, levels.alarm, lower);
    const AlarmState byRate = rate ? measureState(*rate, levels.rateAlert, levels.rateAlarm, lower) : AlarmState::Normal;
    return std::max(byChange, byRate);
}

GroupReplay replayGroup(const GroupChanges &data, const GroupLevels &levels)
{
    GroupReplay replay;
    replay.sensors.resize(data.sensors.size());
    const std::vector<qsizetype> refs = referenceLines(data.times);
    const int count = qMax(1, levels.count);
    const bool rates = levels.rateAlert || levels.rateAlarm;

    for (size_t k = 0; k < data.sensors.size(); ++k) {
        const std::vector<double> &changes = data.sensors[k];
        SensorAlarm &sensor = replay.sensors[k];
        Window window(count);
        const qsizetype lines = qMin<qsizetype>(data.lineCount(), qsizetype(changes.size()));
        for (qsizetype i = 0; i < lines; ++i) {
            const double change = changes[size_t(i)];
            if (std::isnan(change))
                continue; // no reading: the state stays as it was
            std::optional<double> rate;
            if (rates) {
                const qint64 limit = data.times[size_t(i)] - AlarmMsecsPerDay;
                qsizetype r = refs[size_t(i)];
                while (r >= 0 && (std::isnan(changes[size_t(r)]) || data.times[size_t(r)] > limit))
                    --r;
                if (r >= 0) {
                    const double days = double(data.times[size_t(i)] - data.times[size_t(r)]) / AlarmMsecsPerDay;
                    rate = std::fabs(change - changes[size_t(r)]) / days;
                }
            }
            window.add(lineState(levels, change, rate), lineState(levels, change, rate, levels.deadBand));
            const AlarmState up = window.lowestRaw();
            const AlarmState down = window.highestLowered();
            const AlarmState before = sensor.state;
            if (up > sensor.state)
                sensor.state = up;
            else if (down < sensor.state)
                sensor.state = down;
            if (sensor.state != before) {
                const AlarmExplanation e = explainChange(levels, before, sensor.state, change, rate);
                replay.transitions.append({i, int(k) + 1, before, sensor.state, e.value, e.level, e.rate});
            }
            sensor.lastLine = i;
            sensor.change = change;
            sensor.ratePerDay = rate;
        }
        if (sensor.lastLine >= 0) {
            const AlarmExplanation e = explain(levels, sensor.state, sensor.change, sensor.ratePerDay);
            sensor.value = e.value;
            sensor.level = e.level;
            sensor.rate = e.rate;
        }
    }
    // File order across sensors: by line, then by sensor.
    std::stable_sort(replay.transitions.begin(), replay.transitions.end(),
                     [](const AlarmTransition &a, const AlarmTransition &b) { return a.line < b.line; });
    return replay;
}

QString alarmNumber(double value, bool rate)
{
    QString text = QLocale::c().toString(value, 'f', 3);
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0) {
        qsizetype end = text.size();
        while (end > point + 2 && text[end - 1] == u'0')
            --end;
        text.truncate(end);
    }
    if (text.startsWith(u'-') && std::round(value * 1000.0) == 0.0)
        text.remove(0, 1);
    return rate ? text + QStringLiteral("/d") : text;
}

} // namespace kvl
