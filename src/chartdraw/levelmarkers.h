#pragma once
// Markers on a drawn 3DS chart for the points beyond an alarm level: amber circles for
// alert, red ones for alarm, on the chart's own axes and out of its legend.

#include "monitoring/alarmrules.h"

#include <QColor>
#include <QList>
#include <QPointF>

#include <QtCharts/QChart>

namespace kvl {

// The colours of the alarm states, for the charts' markers and lines and the tree's mark.
QColor alarmColor(AlarmState state);

// Replaces the chart's level markers by these (empty lists: none).
void showLevelMarkers(QChart *chart, const QList<QPointF> &alert, const QList<QPointF> &alarm);

} // namespace kvl
