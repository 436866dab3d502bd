/*
 * Marks points on a chart with circles in the alert or alarm colour. Each non-empty point list
 * becomes one scatter series named MarkerName, attached to all of the chart's axes and hidden from
 * the legend. showLevelMarkers first deletes every series with that name, so repeated calls
 * replace the markers instead of adding to them.
 */
#include "chartdraw/levelmarkers.h"

#include <QtCharts/QLegendMarker>
#include <QtCharts/QScatterSeries>

namespace kvl {

namespace {

const QString MarkerName = QStringLiteral("kvl-level-marker");

void addMarkers(QChart *chart, const QList<QPointF> &points, const QColor &color)
{
    if (points.isEmpty())
        return;
    auto *series = new QScatterSeries(chart);
    series->setObjectName(MarkerName);
    series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    series->setMarkerSize(11);
    series->setColor(color);
    series->setBorderColor(color.darker(140));
    series->append(points);
    chart->addSeries(series);
    for (QAbstractAxis *axis : chart->axes())
        series->attachAxis(axis);
    for (QLegendMarker *marker : chart->legend()->markers(series))
        marker->setVisible(false);
}

} // namespace

QColor alarmColor(AlarmState state)
{
    switch (state) {
    case AlarmState::Alarm:
        return QColor(0xD0, 0x20, 0x20);
    case AlarmState::Alert:
        return QColor(0xF0, 0xA0, 0x00);
    case AlarmState::Normal:
        break;
    }
    // Normal, and any value outside the listed states, is drawn green.
    return QColor(0x30, 0x90, 0x30);
}

void showLevelMarkers(QChart *chart, const QList<QPointF> &alert, const QList<QPointF> &alarm)
{
    // series() returns a copy of the list, so removing series from the chart inside the loop does
    // not disturb the iteration.
    for (QAbstractSeries *series : chart->series()) {
        if (series->objectName() == MarkerName) {
            chart->removeSeries(series);
            delete series;
        }
    }
    addMarkers(chart, alert, alarmColor(AlarmState::Alert));
    addMarkers(chart, alarm, alarmColor(AlarmState::Alarm));
}

} // namespace kvl
