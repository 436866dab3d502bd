#pragma once
// Qt Charts drawing of the 3DS charts, shared by the chart window and kvl520cli: the
// profile chart (one value per sensor over the labels 1 ... n) and the tunnel chart (an
// outline of (X, Y) points in insertion order), filled from the core's ChartData, and
// pictures of a drawn chart as PNG or SVG.

#include "results/chartdata.h"

#include <QSize>
#include <QString>

#include <QtCharts/QChart>

namespace kvl {

// A new, empty chart of the kind: the profile chart without a title and with its legend
// at the bottom; the tunnel chart titled "전단면 내공변위 모니터링" without a legend and with
// equal scales on both axes (its plot area takes the proportions of the axes' ranges).
QChart *makeProfileChart();
QChart *makeTunnelChart();

// Replaces the chart's series by those of data (one line series per entry, each in its
// own colour, pen width 2, titled with its date-time), fits its axes around them and names
// them: the profile's "Sensor number" and the unit of the values, the tunnel's "X (unit)"
// and "Y (unit)"; the unit is data.valueUnit, "value" when that is empty. The legend shows
// when legendVisible is set.
void showChartData(QChart *chart, const ChartData &data, bool legendVisible);

// Runs the chart's pending layout now (the fitted plot area of a tunnel chart included),
// for a picture or a check of what a view will show.
void layOutNow(QChart *chart);

// The largest values the chart's bottom and left axes show.
double bottomAxisMaximum(const QChart *chart);
double leftAxisMaximum(const QChart *chart);

// The tunnel chart's width for its height h: h when autoSize is off; otherwise h scaled
// by bottom-axis maximum / left-axis maximum, rounded, and h again when the left maximum
// is 0 or the width would be below 100 pixels.
int tunnelChartWidth(int h, bool autoSize, double bottomMaximum, double leftMaximum);

// Draws the chart alone into a picture of the given size and saves it: SVG when path
// ends in ".svg" (any case), PNG otherwise. False with a reason in error when the file
// cannot be written.
bool saveChartPicture(QChart *chart, const QString &path, QSize size, QString *error);

} // namespace kvl
