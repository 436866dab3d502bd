/*
 * Reduces parallel time and value arrays to at most four points per column in two passes: the
 * first finds the span of the usable points, and the second files each point into a column by its
 * time, tracking the indices of that column's first, last, least and greatest point. The kept
 * indices are then emitted column by column.
 */
#include "monitoring/reduction.h"

#include <algorithm>
#include <cmath>

namespace kvl {

namespace {

// Indices into the input arrays; first stays -1 while no point has fallen into the column, and
// such a column adds nothing to the result.
struct Column {
    qsizetype first = -1, last = -1, least = -1, greatest = -1;
};

} // namespace

std::vector<ReducedPoint> reduceToColumns(const std::vector<qint64> &times, const std::vector<double> &values,
                                          qint64 first, qint64 last, int columns)
{
    std::vector<ReducedPoint> out;
    const qsizetype n = qsizetype(std::min(times.size(), values.size()));
    if (n == 0 || last < first)
        return out;
    columns = std::max(columns, 1);
    // The range actually used, so that the columns spread over the points' own span.
    qint64 low = 0, high = 0;
    bool any = false;
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 t = times[size_t(i)];
        if (t < first || t > last || std::isnan(values[size_t(i)]))
            continue;
        low = any ? std::min(low, t) : t;
        high = any ? std::max(high, t) : t;
        any = true;
    }
    if (!any)
        return out;
    const double span = double(high - low);
    // When every usable point has the same time, scale is 0 and every point lands in column 0.
    const double scale = span > 0 ? double(columns) / span : 0.0;
    std::vector<Column> cells(static_cast<size_t>(columns), Column{});
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 t = times[size_t(i)];
        const double v = values[size_t(i)];
        if (t < first || t > last || std::isnan(v))
            continue;
        // Example: low 0, high 100 and 10 columns give a scale of 0.1, so t = 37 goes to column 3,
        // and t = 100 computes 10, which the clamp puts into column 9.
        int c = int(double(t - low) * scale);
        c = std::clamp(c, 0, columns - 1);
        Column &col = cells[size_t(c)];
        if (col.first < 0) {
            col.first = col.last = col.least = col.greatest = i;
            continue;
        }
        col.last = i;
        if (v < values[size_t(col.least)])
            col.least = i;
        if (v > values[size_t(col.greatest)])
            col.greatest = i;
    }
    out.reserve(size_t(columns) * 4);
    for (const Column &col : cells) {
        if (col.first < 0)
            continue;
        qsizetype keep[4] = {col.first, col.least, col.greatest, col.last};
        // Sorting the indices puts the kept points in input order. A point that is, say, both
        // first and least appears twice, and the duplicates end up next to each other, so the
        // check below keeps it once.
        std::sort(std::begin(keep), std::end(keep));
        for (int j = 0; j < 4; ++j) {
            if (j > 0 && keep[j] == keep[j - 1])
                continue;
            out.push_back(ReducedPoint{times[size_t(keep[j])], values[size_t(keep[j])], keep[j]});
        }
    }
    return out;
}

} // namespace kvl
