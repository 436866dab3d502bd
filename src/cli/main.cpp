// kvl520cli: the desktop program's operations without windows.

#include "cli/cliapp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

// Drawing a chart needs the GUI side of Qt; without a display it draws offscreen.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
    bool drawsCharts = false;
    for (int i = 1; i < argc; ++i) {
        for (const char *drawing : {"chart", "history", "report"})
            drawsCharts = drawsCharts || qstrcmp(argv[i], drawing) == 0;
    }
    if (!drawsCharts)
        return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace

int main(int argc, char *argv[])
{
    // The serial port delivers its events through the event loop, which the waits run.
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KVL520"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KVL_VERSION_TEXT));

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return kvl::cli::runCli(arguments, out, err);
}
