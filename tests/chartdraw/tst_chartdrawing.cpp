// The Qt Charts drawing shared by the window and the console: series and axes from the
// core's chart data, the tunnel chart's width rule, and pictures saved as PNG and SVG.
// With KVL_CHART_SHOTS set to a folder, the pictures are also left there to look at.

#include "chartdraw/chartdrawing.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <memory>

using namespace kvl;

namespace {

// Three date-times over five sensors, bending further each time.
ChartData profileData()
{
    ChartData data;
    data.kind = ChartKind::Profile;
    for (int r = 0; r < 3; ++r) {
        ChartSeries s;
        s.title = QStringLiteral("24-05-1%1,12:00:00").arg(r);
        for (int k = 0; k < 5; ++k)
            s.points << QPointF(k + 1, (r + 1) * (k * k - 4.0) * 0.5);
        data.series << s;
    }
    return data;
}

// Two outlines of a tunnel's section from (0, 0), opening out a little.
ChartData tunnelData()
{
    ChartData data;
    data.kind = ChartKind::Tunnel;
    for (int r = 0; r < 2; ++r) {
        ChartSeries s;
        s.title = QStringLiteral("24-05-1%1,12:00:00").arg(r);
        s.points << QPointF(0, 0);
        for (int k = 0; k <= 8; ++k) {
            const double a = M_PI * k / 8.0;
            const double radius = 5000.0 + r * 40.0 * std::sin(a);
            s.points << QPointF(radius * (1.0 - std::cos(a)), radius * std::sin(a));
        }
        data.series << s;
    }
    return data;
}

QString shotPath(const QString &name, const QTemporaryDir &dir)
{
    const QString shots = qEnvironmentVariable("KVL_CHART_SHOTS");
    return shots.isEmpty() ? dir.filePath(name) : shots + u'/' + name;
}

} // namespace

class ChartDrawingTest : public QObject {
    Q_OBJECT
private slots:
    void profileChart();
    void tunnelChart();
    void tunnelWidth_data();
    void tunnelWidth();
    void pictures();
};

void ChartDrawingTest::profileChart()
{
    std::unique_ptr<QChart> chart(makeProfileChart());
    showChartData(chart.get(), profileData(), true);
    QCOMPARE(chart->series().size(), 3);
    auto *first = qobject_cast<QLineSeries *>(chart->series().first());
    QVERIFY(first);
    QCOMPARE(first->name(), QStringLiteral("24-05-10,12:00:00"));
    QCOMPARE(first->count(), 5);
    QCOMPARE(first->pen().width(), 2);
    QVERIFY(chart->legend()->isVisible());
    auto *x = qobject_cast<QValueAxis *>(chart->axes(Qt::Horizontal).first());
    QCOMPARE(x->min(), 1.0); // the labels 1 ... 5, one tick each
    QCOMPARE(x->max(), 5.0);
    QCOMPARE(x->tickCount(), 5);
    auto *y = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).first());
    QVERIFY(y->min() <= -6.0 && y->max() >= 18.0);

    // A redraw replaces the series; "Legend View" off hides the legend.
    ChartData fewer = profileData();
    fewer.series.removeLast();
    showChartData(chart.get(), fewer, false);
    QCOMPARE(chart->series().size(), 2);
    QVERIFY(!chart->legend()->isVisible());
    showChartData(chart.get(), ChartData{}, true);
    QVERIFY(chart->series().isEmpty());
}

void ChartDrawingTest::tunnelChart()
{
    std::unique_ptr<QChart> chart(makeTunnelChart());
    showChartData(chart.get(), tunnelData(), true);
    QCOMPARE(chart->title(), QStringLiteral("전단면 내공변위 모니터링"));
    QVERIFY(!chart->legend()->isVisible());
    QCOMPARE(chart->series().size(), 2);
    auto *outline = qobject_cast<QLineSeries *>(chart->series().last());
    QCOMPARE(outline->at(0), QPointF(0, 0));
    QCOMPARE(outline->count(), 10);
    // Points keep their order: the outline goes out and comes back along X.
    QVERIFY(outline->at(5).x() > outline->at(1).x());
    QVERIFY(bottomAxisMaximum(chart.get()) >= 10000.0);
    QVERIFY(leftAxisMaximum(chart.get()) >= 5000.0);
    auto *x = qobject_cast<QValueAxis *>(chart->axes(Qt::Horizontal).first());
    QVERIFY(x->min() <= 0.0);
}

void ChartDrawingTest::tunnelWidth_data()
{
    QTest::addColumn<bool>("autoSize");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("left");
    QTest::addColumn<int>("width");
    QTest::newRow("not automatic") << false << 200.0 << 100.0 << 600;
    QTest::newRow("twice as wide") << true << 200.0 << 100.0 << 1200;
    QTest::newRow("rounded") << true << 1.0 << 3.0 << 200;
    QTest::newRow("left maximum 0") << true << 200.0 << 0.0 << 600;
    QTest::newRow("below 100 pixels") << true << 10.0 << 100.0 << 600;
}

void ChartDrawingTest::tunnelWidth()
{
    QFETCH(bool, autoSize);
    QFETCH(double, bottom);
    QFETCH(double, left);
    QFETCH(int, width);
    QCOMPARE(tunnelChartWidth(600, autoSize, bottom, left), width);
}

void ChartDrawingTest::pictures()
{
    QTemporaryDir dir;
    std::unique_ptr<QChart> profile(makeProfileChart());
    showChartData(profile.get(), profileData(), true);
    std::unique_ptr<QChart> tunnel(makeTunnelChart());
    showChartData(tunnel.get(), tunnelData(), true);

    QString error;
    const QString png = shotPath(QStringLiteral("profile.png"), dir);
    QVERIFY2(saveChartPicture(profile.get(), png, QSize(1600, 1000), &error), qPrintable(error));
    const QImage image(png);
    QCOMPARE(image.size(), QSize(1600, 1000));
    // Something was drawn in the first series' colour, not a blank page.
    int coloured = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            coloured += image.pixelColor(x, y) == QColor(0x1f, 0x77, 0xb4);
    }
    QVERIFY(coloured > 100);

    const QString svg = shotPath(QStringLiteral("tunnel.svg"), dir);
    QVERIFY2(saveChartPicture(tunnel.get(), svg, QSize(1600, 1000), &error), qPrintable(error));
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("<svg"));
    QVERIFY(text.contains("polyline") || text.contains("path"));
    QVERIFY(saveChartPicture(tunnel.get(), shotPath(QStringLiteral("tunnel.png"), dir), QSize(1600, 1000), &error));

    QVERIFY(!saveChartPicture(profile.get(), dir.filePath(QStringLiteral("no/such/folder.png")), QSize(100, 100), &error));
    QVERIFY(error.contains(QStringLiteral("no/such/folder.png")));
}

QTEST_MAIN(ChartDrawingTest)
#include "tst_chartdrawing.moc"
