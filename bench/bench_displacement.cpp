// The 3DS "Calculation" on a large data file: 100,000 lines of 64 channels (about 44 MB)
// with ten groups in use (single-axis, double-axis and tunnel), parsed, computed and
// appended to both result files exactly as the button does it. Prints the input rate,
// the peak memory, where the time goes, and the cost per line and per sensor for half
// the lines and for half the groups, to show the cost is linear in both.

#include "results/displacement.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include <sys/resource.h>

using namespace kvl;

namespace {

constexpr int Channels = 64;

// "26/05/12 03:00:00,0.1234,-1.2345,..." lines, slowly drifting angles.
qint64 writeDataFile(const QString &path, int lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    std::string block;
    for (int n = 0; n < lines; ++n) {
        char head[32];
        std::snprintf(head, sizeof head, "26/05/%02d %02d:%02d:00", 1 + n / 1440 % 28, n / 60 % 24, n % 60);
        block += head;
        for (int c = 0; c < Channels; ++c) {
            char value[24];
            std::snprintf(value, sizeof value, ",%.4f", (c % 16) * 0.37 - 2.0 + (n % 97) * 0.0007);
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

// Ten groups over the 64 channels: 4 single-axis (6 sensors), 3 double-axis (2 x 4) and 3
// tunnel (4 sensors): 64 channels read, 76 values written per line.
_3DSGroupList tenGroups(int groupsInUse)
{
    _3DSGroupList groups;
    int channel = 1;
    const auto add = [&](int g, int type, int n, int unit, int mode) {
        _3DSGroupInfo &group = groups[g];
        group.Use_flg = g < groupsInUse;
        group.SensorType = type;
        group.SensorQtn = n;
        group.SensorLength = 1000;
        group.ResultUnit = unit;
        group.Mode = mode;
        group.XStartCh = channel;
        channel += n;
        if (type == Type3DS_V_D) {
            group.YStartCh = channel;
            channel += n;
        }
        for (int k = 0; k < n; ++k) {
            group.SensorInfo[size_t(k)].P_Offset = 0.1f * float(k);
            group.SensorInfo[size_t(k)].R_Offset = -0.1f * float(k);
        }
    };
    add(0, Type3DS_H, 6, 2, 2);
    add(1, Type3DS_Tunnel, 4, 2, 1);
    add(2, Type3DS_V_D, 4, 3, 1);
    add(3, Type3DS_V_S, 6, 1, 2);
    add(4, Type3DS_Tunnel, 4, 3, 2);
    add(5, Type3DS_V_D, 4, 2, 2);
    add(6, TypeIPI_S, 6, 3, 1);
    add(7, Type3DS_Tunnel, 4, 1, 2);
    add(8, TypeIPI_D, 4, 1, 1);
    add(9, Type3DS_H, 6, 2, 1);
    return groups;
}

long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

int sensorsInUse(const _3DSGroupList &groups)
{
    int sensors = 0;
    for (int g = 0; g < _3DSGroupList::GroupCount; ++g)
        if (groups[g].Use_flg)
            sensors += groups[g].SensorQtn * (groups[g].SensorType == Type3DS_V_D || groups[g].SensorType == TypeIPI_D ? 2 : 1);
    return sensors;
}

// Processor time of this process so far, in seconds: the machine is shared, so rates are
// given per second of processor time (one core), not per second of wall time.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto secs = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return secs(usage.ru_utime) + secs(usage.ru_stime);
}

struct Run {
    double seconds = 0;     // processor time
    double wallSeconds = 0;
    qint64 bytes = 0;
    qint64 lines = 0;
    CalculationTimings timings;
};

Run calculate(const QTemporaryDir &dir, int lines, int groupsInUse)
{
    Run run;
    const QString data = dir.filePath(QStringLiteral("CR000.TXT"));
    run.bytes = writeDataFile(data, lines);
    const QString results = dir.filePath(QStringLiteral("3DSData"));
    QDir(results).removeRecursively();
    CalculationJob job;
    job.dataFile = data;
    job.resultFolder = results;
    job.resultName = QStringLiteral("CR000_3DS");
    job.timings = &run.timings;
    const _3DSGroupList groups = tenGroups(groupsInUse);
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = cpuSeconds();
    const CalculationOutcome outcome = Calculation3D(groups, job);
    run.seconds = cpuSeconds() - cpuBefore;
    run.wallSeconds = double(timer.nsecsElapsed()) / 1e9;
    run.lines = outcome.linesComputed;
    return run;
}

double ms(std::chrono::nanoseconds d) { return double(d.count()) / 1e6; }

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    // Small first: the peak memory after it is the baseline the large file must not raise.
    const Run small = calculate(dir, 10000, 10);
    const long peakSmall = peakKiB();
    const Run full = calculate(dir, 100000, 10);
    const long peakFull = peakKiB();
    const Run halfLines = calculate(dir, 50000, 10);
    const Run halfGroups = calculate(dir, 100000, 5);

    const double mb = double(full.bytes) / 1e6;
    std::printf("data file: %lld lines x %d channels, %.1f MB; 10 groups, %d sensor readings a line\n",
                static_cast<long long>(full.lines), Channels, mb, sensorsInUse(tenGroups(10)));
    std::printf("Calculation: %.3f s of processor time, %.1f MB/s of input on one core (%.3f s wall time)\n",
                full.seconds, mb / full.seconds, full.wallSeconds);
    const CalculationTimings &t = full.timings;
    const double measured = ms(t.read) + ms(t.parse) + ms(t.compute) + ms(t.write);
    const auto share = [&](std::chrono::nanoseconds d) { return 100.0 * ms(d) / measured; };
    std::printf("  where the time goes: read %.1f %%, parse (field splitting) %.1f %%, compute and format %.1f %%, "
                "write both result files %.1f %%\n",
                share(t.read), share(t.parse), share(t.compute), share(t.write));

    // The formatting alone, on as many values as the run wrote.
    const int valuesPerLine = 76;
    std::string out;
    out.reserve(1 << 20);
    const ValueFormat format;
    const double formatStart = cpuSeconds();
    double sink = 0;
    for (qint64 i = 0; i < full.lines * valuesPerLine; ++i) {
        appendValue(out, double(i % 100000) * 0.0137 - 500.0, format);
        if (out.size() > (1 << 19)) {
            sink += double(out.size());
            out.clear();
        }
    }
    const double formatSeconds = cpuSeconds() - formatStart;
    std::printf("  formatting alone: %lld values in %.3f s of processor time (%.0f ns a value, %.1f %% of the run)\n",
                static_cast<long long>(full.lines * valuesPerLine), formatSeconds,
                formatSeconds * 1e9 / double(full.lines * valuesPerLine), 100.0 * formatSeconds / full.seconds);

    std::printf("peak memory: %ld KiB after 10,000 lines, %ld KiB after 100,000 lines\n", peakSmall, peakFull);
    const auto perLineSensor = [](const Run &r, int sensors) { return r.seconds * 1e9 / double(r.lines) / sensors; };
    std::printf("cost per line: %.0f ns (100,000 lines), %.0f ns (50,000 lines), %.0f ns (10,000 lines)\n",
                full.seconds * 1e9 / double(full.lines), halfLines.seconds * 1e9 / double(halfLines.lines),
                small.seconds * 1e9 / double(small.lines));
    std::printf("cost per line and sensor: %.1f ns (10 groups, %d sensors), %.1f ns (5 groups, %d sensors)\n",
                perLineSensor(full, sensorsInUse(tenGroups(10))), sensorsInUse(tenGroups(10)),
                perLineSensor(halfGroups, sensorsInUse(tenGroups(5))), sensorsInUse(tenGroups(5)));
    return sink < 0 ? 1 : 0;
}
