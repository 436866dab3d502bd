#pragma once
// What the History chart and the report show of a group's alarm levels: the levels as
// lines, each sensor's state, and the alarm log's lines of a date range.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvl {

// The levels of a group for the size of a change (unset: no line).
struct HistoryLevels {
    std::optional<double> alert;
    std::optional<double> alarm;
};

HistoryLevels groupLevelLines(const QString &programFolder, const QString &deviceName, int group);

// Each sensor's state ("normal", "alert", "alarm") for sensors 1 ... quantity of the group,
// empty when the group has no levels.
QStringList sensorStates(const QString &programFolder, const QString &deviceName, int group, int quantity);

// The alarm log's lines of the device whose date lies within from ... to.
QStringList alarmLogLines(const QString &programFolder, const QString &deviceName, const QDate &from,
                          const QDate &to);

} // namespace kvl
