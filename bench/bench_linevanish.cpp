// A serial line that vanishes during "Last Down": how long the operation takes to end after
// the loss, and how much processor time the program spends meanwhile.
//
// loggersim serves a 64 KiB latest data file at 19200 baud (about 34 s of line time) on a
// pseudo-terminal registered as COM7. The device is connected with the connect button and
// "Last Down" is pressed; two seconds into the read the simulator is sent SIGUSR1, which
// closes its side of the line as a pulled cable would. Each round starts a new simulator
// under the same COM number and connects again.
//
// Printed per round: processor time during the read before the loss (share of one core),
// wall and processor time from the loss to the end of the operation. Targets: the end
// within the read's poll (200 ms) + 1 s of the loss; under 2 % of a core while waiting.
//
//   bench_linevanish [ROUNDS]   (default 3)
// loggersim is taken from $LOGGERSIM, else from the build tree next to this program.

#include "app/session.h"
#include "connection/supervision.h"
#include "e2e/loggersimprocess.h"
#include "link/qtserialport.h"
#include "link/seriallink.h"
#include "logger/downloadactions.h"
#include "registry/deviceregistry.h"
#include "support/recordinghooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

using namespace kvl;
using namespace kvl::test;

namespace {

constexpr int ComNumber = 7;
constexpr qint64 FileBytes = 64 * 1024;
constexpr int LossAfterMs = 2000;  // into the read
constexpr int ReadPollMs = 200;    // the standard read's poll

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

QString loggersimProgram()
{
    const QString fromEnv = qEnvironmentVariable("LOGGERSIM");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../tools/loggersim"));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray dataFile()
{
    QByteArray out;
    for (int i = 0; out.size() < FileBytes; ++i)
        out += "08/05/12 " + QByteArray::number(10 + i % 10) + ":00:00,+1.512,+2.907,+4.101,+5.333\r\n";
    out.truncate(FileBytes);
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 3;
    qputenv("LOGGERSIM", loggersimProgram().toLocal8Bit());

    QTemporaryDir home;
    DeviceRegistry registry;
    Setup &d = registry[0];
    d.DeviceSet.TreeParentsIndex = -1;
    d.DeviceSet.DeviceName = QStringLiteral("Logger");
    d.DeviceSet.LogID = QStringLiteral("01");
    d.PortSet.COMPORT = ComNumber;
    d.PortSet.Baudrate = QStringLiteral("19200");
    d.PortSet.Parity = QStringLiteral("None");
    d.ModemSet.ModemType = QStringLiteral("Direct");
    d.SaveFileSet.SavePath = home.filePath(QStringLiteral("Data"));
    d.SaveFileSet.FileName1 = QStringLiteral("SAVE1");
    if (!writeFile(home.filePath(QStringLiteral("loggerfiles/SL01/SL010.TXT")), dataFile()))
        return 1;

    RecordingHooks hooks;
    Session session;
    session.ProgramFolder = home.path();
    session.setStatusPanels(&hooks);
    session.setDialogs(&hooks);
    session.DeviceInfo = &registry;
    session.Selected_index = 0;
    QtSerialPort port;
    SerialLink link(session, port);

    std::printf("Last Down of %lld bytes at 19200 baud, line pulled %d ms into the read\n", FileBytes, LossAfterMs);
    std::printf("round  cpu-before-loss  loss-to-end wall  loss-to-end cpu  saved\n");
    for (int round = 1; round <= rounds; ++round) {
        LoggerSimProcess sim(home.path());
        sim.setScenario("files=" + home.filePath(QStringLiteral("loggerfiles")).toUtf8() + "\n");
        if (!sim.start(ComNumber)) {
            std::fprintf(stderr, "loggersim: %s\n", qPrintable(sim.error()));
            return 1;
        }
        if (!connectButton(session)) {
            std::fprintf(stderr, "connect failed\n");
            return 1;
        }
        QElapsedTimer wall;
        double cpuAtRead = -1, cpuAtLoss = 0;
        qint64 readStartMs = 0, lossMs = 0;
        // The read starts with "fread"; the line is pulled a fixed time later.
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (cpuAtRead < 0 && session.FileSize > 0) {
                cpuAtRead = processorSeconds();
                readStartMs = wall.elapsed();
            } else if (cpuAtRead >= 0 && wall.elapsed() - readStartMs >= LossAfterMs) {
                watch.stop();
                cpuAtLoss = processorSeconds();
                lossMs = wall.elapsed();
                ::kill(pid_t(sim.process().processId()), SIGUSR1);
            }
        });
        wall.start();
        watch.start();
        const bool saved = lastDownButton(session);
        const qint64 endMs = wall.elapsed();
        const double cpuAtEnd = processorSeconds();
        watch.stop();
        if (lossMs == 0) {
            std::fprintf(stderr, "the read ended before the line was pulled\n");
            return 1;
        }
        const double beforeShare = (cpuAtLoss - cpuAtRead) / (double(lossMs - readStartMs) / 1000.0) * 100.0;
        std::printf("%5d  %13.2f %%  %13lld ms  %12.0f ms  %s\n", round, beforeShare, endMs - lossMs,
                    (cpuAtEnd - cpuAtLoss) * 1000.0, saved ? "yes" : "no");
        sim.process().waitForFinished(5000);
    }
    std::printf("targets: loss-to-end wall <= %d ms (one poll + 1 s), cpu while waiting < 2 %% of a core\n",
                ReadPollMs + 1000);
    return 0;
}
