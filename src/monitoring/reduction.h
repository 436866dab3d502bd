#pragma once
// A curve reduced to the pixels it is drawn on: the time range is cut into equal columns
// and each column keeps, of the points that fall into it, the first, the last, the least
// and the greatest (each once, in their order along the curve). A drawn line through
// those points covers the same pixels as one through every point, so no extreme is ever
// lost, and a curve of a hundred thousand points becomes at most four per column.

#include <QtGlobal>

#include <vector>

namespace kvl {

struct ReducedPoint {
    qint64 time;   // as the input times
    double value;
    qsizetype index; // the point's position in the input
};

// times and values run in parallel; a NaN value is no point. Points whose time lies
// outside [first, last] are left out. columns < 1 counts as 1. Columns are visited from
// the earliest; the result is in time order when the input is.
std::vector<ReducedPoint> reduceToColumns(const std::vector<qint64> &times, const std::vector<double> &values,
                                          qint64 first, qint64 last, int columns);

} // namespace kvl
