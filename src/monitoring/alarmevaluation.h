#pragma once
// The evaluation of a device's alarm levels: each chart group with levels has its data
// file (the chart settings' file, start columns, quantity and offsets, without the date
// filter) replayed through its levels; the changes of state that "Alarm.log" does not hold
// yet are appended to it and returned. The window's "Calculation", the periodic pass,
// `kvl520cli calc`, `alarms` and the unattended pass all call it.

#include "monitoring/alarmlog.h"
#include "monitoring/alarmrules.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace kvl {

class AlarmLevels;
class ChartSettings;
class Session;
struct GroupInfo;

// One chart group after its replay.
struct GroupAlarmStatus {
    int group = 0;                    // 1 ... 16
    GroupLevels levels;
    bool ok = false;                  // the data file was read
    QString error;                    // why not
    qsizetype lines = 0;              // lines with a readable date and time
    QString lastDateTime;             // the last of them (file order), its 17 characters
    bool stale = false;               // older than the stale age
    QList<AlarmChange> changes;       // every change of state the replay gives, in file order
    std::vector<SensorAlarm> sensors; // sensor k + 1 at index k, after the last line
    QStringList sensorDateTimes;      // the date-time of each sensor's last reading ("" none)
    AlarmState highest = AlarmState::Normal;
};

struct DeviceAlarmOutcome {
    bool ok = true;                   // false: levels, a data file or the log could not be read or written
    QString error;                    // the first such problem, for the user
    AlarmState highest = AlarmState::Normal;
    QList<AlarmChange> newChanges;    // appended to Alarm.log by this evaluation, in file order
    QList<int> staleGroups;           // groups (1 ... 16) whose last line is older than their stale age
    QList<GroupAlarmStatus> groups;   // the groups evaluated, ascending
};

// What one evaluation works on.
struct AlarmEvaluation {
    QString programFolder;            // Alarm.log, and AlarmLevels.ini when `levels` is not given
    QString device;                   // the device's name, as the level file and the log name it
    const GroupInfo *chart = nullptr; // the device's chart settings
    const AlarmLevels *levels = nullptr; // proposed levels; nullptr: the program folder's file
    QList<int> groups;                // 1 ... 16; empty: every group with levels
    QDateTime now;                    // the PC's time, for the stale age
    bool writeLog = true;             // append the new changes to Alarm.log
};

DeviceAlarmOutcome evaluateAlarms(const AlarmEvaluation &evaluation);

// The evaluation of the device in `slot` with the program folder's chart settings (or the
// given ones, as the chart window holds them), level file and log, at the session clock's
// time. A slot without a device gives an empty outcome.
DeviceAlarmOutcome evaluateDeviceAlarms(Session &session, int slot, const ChartSettings *chart = nullptr);

// Reads the changes of chart group `group` (1 ... 16) of a device's chart settings from
// its data file. False with the reason when the file cannot be read.
bool readGroupChanges(const GroupInfo &chart, int group, GroupChanges *changes, QString *error);
// The same from the file's bytes.
GroupChanges groupChangesFromText(const QByteArray &text, const GroupInfo &chart, int group);

// A date-time text "date,time" as the lists and the log show it (the date in the logger's
// order, a two-digit year in the 50 years around todayYear) as wall-clock milliseconds
// counted as if UTC, as the History page counts them. Nothing when it cannot be read.
std::optional<qint64> loggerWallClock(const QString &dateTime, int todayYear);

// A status-bar text for a change, for panel 4 and the log window.
QString alarmChangeText(const AlarmChange &change);
// Each change shown in status panel 4 and in the log window (when open); an evaluation
// that failed shows its error in panel 4.
void reportAlarmOutcome(Session &session, const DeviceAlarmOutcome &outcome);

} // namespace kvl
