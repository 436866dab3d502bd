// The reduction of a curve to the columns it is drawn on keeps, per column, the first,
// the last, the least and the greatest point: on random walks with spikes, every column's
// extremes and ends survive, in order, and nothing outside the range or without a
// reading comes through.

#include "monitoring/reduction.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>
#include <map>

using namespace kvl;

class TestReduction : public QObject {
    Q_OBJECT

private slots:
    void keepsEveryExtreme_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("columns");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("many points per column") << 100000 << 800 << 1u;
        QTest::newRow("fewer points than columns") << 300 << 1000 << 2u;
        QTest::newRow("one column") << 5000 << 1 << 3u;
        QTest::newRow("uneven spacing") << 20000 << 333 << 4u;
    }

    void keepsEveryExtreme()
    {
        QFETCH(int, points);
        QFETCH(int, columns);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        std::vector<qint64> times;
        std::vector<double> values;
        qint64 t = 0;
        double v = 0;
        for (int i = 0; i < points; ++i) {
            t += 1 + qint64(random.bounded(seed == 4u ? 50000 : 3600));
            v += random.generateDouble() - 0.5;
            const bool spike = random.bounded(997) == 0;
            const bool gap = random.bounded(101) == 0;
            times.push_back(t);
            values.push_back(gap ? std::numeric_limits<double>::quiet_NaN() : spike ? v * 40 : v);
        }
        const std::vector<ReducedPoint> reduced =
            reduceToColumns(times, values, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                            columns);
        QVERIFY(reduced.size() <= size_t(columns) * 4);

        // Every point kept is an input point, in input order, never a gap.
        for (size_t i = 0; i < reduced.size(); ++i) {
            const ReducedPoint &p = reduced[i];
            QCOMPARE(p.time, times[size_t(p.index)]);
            QCOMPARE(p.value, values[size_t(p.index)]);
            QVERIFY(!std::isnan(p.value));
            if (i > 0)
                QVERIFY(p.index > reduced[i - 1].index);
        }

        // Group the input by the column of the first and last reading, as drawn.
        qint64 low = 0, high = 0;
        bool any = false;
        for (size_t i = 0; i < times.size(); ++i) {
            if (std::isnan(values[i]))
                continue;
            low = any ? qMin(low, times[i]) : times[i];
            high = qMax(high, times[i]);
            any = true;
        }
        struct Expect { double least = INFINITY, greatest = -INFINITY; qsizetype first = -1, last = -1; };
        std::map<int, Expect> expected;
        for (size_t i = 0; i < times.size(); ++i) {
            if (std::isnan(values[i]))
                continue;
            const int c = qBound(0, int(double(times[i] - low) * (double(columns) / double(high - low))), columns - 1);
            Expect &e = expected[c];
            e.least = qMin(e.least, values[i]);
            e.greatest = qMax(e.greatest, values[i]);
            if (e.first < 0)
                e.first = qsizetype(i);
            e.last = qsizetype(i);
        }
        std::map<int, Expect> got;
        for (const ReducedPoint &p : reduced) {
            const int c = qBound(0, int(double(p.time - low) * (double(columns) / double(high - low))), columns - 1);
            Expect &e = got[c];
            e.least = qMin(e.least, p.value);
            e.greatest = qMax(e.greatest, p.value);
            if (e.first < 0)
                e.first = p.index;
            e.last = p.index;
        }
        QCOMPARE(got.size(), expected.size());
        for (const auto &[c, e] : expected) {
            const Expect &g = got[c];
            QCOMPARE(g.least, e.least);
            QCOMPARE(g.greatest, e.greatest);
            QCOMPARE(g.first, e.first);
            QCOMPARE(g.last, e.last);
        }
    }

    // The range cuts the input; a single spike inside one column survives beside its ends.
    void rangeAndSpike()
    {
        const std::vector<qint64> times{0, 10, 20, 30, 40, 50, 60};
        const std::vector<double> values{5, 1, 2, 99, 3, std::numeric_limits<double>::quiet_NaN(), 7};
        const std::vector<ReducedPoint> reduced = reduceToColumns(times, values, 10, 60, 1);
        QList<qsizetype> kept;
        for (const ReducedPoint &p : reduced)
            kept << p.index;
        QCOMPARE(kept, (QList<qsizetype>{1, 3, 6})); // first/least, greatest, last
        QVERIFY(reduceToColumns(times, values, 70, 80, 10).empty());
        QVERIFY(reduceToColumns({}, {}, 0, 1, 10).empty());
    }
};

QTEST_GUILESS_MAIN(TestReduction)
#include "tst_reduction.moc"
