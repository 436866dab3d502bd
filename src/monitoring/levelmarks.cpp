/*
 * Finds the points of a drawn profile or tunnel chart whose change reaches a group's change
 * levels. The rate levels are stripped from a copy of the levels, each point's change is rebuilt
 * from its plotted value and the group's offsets, and lineState sorts the point into the alarm
 * list, the alert list or neither. Chart kinds other than profile and tunnel give no marks.
 */
#include "monitoring/levelmarks.h"

#include "monitoring/alarmrules.h"
#include "results/chartsettings.h"

#include <cmath>

namespace kvl {

LevelMarks levelMarks(const ChartData &chart, const ChartSet &set, bool offsetOn, const GroupLevels &levels)
{
    LevelMarks marks;
    GroupLevels changeOnly = levels;
    changeOnly.rateAlert.reset();
    changeOnly.rateAlarm.reset();
    // With no change level left, the chart is not walked at all.
    if (!changeOnly.hasLevels())
        return marks;
    const auto mark = [&](const QPointF &point, double change) {
        const AlarmState state = lineState(changeOnly, change, std::nullopt);
        if (state == AlarmState::Alarm)
            marks.alarm << point;
        else if (state == AlarmState::Alert)
            marks.alert << point;
    };
    for (const ChartSeries &series : chart.series) {
        if (chart.kind == ChartKind::Profile) {
            for (qsizetype i = 0; i < series.points.size(); ++i) {
                const QPointF &p = series.points[i];
                // A point beyond the offset array falls back to offset 0.
                const size_t k = size_t(i) < set.XOffset.size() ? size_t(i) : 0;
                // When offsetOn is true the plotted y is already the change; otherwise the offset
                // is taken off here. The absolute value lets a negative change reach a level too.
                mark(p, std::fabs(offsetOn ? p.y() : p.y() - double(set.XOffset[k])));
            }
        } else if (chart.kind == ChartKind::Tunnel) {
            // The outline starts at (0, 0); sensor k is point k + 1.
            for (qsizetype i = 1; i < series.points.size(); ++i) {
                const QPointF &p = series.points[i];
                const size_t k = size_t(i - 1) < set.XOffset.size() ? size_t(i - 1) : 0;
                const double x = offsetOn ? p.x() : p.x() - double(set.XOffset[k]);
                const double y = offsetOn ? p.y() : p.y() - double(set.YOffset[k]);
                mark(p, std::hypot(x, y));
            }
        }
    }
    return marks;
}

} // namespace kvl
