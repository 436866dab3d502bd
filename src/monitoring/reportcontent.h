#pragma once
// What a device's report holds, before it is laid out on pages: the title block (device,
// groups, date range, when it was made), per group the profile (or tunnel) chart of the
// date-times the "Auto" rule picks, the history series, the levels and a row per sensor
// (latest reading, change, rate per day, state), and the alarm log's lines of the range.
// Built from the chart window's own settings and operations, as the window shows them.

#include "monitoring/alarmview.h"
#include "monitoring/historyseries.h"
#include "results/chartdata.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace kvl {

class ChartSettings;
class Session;

struct ReportSensorRow {
    int sensor = 0;        // 1 ... quantity
    QString dateTime;      // the 17 characters of the sensor's latest line in the range ("-": none)
    QString latest;        // its reading there (a tunnel sensor: "x / y")
    QString change;        // the change as the History page shows it
    QString rate;          // the size of the change per day against the last line at least
                           // 24 hours older ("-": none so old)
    QString state;         // "normal", "alert", "alarm"; "-" for a group without levels
};

struct ReportGroup {
    int group = 0;          // 0 ... 15
    bool tunnel = false;
    QDate from, to;         // the group's stored date filter
    QStringList autoDateTimes; // the date-times the "Auto" rule checked
    ChartData profile;      // drawn as the ChartView draws them
    HistoryData history;    // within the filter
    HistoryLevels levels;
    QList<ReportSensorRow> rows;
    QStringList notes;      // what could not be read, said in the report
};

struct ReportContent {
    QString deviceName;
    QString title;          // "Report" + device name
    QDate from, to;         // the span of the groups' date filters
    QDateTime made;
    QList<ReportGroup> groups;
    QStringList alarmLog;   // the alarm log's lines of the device within from ... to
};

// The report of the device in the session's Selected_index. groups are 0 ... 15; none
// given: the groups marked in the chart window's group list, or, with none marked, every
// group with sensors. autoCount is the "Auto" edit's text. made is when it is made.
ReportContent reportContent(Session &session, ChartSettings &settings, const QList<int> &groups,
                            const QString &autoCount, const QDateTime &made);

} // namespace kvl
