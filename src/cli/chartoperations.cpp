// The chart operation: "3DS Chart" for the selected device, a group chosen, the ChartView
// page shown (its refresh with the stored date filter), date-times checked, and the chart
// drawn as the window draws it, printed point by point and saved as a picture.

#include "chartdraw/chartdrawing.h"
#include "cli/clisession.h"
#include "cli/operations.h"
#include "results/chartpage.h"
#include "results/chartsettings.h"

#include <memory>

namespace kvl::cli {

namespace {

constexpr QSize PictureSize(1600, 1000);

QString checkGroup(const QStringList &args)
{
    bool ok = false;
    const int group = args[0].toInt(&ok);
    return ok && group >= 1 && group <= ChartPageModel::GroupCount
               ? QString()
               : QStringLiteral("GROUP must be a number from 1 to 16, not \"%1\"").arg(args[0]);
}

Outcome drawChart(CliSession &cli, const QStringList &args)
{
    ChartSettings settings;
    ChartPageModel page(cli.session, settings);
    page.FormCreate();
    if (!page.open(cli.deviceTree.tree().selected())) {
        cli.note(QStringLiteral("chart: no device is selected, nothing drawn"));
        return false;
    }
    page.clb3DSGroupListClick(args[0].toInt() - 1);
    page.TabSheet1Show();

    // The final drawing depends only on which date-times are checked, so they are checked
    // together and drawn once rather than redrawn at every check.
    bool allFound = true;
    const QStringList wanted = args.mid(2);
    for (ChartPageModel::DateTimeItem &item : page.dateTimes)
        item.checked = wanted.isEmpty();
    for (const QString &text : wanted) {
        bool found = false;
        for (ChartPageModel::DateTimeItem &item : page.dateTimes) {
            if (item.text == text) {
                item.checked = true;
                found = true;
            }
        }
        if (!found) {
            cli.note(QStringLiteral("chart: the date-time list has no \"%1\", skipped").arg(text));
            allFound = false;
        }
    }
    // A short line ends the drawing with an error; what was drawn is still printed and saved.
    bool drawn = true;
    guarded(cli.session, [&] {
        drawn = false;
        page.redraw();
        drawn = true;
    });

    const ChartData &data = page.chart;
    for (const ChartSeries &series : data.series) {
        cli.out.line(QStringLiteral("series: ") + series.title);
        for (qsizetype k = 0; k < series.xTexts.size(); ++k)
            cli.out.line(QStringLiteral("point: ") + series.xTexts[k] + u',' + series.yTexts.value(k));
    }
    if (data.kind == ChartKind::None)
        cli.note(QStringLiteral("chart: the device's chart kind \"%1\" draws nothing")
                     .arg(settings.device(page.deviceSlot()).SensorType));

    const bool tunnel = data.kind == ChartKind::Tunnel
                        || (data.kind == ChartKind::None && page.box == ChartPageModel::Box::Tunnel);
    std::unique_ptr<QChart> chart(tunnel ? makeTunnelChart() : makeProfileChart());
    showChartData(chart.get(), data, page.legendView);
    QString error;
    if (!saveChartPicture(chart.get(), args[1], PictureSize, &error)) {
        cli.note(QStringLiteral("chart: ") + error);
        return false;
    }
    return allFound && drawn;
}

} // namespace

void addChartOperations(OperationTable &table)
{
    Operation chart{QStringLiteral("chart"),
                    {QStringLiteral("GROUP"), QStringLiteral("OUT")},
                    QStringLiteral("\"3DS Chart\" group GROUP (1-16) with the listed date-times checked (none: all); "
                                   "prints the series and points, saves the chart to OUT (PNG, or SVG for .svg)"),
                    drawChart,
                    checkGroup};
    chart.moreArguments = QStringLiteral("[DATETIME...]");
    table.add(chart);
}

} // namespace kvl::cli
