// The Qt Charts drawing shared by the window and the console: series and axes from the
// core's chart data, the tunnel chart's width rule, and pictures saved as PNG and SVG.
// With KVL_CHART_SHOTS set to a folder, the pictures are also left there to look at.

#include "chartdraw/chartdrawing.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <QtCharts/QLegend>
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

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString shotPath(const QString &name, const QTemporaryDir &dir)
{
    const QString shots = qEnvironmentVariable("KVL_CHART_SHOTS");
    return shots.isEmpty() ? dir.filePath(name) : shots + u'/' + name;
}

} // namespace

// The chart in a scene of its own at `size`, laid out as a view would show it.
struct Shown {
    QGraphicsScene scene;
    QChart *chart;
    Shown(QChart *shown, QSize size) : chart(shown)
    {
        scene.addItem(chart);
        chart->setGeometry(QRectF(QPointF(0, 0), size));
        layOutNow(chart);
    }
    ~Shown() { scene.removeItem(chart); } // the chart's owner deletes it
};

// Units per pixel of an axis over the plot area.
double scaleOf(const QChart *chart, Qt::Orientation orientation)
{
    const auto *a = qobject_cast<QValueAxis *>(chart->axes(orientation).first());
    const QRectF area = chart->plotArea();
    return (a->max() - a->min()) / (orientation == Qt::Horizontal ? area.width() : area.height());
}

// The colours of the series drawn, as the picture's strokes name them.
QStringList strokeColours(const QByteArray &svg)
{
    QStringList colours;
    for (const QColor &c : {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c)}) {
        if (svg.contains("stroke=\"" + c.name().toLatin1() + '"'))
            colours << c.name();
    }
    return colours;
}

// Whether the picture has the colour within two pixels of `at`.
bool colourNear(const QImage &image, QPointF at, const QColor &colour)
{
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p = at.toPoint() + QPoint(dx, dy);
            if (image.rect().contains(p) && image.pixelColor(p) == colour)
                return true;
        }
    }
    return false;
}

class ChartDrawingTest : public QObject {
    Q_OBJECT
private slots:
    void profileChart();
    void tunnelChart();
    void axesNamed_data();
    void axesNamed();
    void tunnelScalesAreEqual_data();
    void tunnelScalesAreEqual();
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
    QVERIFY(!chart->legend()->isVisible()); // the window's tunnel chart has none
    showChartData(chart.get(), tunnelData(), true);
    QCOMPARE(chart->title(), QStringLiteral("전단면 내공변위 모니터링"));
    QVERIFY(chart->legend()->isVisible());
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
    // Each outline in a colour of its own, as the profile's curves.
    auto *first = qobject_cast<QLineSeries *>(chart->series().first());
    QVERIFY(first->pen().color() != outline->pen().color());
    // A legend when asked for (a picture has no grids beside it to tell the curves apart).
    showChartData(chart.get(), tunnelData(), false);
    QVERIFY(!chart->legend()->isVisible());
}

void ChartDrawingTest::axesNamed_data()
{
    QTest::addColumn<bool>("tunnel");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("bottom");
    QTest::addColumn<QString>("left");
    QTest::newRow("profile in mm") << false << "mm" << "Sensor number" << "mm";
    QTest::newRow("profile in degrees") << false << "degrees" << "Sensor number" << "degrees";
    QTest::newRow("profile, unit unknown") << false << "" << "Sensor number" << "value";
    QTest::newRow("tunnel in mm") << true << "mm" << "X (mm)" << "Y (mm)";
    QTest::newRow("tunnel, unit unknown") << true << "" << "X (value)" << "Y (value)";
}

void ChartDrawingTest::axesNamed()
{
    QFETCH(bool, tunnel);
    QFETCH(QString, unit);
    QFETCH(QString, bottom);
    QFETCH(QString, left);
    std::unique_ptr<QChart> chart(tunnel ? makeTunnelChart() : makeProfileChart());
    ChartData data = tunnel ? tunnelData() : profileData();
    data.valueUnit = unit;
    showChartData(chart.get(), data, true);
    QCOMPARE(chart->axes(Qt::Horizontal).first()->titleText(), bottom);
    QCOMPARE(chart->axes(Qt::Vertical).first()->titleText(), left);
}

void ChartDrawingTest::tunnelScalesAreEqual_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("legend");
    QTest::newRow("console picture") << QSize(1600, 1000) << true;
    QTest::newRow("tall view") << QSize(500, 900) << false;
    QTest::newRow("square view") << QSize(700, 700) << false;
}

// A ring looks like a ring: a millimetre is as long across as up, whatever the chart's
// proportions, while the outline stays wholly in view.
void ChartDrawingTest::tunnelScalesAreEqual()
{
    QFETCH(QSize, size);
    QFETCH(bool, legend);
    std::unique_ptr<QChart> owned(makeTunnelChart());
    QChart *chart = owned.get();
    Shown shown(chart, size);
    showChartData(chart, tunnelData(), legend);
    layOutNow(chart);
    const double across = scaleOf(chart, Qt::Horizontal);
    const double up = scaleOf(chart, Qt::Vertical);
    QVERIFY2(qAbs(across - up) <= 0.01 * up, qPrintable(QStringLiteral("%1 against %2 mm per pixel").arg(across).arg(up)));
    QVERIFY(chart->plotArea().width() > 0.4 * size.width() || chart->plotArea().height() > 0.4 * size.height());
    // Resized, it fits again.
    chart->setGeometry(QRectF(QPointF(0, 0), size.transposed()));
    layOutNow(chart);
    QVERIFY(qAbs(scaleOf(chart, Qt::Horizontal) - scaleOf(chart, Qt::Vertical)) <= 0.01 * scaleOf(chart, Qt::Vertical));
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
    // The curves are where the chart puts their points: the second sensor of each curve
    // lies on a pixel of that curve's colour (the chart laid out at the picture's size).
    {
        Shown atPictureSize(profile.get(), QSize(1600, 1000));
        for (int r = 0; r < 3; ++r) {
            auto *series = qobject_cast<QLineSeries *>(profile->series()[r]);
            const QPointF at = profile->mapToPosition(series->at(1), series);
            QVERIFY2(colourNear(image, at, series->pen().color()),
                     qPrintable(QStringLiteral("curve %1 at %2,%3: %4").arg(r).arg(at.x()).arg(at.y())
                                    .arg(image.pixelColor(at.toPoint()).name())));
        }
    }

    // The SVG draws one stroke colour per curve, and none without curves.
    const QString svg = shotPath(QStringLiteral("tunnel.svg"), dir);
    QVERIFY2(saveChartPicture(tunnel.get(), svg, QSize(1600, 1000), &error), qPrintable(error));
    QCOMPARE(strokeColours(readAll(svg)), (QStringList{QStringLiteral("#1f77b4"), QStringLiteral("#d62728")}));
    std::unique_ptr<QChart> empty(makeTunnelChart());
    showChartData(empty.get(), ChartData{}, true);
    const QString emptySvg = dir.filePath(QStringLiteral("empty.svg"));
    QVERIFY(saveChartPicture(empty.get(), emptySvg, QSize(1600, 1000), &error));
    QVERIFY(readAll(emptySvg).contains("<svg"));
    QCOMPARE(strokeColours(readAll(emptySvg)), QStringList());
    QVERIFY(saveChartPicture(tunnel.get(), shotPath(QStringLiteral("tunnel.png"), dir), QSize(1600, 1000), &error));

    QVERIFY(!saveChartPicture(profile.get(), dir.filePath(QStringLiteral("no/such/folder.png")), QSize(100, 100), &error));
    QVERIFY(error.contains(QStringLiteral("no/such/folder.png")));
}

QTEST_MAIN(ChartDrawingTest)
#include "tst_chartdrawing.moc"
