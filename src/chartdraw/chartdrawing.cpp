#include "chartdraw/chartdrawing.h"

#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QSvgGenerator>

#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <cmath>

namespace kvl {

namespace {

// Colours that stay apart from each other on white, for up to a dozen curves in a row.
const QList<QColor> &seriesColours()
{
    static const QList<QColor> colours{
        QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
        QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b), QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf),
        QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22), QColor(0x00, 0x33, 0x99), QColor(0x99, 0x00, 0x33)};
    return colours;
}

QValueAxis *axis(const QChart *chart, Qt::Alignment alignment)
{
    const QList<QAbstractAxis *> axes = chart->axes(alignment == Qt::AlignBottom ? Qt::Horizontal : Qt::Vertical);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis *>(axes.first());
}

QChart *makeChart()
{
    auto *chart = new QChart;
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(8, 8, 8, 8));
    chart->setAnimationOptions(QChart::NoAnimation);
    auto *x = new QValueAxis;
    auto *y = new QValueAxis;
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Type that reads at a glance on a full screen and in a report's picture.
    QFont labels = x->labelsFont();
    labels.setPointSizeF(11);
    QFont titles = labels;
    titles.setBold(true);
    for (QValueAxis *a : {x, y}) {
        a->setGridLineVisible(true);
        a->setLabelsFont(labels);
        a->setTitleFont(titles);
        a->setRange(0, 1);
    }
    QFont legend = chart->legend()->font();
    legend.setPointSizeF(11);
    chart->legend()->setFont(legend);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeRectangle);
    return chart;
}

// The lower and upper values of the points, with a little room around them.
void fitRange(QValueAxis *axis, double low, double high, bool includeZero)
{
    if (includeZero) {
        low = qMin(low, 0.0);
        high = qMax(high, 0.0);
    }
    if (!(high > low)) {
        low -= 1.0;
        high += 1.0;
    }
    const double room = (high - low) * 0.05;
    axis->setTickCount(9); // finer steps keep the nice range close to the values
    axis->setRange(low - room, high + room);
    axis->applyNiceNumbers();
}

// Keeps a tunnel chart's scales equal: one millimetre is as long across as up, so that a
// ring looks like a ring. The axes keep their (nice) ranges; the plot area is narrowed or
// lowered, centred in the room the chart gives it, to the ranges' proportions. After each
// change of size or ranges the chart first lays its plot area out on its own, then this
// fits it.
class EqualScales final : public QObject {
public:
    explicit EqualScales(QChart *chart) : QObject(chart), m_chart(chart)
    {
        connect(chart, &QChart::plotAreaChanged, this, &EqualScales::fit);
        connect(chart, &QGraphicsWidget::geometryChanged, this, &EqualScales::refit);
    }

    // Lets the chart lay its plot area out again, and fits it then.
    void refit()
    {
        m_fitting = true;
        if (m_chart->plotArea() != QRectF() && m_fixed) {
            m_fixed = false;
            m_chart->setPlotArea(QRectF());
        } else {
            fit(m_chart->plotArea());
        }
    }

private:
    void fit(const QRectF &room)
    {
        if (!m_fitting || room.width() < 1 || room.height() < 1)
            return;
        const QValueAxis *x = axis(m_chart, Qt::AlignBottom);
        const QValueAxis *y = axis(m_chart, Qt::AlignLeft);
        if (!x || !y || !(x->max() > x->min()) || !(y->max() > y->min()))
            return;
        // The larger of the two scales (units per pixel) for both axes.
        const double perPixel = qMax((x->max() - x->min()) / room.width(), (y->max() - y->min()) / room.height());
        QRectF area(0, 0, (x->max() - x->min()) / perPixel, (y->max() - y->min()) / perPixel);
        area.moveCenter(room.center());
        m_fitting = false;
        m_fixed = true;
        m_chart->setPlotArea(area);
    }

    QChart *m_chart;
    bool m_fitting = false; // waiting for the chart's own layout of the plot area
    bool m_fixed = false;   // the plot area is the one fitted here
};

} // namespace

// Which kind a chart was made for.
constexpr char TunnelProperty[] = "kvlTunnelChart";

QChart *makeProfileChart()
{
    QChart *chart = makeChart();
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setVisible(true);
    auto *x = axis(chart, Qt::AlignBottom);
    x->setLabelFormat(QStringLiteral("%.0f"));
    x->setRange(1, 2); // the first sensor's label until curves come
    x->setTickCount(2);
    return chart;
}

QChart *makeTunnelChart()
{
    QChart *chart = makeChart();
    chart->setProperty(TunnelProperty, true);
    chart->setTitle(QStringLiteral("전단면 내공변위 모니터링"));
    QFont font = chart->titleFont();
    font.setPointSizeF(15);
    font.setBold(true);
    chart->setTitleFont(font);
    chart->legend()->setVisible(false);
    new EqualScales(chart);
    return chart;
}

void showChartData(QChart *chart, const ChartData &data, bool legendVisible)
{
    chart->removeAllSeries();
    QValueAxis *x = axis(chart, Qt::AlignBottom);
    QValueAxis *y = axis(chart, Qt::AlignLeft);
    const bool profile = !chart->property(TunnelProperty).toBool();
    // The axes say what they show: the sensor number and the unit of the values.
    const QString unit = data.valueUnit.isEmpty() ? QStringLiteral("value") : data.valueUnit;
    if (profile) {
        x->setTitleText(QStringLiteral("Sensor number"));
        y->setTitleText(unit);
    } else {
        x->setTitleText(QStringLiteral("X (%1)").arg(unit));
        y->setTitleText(QStringLiteral("Y (%1)").arg(unit));
    }
    double xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
    bool any = false;
    int mostPoints = 0;
    for (qsizetype r = 0; r < data.series.size(); ++r) {
        const ChartSeries &s = data.series[r];
        auto *line = new QLineSeries;
        line->setName(s.title);
        line->append(s.points);
        QPen pen(seriesColours()[r % seriesColours().size()]);
        pen.setWidth(2);
        line->setPen(pen);
        line->setPointsVisible(true);
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
        mostPoints = qMax(mostPoints, int(s.points.size()));
        for (const QPointF &p : s.points) {
            if (!any) {
                xLow = xHigh = p.x();
                yLow = yHigh = p.y();
                any = true;
            }
            xLow = qMin(xLow, p.x());
            xHigh = qMax(xHigh, p.x());
            yLow = qMin(yLow, p.y());
            yHigh = qMax(yHigh, p.y());
        }
    }
    if (profile) {
        // The sensors' labels 1 ... n, each at its own tick while they fit.
        const int n = qMax(mostPoints, 1);
        x->setRange(1, qMax(n, 2));
        x->setTickCount(n > 1 && n <= 30 ? n : 2);
        if (n > 30)
            x->applyNiceNumbers();
        fitRange(y, yLow, yHigh, !any);
    } else {
        // The outline starts at (0, 0): both axes keep the origin in view.
        fitRange(x, xLow, xHigh, true);
        fitRange(y, yLow, yHigh, true);
    }
    // Many date-times do not fit side by side below the chart: they are listed beside it.
    chart->legend()->setAlignment(data.series.size() > 6 ? Qt::AlignRight : Qt::AlignBottom);
    chart->legend()->setVisible(legendVisible);
    for (QObject *child : chart->children()) {
        if (auto *scales = dynamic_cast<EqualScales *>(child))
            scales->refit();
    }
}

void layOutNow(QChart *chart)
{
    // A fitted plot area asks for a second layout; two rounds settle it.
    for (int round = 0; round < 2; ++round) {
        if (QGraphicsLayout *layout = chart->layout())
            layout->activate();
        QCoreApplication::sendPostedEvents(chart, QEvent::LayoutRequest);
    }
}

double bottomAxisMaximum(const QChart *chart)
{
    const QValueAxis *x = axis(chart, Qt::AlignBottom);
    return x ? x->max() : 0.0;
}

double leftAxisMaximum(const QChart *chart)
{
    const QValueAxis *y = axis(chart, Qt::AlignLeft);
    return y ? y->max() : 0.0;
}

int tunnelChartWidth(int h, bool autoSize, double bottomMaximum, double leftMaximum)
{
    if (!autoSize || leftMaximum == 0.0)
        return h;
    const double w = std::round(double(h) * (bottomMaximum / leftMaximum));
    if (!std::isfinite(w) || w < 100.0)
        return h;
    return int(qMin(w, 100000.0));
}

bool saveChartPicture(QChart *chart, const QString &path, QSize size, QString *error)
{
    // The chart is drawn in a scene of its own at the picture's size, then given back.
    QGraphicsScene *previousScene = chart->scene();
    const QRectF previousGeometry = chart->geometry();
    QGraphicsScene scene;
    if (previousScene)
        previousScene->removeItem(chart);
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    layOutNow(chart);
    const auto giveBack = [&] {
        scene.removeItem(chart);
        if (previousScene) {
            previousScene->addItem(chart);
            chart->setGeometry(previousGeometry);
            layOutNow(chart);
        }
    };

    bool ok = false;
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        QPainter painter;
        if (painter.begin(&svg)) {
            painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
            scene.render(&painter, QRectF(QPointF(0, 0), size), scene.sceneRect());
            ok = painter.end();
        }
    } else {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        scene.render(&painter, QRectF(QPointF(0, 0), size), scene.sceneRect());
        painter.end();
        ok = image.save(path, "PNG");
    }
    giveBack();
    if (!ok && error)
        *error = QStringLiteral("Cannot write the picture \"%1\"").arg(path);
    return ok;
}

} // namespace kvl
