// The history operation: the chart window's "History" page for the selected device, a
// group chosen, with the stored date filter and "Offset" checked and the listed sensors
// checked; every point of every curve printed (before any reduction for drawing) and the
// chart saved as a picture.

#include "app/programfolder.h"
#include "chartdraw/chartdrawing.h"
#include "chartdraw/historychart.h"
#include "chartdraw/reportpages.h"
#include "cli/clisession.h"
#include "cli/operations.h"
#include "monitoring/alarmview.h"
#include "monitoring/historyseries.h"
#include "monitoring/reportcontent.h"
#include "registry/deviceregistry.h"
#include "results/chartpage.h"
#include "results/chartsettings.h"

#include <memory>

namespace kvl::cli {

namespace {

// Every saved picture is 1600 by 1000 pixels. The width is also what showHistory is given for
// drawing.
constexpr QSize PictureSize(1600, 1000);

QString checkHistory(const QStringList &args)
{
    bool ok = false;
    const int group = args[0].toInt(&ok);
    // Sensors are only bounded to 1 through 256 here. A group's real sensor count is known only
    // once the device is open, so drawHistory checks it again.
    if (!ok || group < 1 || group > ChartPageModel::GroupCount)
        return QStringLiteral("GROUP must be a number from 1 to 16, not \"%1\"").arg(args[0]);
    for (const QString &sensor : args.mid(2)) {
        const int k = sensor.toInt(&ok);
        if (!ok || k < 1 || k > 256)
            return QStringLiteral("SENSOR must be a number from 1 on, not \"%1\"").arg(sensor);
    }
    return {};
}

Outcome drawHistory(CliSession &cli, const QStringList &args)
{
    ChartSettings settings;
    ChartPageModel page(cli.session, settings);
    page.FormCreate();
    // The page opens on the tree's selected device. Without one, nothing is read or saved.
    if (!page.open(cli.deviceTree.tree().selected())) {
        cli.note(QStringLiteral("history: no device is selected, nothing drawn"));
        return false;
    }
    // GROUP counts from 1 on the command line and from 0 for the page, so "3" picks group index 2.
    const int group = args[0].toInt() - 1;
    page.clb3DSGroupListClick(group);
    const int slot = page.deviceSlot();

    // The request comes from the settings of the page's device slot and the chosen group, and
    // carries that group's sensor quantity.
    HistoryRequest request = historyRequest(settings.device(slot), group);
    bool allSensors = true;
    // Sensors beyond the group's quantity are noted and skipped. For example, "history 1 out.png 3
    // 9" on an eight-sensor group draws sensor 3 and ends false. When no sensors are listed, the
    // list stays empty, which the help describes as all sensors.
    for (const QString &sensor : args.mid(2)) {
        const int k = sensor.toInt();
        if (k > request.quantity) {
            cli.note(QStringLiteral("history: group %1 has %2 sensors, no sensor %3")
                         .arg(group + 1).arg(request.quantity).arg(k));
            allSensors = false;
            continue;
        }
        request.sensors << k;
    }
    // When every listed sensor was skipped, the run stops here: the empty list would otherwise
    // draw all sensors.
    if (!allSensors && request.sensors.isEmpty())
        return false;

    HistoryData data;
    QString error;
    if (!readHistory(request, &data, &error)) {
        cli.note(QStringLiteral("history: ") + error);
        return false;
    }
    for (const HistorySeries &series : std::as_const(data.series)) {
        cli.out.line(QStringLiteral("series: ") + series.name);
        for (qsizetype i = 0; i < data.lineCount(); ++i) {
            // Only values that isReading accepts are printed, each as "point: time,change". A gap
            // in a curve prints no line.
            const double v = series.values[size_t(i)];
            if (isReading(v))
                cli.out.line(QStringLiteral("point: ") + data.dateTimes[i] + u',' + formatChange(v));
        }
    }

    // The name is read from the session's table only when that table exists and the slot lies
    // inside the registry's range. Otherwise groupLevelLines gets an empty QString.
    const QString deviceName = slot >= 0 && slot < DeviceRegistry::SlotCount && cli.session.DeviceInfo
                                   ? (*cli.session.DeviceInfo)[slot].DeviceSet.DeviceName
                                   : QString();
    // The unique_ptr frees the chart on every return path, including a failed save.
    std::unique_ptr<QChart> chart(makeHistoryChart());
    chart->setTitle(QStringLiteral("Group%1").arg(group + 1));
    // A missing from or to date is passed to dayRange as a null QDate.
    showHistory(chart.get(), data, dayRange(request.from.value_or(QDate()), request.to.value_or(QDate())),
                PictureSize.width(), groupLevelLines(cli.session.ProgramFolder, deviceName, group));
    if (!saveChartPicture(chart.get(), args[1], PictureSize, &error)) {
        cli.note(QStringLiteral("history: ") + error);
        return false;
    }
    // Even with a saved chart, the outcome is false when a listed sensor was skipped.
    return allSensors;
}

QString checkReport(const QStringList &args)
{
    // Only the extra arguments are checked as groups. OUT, at args[0], is not checked here.
    for (const QString &group : args.mid(1)) {
        bool ok = false;
        const int g = group.toInt(&ok);
        if (!ok || g < 1 || g > ChartPageModel::GroupCount)
            return QStringLiteral("GROUP must be a number from 1 to 16, not \"%1\"").arg(group);
    }
    return {};
}

Outcome writeReport(CliSession &cli, const QStringList &args)
{
    ChartSettings settings;
    ChartPageModel page(cli.session, settings);
    page.FormCreate();
    if (!page.open(cli.deviceTree.tree().selected())) {
        cli.note(QStringLiteral("report: no device is selected, nothing written"));
        return false;
    }
    QList<int> groups;
    // Group numbers are turned from 1-based to 0-based. When none are listed, the list stays
    // empty, which the summary describes as the marked groups.
    for (const QString &group : args.mid(1))
        groups << group.toInt() - 1;
    const ReportContent content =
        reportContent(cli.session, settings, groups, page.autoSelect, QDateTime::currentDateTime());
    for (const ReportGroup &group : content.groups) {
        // Each group's notes go to standard error, prefixed with its 1-based number, before the
        // PDF is written. Notes do not fail the run.
        for (const QString &note : group.notes)
            cli.note(QStringLiteral("report: Group%1: ").arg(group.group + 1) + note);
    }
    QString error;
    if (!writeReportPdf(content, args[0], &error)) {
        cli.note(QStringLiteral("report: ") + error);
        return false;
    }
    // The printed page count comes from planReportPages on the same content that was written.
    cli.out.line(QStringLiteral("report: %1 (%2 pages)").arg(args[0]).arg(planReportPages(content).size()));
    return true;
}

} // namespace

void addHistoryOperations(OperationTable &table)
{
    Operation history{QStringLiteral("history"),
                      {QStringLiteral("GROUP"), QStringLiteral("OUT")},
                      QStringLiteral("the chart window's \"History\" page of group GROUP (1-16) with the listed sensors "
                                     "(none: all); prints every point, saves the chart to OUT (PNG, or SVG for .svg)"),
                      drawHistory,
                      checkHistory};
    // Setting moreArguments makes parseCommandLine collect the trailing tokens as sensors, and the
    // placeholder appears in the help.
    history.moreArguments = QStringLiteral("[SENSOR...]");
    table.add(history);

    Operation report{QStringLiteral("report"),
                     {QStringLiteral("OUT")},
                     QStringLiteral("an A4 PDF report of the selected device to OUT: title block, per group (listed, "
                                    "1-16; none: the marked groups) its charts, its sensors' table, the alarm log"),
                     writeReport,
                     checkReport};
    report.moreArguments = QStringLiteral("[GROUP...]");
    table.add(report);
}

} // namespace kvl::cli
