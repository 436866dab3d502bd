/*
 * Draws the History page. Each series of HistoryData is reduced to the chart's pixel columns,
 * shifted from wall-clock time to the date-time axis's local milliseconds, and added as a coloured
 * line. Alert and alarm levels then become dashed two-point lines, tagged with a property so that
 * isLevelLine can tell them from curves. showHistory keeps one running minimum and maximum of
 * values and times over all curves and levels, and sets both axes from them only after every line
 * is in. timeAxis and valueAxis take the first horizontal and vertical axis, which
 * makeHistoryChart creates.
 */
#include "chartdraw/historychart.h"

#include "monitoring/reduction.h"
#include "results/chartpage.h"

#include <QPen>

#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <cmath>

namespace kvl {

namespace {

constexpr char LevelProperty[] = "kvlLevelLine";
constexpr int LegendLimit = 16; // more curves than this are told apart by hovering

// Example for count 4: index 1 gets hue 90 + 17 = 107 at value 150, and index 2 gets hue 180 at
// value 210. With count 0, every hue is 0.
QColor curveColour(int index, int count)
{
    // Hues spread over the circle, alternating in lightness so that neighbours differ.
    const int hue = count > 0 ? (index * 360 / qMax(count, 1) + (index % 2) * 17) % 360 : 0;
    return QColor::fromHsv(hue, 220, index % 2 ? 150 : 210);
}

QDateTimeAxis *timeAxis(const QChart *chart)
{
    const QList<QAbstractAxis *> axes = chart->axes(Qt::Horizontal);
    return axes.isEmpty() ? nullptr : qobject_cast<QDateTimeAxis *>(axes.first());
}

QValueAxis *valueAxis(const QChart *chart)
{
    const QList<QAbstractAxis *> axes = chart->axes(Qt::Vertical);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis *>(axes.first());
}

// A level is a dashed two-point line at value, from axis position from to to. It is flagged with
// LevelProperty and hidden from the legend, so it spans exactly the time range the curves are
// shown over.
void addLevelLine(QChart *chart, double value, qint64 from, qint64 to, const QColor &colour, const QString &name)
{
    auto *line = new QLineSeries;
    line->setName(name);
    line->setProperty(LevelProperty, true);
    line->append(double(from), value);
    line->append(double(to), value);
    QPen pen(colour);
    pen.setWidth(2);
    pen.setStyle(Qt::DashLine);
    line->setPen(pen);
    chart->addSeries(line);
    line->attachAxis(timeAxis(chart));
    line->attachAxis(valueAxis(chart));
    for (QLegendMarker *marker : chart->legend()->markers(line))
        marker->setVisible(false);
}

} // namespace

QColor alertColour() { return QColor(0xf0, 0xa0, 0x00); }
QColor alarmColour() { return QColor(0xd0, 0x10, 0x10); }

// The date and time that wallClockDateTime gives are read again as local time. wallClockOfAxis
// reverses this by reading the axis position's local date and time back as UTC.
qint64 axisMsecs(qint64 wallClock)
{
    const QDateTime wall = wallClockDateTime(wallClock);
    return QDateTime(wall.date(), wall.time(), Qt::LocalTime).toMSecsSinceEpoch();
}

qint64 wallClockOfAxis(qint64 axis)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(axis, Qt::LocalTime);
    return QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch();
}

QString historyHoverText(const QString &sensor, qint64 wallClock, double value)
{
    return sensor + QStringLiteral("  ") + wallClockDateTime(wallClock).toString(QStringLiteral("yy-MM-dd,HH:mm:ss"))
           + QStringLiteral("  ") + formatValue(value);
}

bool isLevelLine(const QAbstractSeries *series)
{
    return series && series->property(LevelProperty).toBool();
}

QChart *makeHistoryChart()
{
    auto *chart = new QChart;
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(8, 8, 8, 8));
    chart->setAnimationOptions(QChart::NoAnimation);
    auto *x = new QDateTimeAxis;
    auto *y = new QValueAxis;
    x->setFormat(QStringLiteral("yy-MM-dd HH:mm"));
    x->setTickCount(7);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    QFont labels = y->labelsFont();
    labels.setPointSizeF(10);
    x->setLabelsFont(labels);
    y->setLabelsFont(labels);
    y->setRange(-1, 1);
    // Until showHistory sets the ranges, the empty chart shows the last day up to now, on a scale
    // from -1 to 1.
    const QDateTime now = QDateTime::currentDateTime();
    x->setRange(now.addDays(-1), now);
    QFont title = chart->titleFont();
    title.setPointSizeF(13);
    title.setBold(true);
    chart->setTitleFont(title);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeRectangle);
    return chart;
}

void showHistory(QChart *chart, const HistoryData &data, const LineRange &range, int columns,
                 const HistoryLevels &levels)
{
    chart->removeAllSeries();
    QDateTimeAxis *x = timeAxis(chart);
    QValueAxis *y = valueAxis(chart);
    double low = 0, high = 0;
    qint64 first = 0, last = 0;
    bool any = false;
    int curve = 0;
    for (const HistorySeries &series : data.series) {
        const std::vector<ReducedPoint> reduced =
            reduceToColumns(data.times, series.values, range.firstMsecs, range.lastMsecs, columns);
        QList<QPointF> points;
        points.reserve(qsizetype(reduced.size()));
        // Converting to the axis's local time costs a time-zone look-up: done once per day.
        qint64 day = std::numeric_limits<qint64>::min();
        qint64 shift = 0;
        for (const ReducedPoint &p : reduced) {
            const qint64 d = p.time / MsecsPerDay;
            if (d != day) {
                day = d;
                // The offset at noon of the point's day is applied to every point of that day, so
                // the shift is recomputed only when the day changes.
                shift = axisMsecs(d * MsecsPerDay + MsecsPerDay / 2) - (d * MsecsPerDay + MsecsPerDay / 2);
            }
            points << QPointF(double(p.time + shift), p.value);
            // The first point seeds the running bounds; after that they span every curve, not just
            // this one.
            low = any ? qMin(low, p.value) : p.value;
            high = any ? qMax(high, p.value) : p.value;
            first = any ? qMin(first, p.time) : p.time;
            last = any ? qMax(last, p.time) : p.time;
            any = true;
        }
        auto *line = new QLineSeries;
        line->setName(series.name);
        line->replace(points);
        QPen pen(curveColour(curve++, int(data.series.size())));
        pen.setWidth(2);
        line->setPen(pen);
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
    }

    if (!any) {
        // No points: the filter's days (or today) on an empty scale around zero.
        first = range.firstMsecs == std::numeric_limits<qint64>::min() ? 0 : range.firstMsecs;
        last = range.lastMsecs == std::numeric_limits<qint64>::max() ? first + MsecsPerDay : range.lastMsecs;
        if (first == 0)
            first = last - MsecsPerDay;
    }
    // A single point, or a range that ends where it starts, gets a one-minute span so that the
    // axis has a width.
    if (last <= first)
        last = first + 60'000;
    const qint64 from = axisMsecs(first);
    const qint64 to = axisMsecs(last);

    // The levels, both signs on a profile; a level beyond the values widens the scale.
    const auto level = [&](const std::optional<double> &value, const QColor &colour, const QString &name) {
        if (!value)
            return;
        const double v = std::fabs(*value);
        addLevelLine(chart, v, from, to, colour, name);
        high = any ? qMax(high, v) : v;
        if (!data.tunnel) {
            addLevelLine(chart, -v, from, to, colour, name);
            low = qMin(low, -v);
        }
    };
    level(levels.alert, alertColour(), QStringLiteral("Alert"));
    level(levels.alarm, alarmColour(), QStringLiteral("Alarm"));

    x->setRange(QDateTime::fromMSecsSinceEpoch(from), QDateTime::fromMSecsSinceEpoch(to));
    // Example: 800 columns give 5 ticks, 400 give 3 (the lower bound), and 2000 give 9 (the upper
    // bound).
    x->setTickCount(qBound(3, columns / 160, 9)); // room for each date below its tick
    const qint64 span = last - first;
    x->setFormat(span > 3 * 365 * MsecsPerDay ? QStringLiteral("yyyy-MM")
                 : span > 3 * MsecsPerDay    ? QStringLiteral("yy-MM-dd")
                                             : QStringLiteral("MM-dd HH:mm"));
    if (!(high > low)) {
        low -= 1.0;
        high += 1.0;
    }
    // Example: values from 2 to 12 give room 0.5 and a range of 1.5 to 12.5, before
    // applyNiceNumbers adjusts it to round steps.
    const double room = (high - low) * 0.05;
    y->setTickCount(9);
    y->setRange(low - room, high + room);
    y->applyNiceNumbers();
    chart->legend()->setVisible(data.series.size() <= LegendLimit);
}

} // namespace kvl
