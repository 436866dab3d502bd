#pragma once
// The alarm rules, one function for the window and the console: a chart group's data
// replayed from its first line through the group's levels.
//
// A sensor's change is |value - offset| on a profile group and the length of
// (x - XOffset, y - YOffset) on a tunnel group. Its rate at a line is the difference of
// its changes at that line and at the reference line, divided by the days between them;
// the reference is the last line (in file order) at least 24 hours older at which the
// sensor has a reading (none: no rate). A line's level state is alarm when the change or
// the rate is at least its alarm level, else alert when at least its alert level, else
// normal; the higher of the two counts.
//
// The sensor's state starts normal and follows its readings: after each one, with U the
// lowest level state of its last Count readings (fewer so far count as normal) and D the
// highest level state of those readings with every level lowered by the dead band, the
// state rises to U when U is above it, else falls to D when D is below it. So a rise must
// hold for Count readings, and a fall needs Count readings below the levels by the dead
// band. With dead band 0 and count 1 the state is the last reading's level state. A
// reading that is not a number leaves the state as it was.
//
// Since states come from the whole file, they never depend on when the program last ran,
// and proposed levels can be tried on past data before they are stored.

#include "monitoring/alarmlevels.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace kvl {

enum class AlarmState { Normal, Alert, Alarm };

// "normal", "alert", "alarm": the state as files and the console write it.
QString alarmStateName(AlarmState state);
std::optional<AlarmState> alarmStateFromName(const QString &name);

// A group's data as the replay reads it: per line (file order; lines without a readable
// date and time are not here) the date-time and, per sensor, its change.
struct GroupChanges {
    QStringList dateTimes;                    // the line's first 17 characters
    std::vector<qint64> times;                // the line's date and time, wall-clock ms (as if UTC)
    std::vector<std::vector<double>> sensors; // sensors[k][line]: sensor k + 1's change; NaN: no reading

    qsizetype lineCount() const { return qsizetype(times.size()); }
    static constexpr double NoReading = std::numeric_limits<double>::quiet_NaN();
};

constexpr qint64 AlarmMsecsPerDay = 86'400'000;

// One change of a sensor's state, with what explains the new state: the change (or the
// rate, per day) at that line and the level it reached (falling back to normal: the level
// it fell below).
struct AlarmTransition {
    qsizetype line = 0;  // index into GroupChanges
    int sensor = 0;      // 1 ... Qtn
    AlarmState from = AlarmState::Normal;
    AlarmState to = AlarmState::Normal;
    double value = 0;
    double level = 0;
    bool rate = false;   // value and level are per day
};

// A sensor after the whole replay.
struct SensorAlarm {
    AlarmState state = AlarmState::Normal;
    qsizetype lastLine = -1;       // its last reading, -1 when it has none
    double change = 0;             // at its last reading
    std::optional<double> ratePerDay; // at its last reading
    // What explains the state at its last reading (as for a transition).
    double value = 0;
    double level = 0;
    bool rate = false;
};

struct GroupReplay {
    QList<AlarmTransition> transitions; // in file order
    std::vector<SensorAlarm> sensors;   // sensor k + 1 at index k

    AlarmState highest() const;
};

// The line state of a change and a rate under the levels, each level lowered by `lower`.
AlarmState lineState(const GroupLevels &levels, double change, std::optional<double> rate, double lower = 0);

// What explains a change of state from `from` to `to` at a reading with this change and
// rate: the measure (change, or rate per day) and the level it reached; for a fall to
// normal the level of the state left, which the measure is now below.
struct AlarmExplanation {
    double value = 0;
    double level = 0;
    bool rate = false;
};
AlarmExplanation explainChange(const GroupLevels &levels, AlarmState from, AlarmState to, double change,
                               std::optional<double> rate);

// Replays every sensor of the group from its first line.
GroupReplay replayGroup(const GroupChanges &data, const GroupLevels &levels);

// A value as alarm lines show it: "0.0##" with "." whatever the PC's settings, and "/d"
// after a rate.
QString alarmNumber(double value, bool rate = false);

} // namespace kvl
