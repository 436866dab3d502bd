#pragma once
// The points of a drawn 3DS chart that lie beyond a group's alarm levels, for markers in
// the level's colour on the ChartView: on a profile chart a point whose change (the value
// less its offset) reaches a level, on a tunnel chart a point whose (x, y) change has that
// length. Only the change levels count here; a rate needs the lines around a point.

#include "monitoring/alarmlevels.h"
#include "results/chartdata.h"

#include <QList>
#include <QPointF>

namespace kvl {

struct ChartSet;

struct LevelMarks {
    QList<QPointF> alert; // at least the alert level, below the alarm level
    QList<QPointF> alarm; // at least the alarm level
};

// offsetOn: the chart's values already have the offsets taken off ("Offset" checked).
LevelMarks levelMarks(const ChartData &chart, const ChartSet &set, bool offsetOn, const GroupLevels &levels);

} // namespace kvl
