// SelfPatch: the updater. Started by the update check with the program folder and the
// process id of the program, it waits for the program to end, replaces the files whose
// published version differs (see update/selfpatch.h), and starts the program again. What
// it does is printed and appended to "SelfPatch.log" in the program folder, since nobody
// watches a detached updater's output.

#include "app/programfolder.h"
#include "update/selfpatch.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace {

// The program being replaced gets this long to close its window and end.
constexpr int WaitForProgramMs = 20000;

bool processRunning(qint64 pid)
{
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return false;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
#else
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("SelfPatch"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KVL_VERSION_TEXT));

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Replaces the program files whose published version differs"));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("Program folder."), QStringLiteral("DIR"));
    const QCommandLineOption waitPid(QStringLiteral("wait-pid"),
                                     QStringLiteral("Wait for this process to end before replacing files."),
                                     QStringLiteral("PID"));
    const QCommandLineOption noRestart(QStringLiteral("no-restart"), QStringLiteral("Do not start the program afterwards."));
    options.addOptions({home, waitPid, noRestart});
    options.process(app);

    const QString folder = kvl::resolveProgramFolder(options.value(home));
    const auto log = [&folder](const QString &text) {
        std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stdout);
        QFile file(kvl::joinPath(folder, QStringLiteral("SelfPatch.log")));
        if (file.open(QIODevice::Append))
            file.write((QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + text
                        + QStringLiteral("\r\n")).toUtf8());
    };

    if (options.isSet(waitPid)) {
        const qint64 pid = options.value(waitPid).toLongLong();
        QDeadlineTimer deadline(WaitForProgramMs);
        while (pid > 0 && processRunning(pid) && !deadline.hasExpired())
            QThread::msleep(100);
        if (pid > 0 && processRunning(pid)) {
            log(QStringLiteral("The program (process %1) is still running: nothing replaced").arg(pid));
            return 1;
        }
    }

    kvl::SelfPatch patch(folder, log);
    const bool updated = patch.run();
    log(updated ? QStringLiteral("Update complete") : QStringLiteral("Update not applied; the program folder is as it was"));
    if (!options.isSet(noRestart) && patch.restartProgram())
        patch.removeKeptFiles();
    return updated ? 0 : 1;
}
