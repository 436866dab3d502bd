#pragma once
// What the chart window draws, as plain data: the kind of chart, one series per checked
// date-time with its points, and the value grids beside the chart. The core fills it; the
// drawing layer shows it, in the window and in the console's pictures alike.

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

namespace kvl {

enum class ChartKind {
    None,    // nothing drawn yet
    Profile, // "3DS-H": one value per sensor over the labels 1 ... n
    Tunnel,  // "3DS-Tunnel": an outline of (X, Y) points from (0, 0), in insertion order
};

struct ChartSeries {
    QString title;          // the date-time text
    QList<QPointF> points;  // profile: (k + 1, value); tunnel: (x, y)
    QStringList xTexts;     // the values as the grid shows them (profile: the label k + 1)
    QStringList yTexts;
};

// A value grid below its header row ("Date Time", "Data1" ... "Data254"): entry r is the
// grid row r + 1 and belongs to series r: the date and time in column 0, the values
// formatted "0.0##" after it.
using ValueGrid = QList<QStringList>;

struct ChartData {
    ChartKind kind = ChartKind::None;
    QList<ChartSeries> series;
    // The unit of the values ("mm" or "degrees"), as the device's 3DS group computes them;
    // empty when that is not known.
    QString valueUnit;
    ValueGrid gridH;   // profile chart
    ValueGrid gridTX;  // tunnel chart, X values
    ValueGrid gridTY;  // tunnel chart, Y values
};

} // namespace kvl
