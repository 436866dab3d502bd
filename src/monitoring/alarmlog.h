#pragma once
// "Alarm.log" in the program folder: one line per change of a sensor's state, appended
// with CR LF in the system's ANSI code page, as the program's other logs:
//
//     DATETIME<TAB>DEVICE<TAB>GROUP<TAB>SENSOR<TAB>STATE<TAB>VALUE<TAB>LEVEL
//
// DATETIME the 17 characters of the data line whose reading changed the state, GROUP 1 ...
// 16, SENSOR 1 ... Qtn, STATE the new state ("normal", "alert", "alarm"), VALUE the change
// (or the rate) there and LEVEL the level it reached (falling to normal: the level it
// fell below), both "0.0##" with ".", a rate followed by "/d". Other lines may share the
// file (the alarm command's output, for example): lines that are not change lines are
// left alone.

#include "monitoring/alarmrules.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace kvl {

// One change of a sensor's state, as the log and the alarm command see it.
struct AlarmChange {
    QString dateTime;   // the data line's 17 characters
    QString device;     // the device's name
    int group = 0;      // 1 ... 16
    int sensor = 0;     // 1 ... Qtn
    AlarmState from = AlarmState::Normal;
    AlarmState to = AlarmState::Normal;
    double value = 0;
    double level = 0;
    bool rate = false;  // value and level are per day

    bool operator==(const AlarmChange &) const = default;
};

class AlarmLog {
public:
    static QString fileName() { return QStringLiteral("Alarm.log"); }
    static QString filePath(const QString &programFolder);

    static QString line(const AlarmChange &change);
    // A change line read back (its `from` is not in the line: left normal); nothing for
    // any other line.
    static std::optional<AlarmChange> parse(const QString &line);

    // The last logged change of every sensor in the file: key device, group, sensor.
    struct Last {
        QString dateTime;
        AlarmState state = AlarmState::Normal;
    };
    using LastChanges = QHash<QString, Last>;
    static QString key(const QString &device, int group, int sensor);
    // Reads the file (missing: nothing logged yet). False with the reason when it exists
    // but cannot be read.
    static bool readLast(const QString &path, LastChanges *last, QString *error);

    // Appends lines (CR LF). False with the reason when the file cannot be written.
    static bool append(const QString &path, const QStringList &lines, QString *error);
};

} // namespace kvl
