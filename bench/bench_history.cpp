// The History page on a large result file: 100,000 hourly lines (more than eleven years)
// of 64 sensors, read into the series, reduced to the pixel columns of a 1600-pixel wide
// chart, and drawn into a 1600 x 1000 picture as the window and kvl520cli draw it. Prints
// the time of each step, a redraw for a new date filter (the series stay in memory), the
// points drawn, and the peak memory.

#include "chartdraw/chartdrawing.h"
#include "chartdraw/historychart.h"
#include "monitoring/historyseries.h"
#include "monitoring/reduction.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <QtCharts/QChartView>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <sys/resource.h>

using namespace kvl;

namespace {

constexpr int Lines = 100'000;
constexpr int Sensors = 64;
constexpr int Width = 1600;

qint64 writeResultFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    const QDateTime start(QDate(2014, 1, 1), QTime(0, 0), Qt::UTC);
    std::string block;
    for (int n = 0; n < Lines; ++n) {
        block += start.addSecs(qint64(n) * 3600).toString(QStringLiteral("yy-MM-dd,HH:mm:ss")).toStdString();
        for (int k = 0; k < Sensors; ++k) {
            char value[24];
            const double v = k * 2.0 + n * 1e-4 * (k % 5) + std::sin(n / 24.0 + k) * 0.3 + ((n * 7919 + k) % 4999 == 0 ? 5.0 : 0.0);
            std::snprintf(value, sizeof value, ",%.3f", v);
            block += value;
        }
        block += "\r\n";
        if (block.size() > (1 << 20)) {
            f.write(block.data(), qint64(block.size()));
            block.clear();
        }
    }
    f.write(block.data(), qint64(block.size()));
    return f.size();
}

// Processor time of this process in ms: on a shared machine the wall time also counts
// the waits for a core, so both are printed.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BENCH_3DS.TXT"));
    const qint64 bytes = writeResultFile(path);
    std::printf("result file: %d lines x %d sensors, %.1f MB\n", Lines, Sensors, bytes / 1e6);
    const long before = peakKilobytes();

    HistoryRequest request;
    request.filePath = path;
    request.xStart = 1;
    request.quantity = Sensors;
    QElapsedTimer timer;
    timer.start();
    double cpu = cpuMs();
    HistoryData data;
    QString error;
    if (!readHistory(request, &data, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double readMs = timer.nsecsElapsed() / 1e6;
    const double readCpu = cpuMs() - cpu;

    timer.restart();
    cpu = cpuMs();
    size_t points = 0;
    const LineRange all;
    for (const HistorySeries &series : std::as_const(data.series))
        points += reduceToColumns(data.times, series.values, all.firstMsecs, all.lastMsecs, Width).size();
    const double reduceMs = timer.nsecsElapsed() / 1e6;
    const double reduceCpu = cpuMs() - cpu;

    // The chart as the window shows it: reduced, set into the chart, painted.
    QChartView view(makeHistoryChart());
    view.resize(Width, 1000);
    QImage image(Width, 1000, QImage::Format_ARGB32_Premultiplied);
    const auto draw = [&](const LineRange &range) {
        showHistory(view.chart(), data, range, Width, HistoryLevels{2.5, 4.0});
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        view.render(&painter);
    };
    timer.restart();
    cpu = cpuMs();
    draw(all);
    const double drawMs = timer.nsecsElapsed() / 1e6;
    const double drawCpu = cpuMs() - cpu;

    // A new date filter: one year, from the series in memory.
    timer.restart();
    cpu = cpuMs();
    draw(dayRange(QDate(2020, 1, 1), QDate(2020, 12, 31)));
    const double filterMs = timer.nsecsElapsed() / 1e6;
    const double filterCpu = cpuMs() - cpu;

    std::printf("             wall ms   cpu ms\n");
    std::printf("read:     %10.1f %8.1f  (%lld lines, %lld values)\n", readMs, readCpu, qlonglong(data.lineCount()),
                qlonglong(data.lineCount()) * Sensors);
    std::printf("reduce:   %10.1f %8.1f  (%zu points kept of %lld, %d columns)\n", reduceMs, reduceCpu, points,
                qlonglong(data.lineCount()) * Sensors, Width);
    std::printf("draw:     %10.1f %8.1f  (reduce, set and paint 1600 x 1000)\n", drawMs, drawCpu);
    std::printf("total:    %10.1f %8.1f  (read + reduce + draw)\n", readMs + reduceMs + drawMs,
                readCpu + reduceCpu + drawCpu);
    std::printf("refilter: %10.1f %8.1f  (one year, series in memory)\n", filterMs, filterCpu);
    std::printf("peak memory: %.1f MB (%.1f MB before reading)\n", peakKilobytes() / 1024.0, before / 1024.0);
    return 0;
}
