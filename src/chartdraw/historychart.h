#pragma once
// Qt Charts drawing of the History page, shared by the chart window, kvl520cli and the
// report: one line per sensor against a date-time axis, each curve reduced to the pixel
// columns it is drawn on, and a group's alarm levels as horizontal lines (alert amber,
// alarm red, above and below zero).

#include "monitoring/alarmview.h"
#include "monitoring/historyseries.h"

#include <QColor>
#include <QString>

#include <QtCharts/QChart>

#include <optional>

namespace kvl {

QColor alertColour();
QColor alarmColour();

// A new, empty History chart: a date-time axis below, a value axis at the left.
QChart *makeHistoryChart();

// Replaces the chart's curves by the series of data within range, each reduced to
// `columns` pixel columns, and draws the levels. The curves keep the sensor's name
// ("DataK"); the level lines are left out of the legend. A tunnel chart draws the levels
// above zero only (a length is never below it).
void showHistory(QChart *chart, const HistoryData &data, const LineRange &range, int columns,
                 const HistoryLevels &levels);

// Positions on the date-time axis (local-time milliseconds) and back to wall-clock time.
qint64 axisMsecs(qint64 wallClock);
qint64 wallClockOfAxis(qint64 axis);

// The text shown when the pointer rests on a curve: sensor, date-time and value.
QString historyHoverText(const QString &sensor, qint64 wallClock, double value);

// True for a line of a History chart that is a level, not a sensor's curve.
bool isLevelLine(const QAbstractSeries *series);

} // namespace kvl
