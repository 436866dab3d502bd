// An idle main window: the desktop program started on the offscreen platform with one
// device and nothing connected, left alone for a while. Prints the processor time it took
// (user and system) as a share of one core, once while shown and once while minimised.
// Target: under 0.2 % of a core while shown.
//
//     bench_idle_window_desktop [seconds]     (default 30)

#include "desktop/kvlapplication.h"
#include "desktop/mainwindow.h"
#include "registry/deviceregistry.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

using namespace kvl;

namespace {

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for a while as the program does (QTest::qWait would poll every
// 10 ms itself and spoil the figure).
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void measure(const char *label, int seconds)
{
    // Settle first: the start-up's own work is not idling.
    idle(1000);
    QElapsedTimer wall;
    wall.start();
    const double before = processorSeconds();
    idle(seconds * 1000);
    const double used = processorSeconds() - before;
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    std::printf("%-10s %6.3f s of processor time in %5.1f s: %5.2f %% of a core\n", label, used, elapsed,
                100.0 * used / elapsed);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    KvlApplication app(argc, argv);
    const int seconds = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 30;
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    DeviceRegistry registry;
    registry.clearSlotsFrom(0);
    registry[0].DeviceSet.DeviceName = QStringLiteral("Idle Logger");
    registry[0].DeviceSet.LogID = QStringLiteral("01");
    registry[0].PortSet.COMPORT = 7;
    registry.SettingSave(home.path());

    TfKVL520_Main window(home.path());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::printf("(the window was not exposed)\n");
    measure("shown", seconds);
    window.showMinimized();
    measure("minimised", seconds);
    return 0;
}
