// SelfPatch: the updater. Started by the update check with the program folder and the
// process id of the program, it waits for the program to end, replaces the files whose
// published version differs (see update/selfpatch.h), and starts the program again. What
// it does is printed and appended to "SelfPatch.log" in the program folder, since nobody
// watches a detached updater's output.
//
// Whatever happens, a program that starts is left behind and started once: the new one
// when it shows its window, else the earlier files are put back and the earlier program is
// started. The updater never starts itself, so no update can chain restarts.

#include "app/programfolder.h"
#include "update/selfpatch.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <exception>
#include <functional>

namespace {

// The program being replaced may take this long to close its window and end (saving its
// settings, finishing a download); the reason for the wait is logged meanwhile.
constexpr int WaitForProgramMs = 180000;
constexpr int WaitReportEveryMs = 20000;
// A new program has this long to show its window.
constexpr int WaitForWindowMs = 60000;

int update(const QString &folder, qint64 pid, bool restart, const std::function<void(const QString &)> &log)
{
    if (pid > 0 && kvl::SelfPatch::processRunning(pid)) {
        log(QStringLiteral("Waiting for the program (process %1) to end before replacing files").arg(pid));
        QElapsedTimer waited;
        waited.start();
        QDeadlineTimer deadline(WaitForProgramMs);
        qint64 reported = 0;
        while (kvl::SelfPatch::processRunning(pid) && !deadline.hasExpired()) {
            QThread::msleep(100);
            if (waited.elapsed() - reported >= WaitReportEveryMs) {
                reported = waited.elapsed();
                log(QStringLiteral("The program (process %1) is still running after %2 s; waiting up to %3 s")
                        .arg(pid)
                        .arg(reported / 1000)
                        .arg(WaitForProgramMs / 1000));
            }
        }
        if (kvl::SelfPatch::processRunning(pid)) {
            // It is still there and still the installed program: nothing to start.
            log(QStringLiteral("The program (process %1) is still running after %2 s: nothing replaced, "
                               "the installed program is left as it is")
                    .arg(pid)
                    .arg(WaitForProgramMs / 1000));
            return 1;
        }
    }

    kvl::SelfPatch patch(folder, log);
    const kvl::SelfPatch::Outcome outcome = patch.run();
    using Outcome = kvl::SelfPatch::Outcome;
    switch (outcome) {
    case Outcome::UpToDate:
        log(QStringLiteral("Nothing to replace"));
        break;
    case Outcome::NotApplied:
        log(QStringLiteral("Update not applied; the program folder is as it was"));
        break;
    case Outcome::Damaged:
        log(QStringLiteral("Update failed and not every earlier file could be put back (see above)"));
        break;
    case Outcome::Updated:
        break;
    }
    if (outcome != Outcome::Updated) {
        if (restart)
            patch.startProgram();
        return outcome == Outcome::UpToDate ? 0 : 1;
    }
    if (!restart) {
        log(QStringLiteral("Update complete; the earlier files are kept as .old"));
        return 0;
    }
    switch (patch.startAndConfirm(WaitForWindowMs)) {
    case kvl::SelfPatch::Start::Confirmed:
        patch.removeKeptFiles();
        log(QStringLiteral("Update complete"));
        return 0;
    case kvl::SelfPatch::Start::StillRunning:
        log(QStringLiteral("Update complete; the new program runs but has not reported its window within %1 s, "
                           "so the earlier files are kept as .old")
                .arg(WaitForWindowMs / 1000));
        return 0;
    case kvl::SelfPatch::Start::Failed:
        break;
    }
    if (patch.putBack()) {
        log(QStringLiteral("Update not applied: the new program did not start; the earlier files are put back"));
        patch.startProgram();
    } else {
        log(QStringLiteral("Update failed: the new program did not start and not every earlier file could be put "
                           "back (see above)"));
        patch.startProgram();
    }
    return 1;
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
    try {
        return update(folder, options.isSet(waitPid) ? options.value(waitPid).toLongLong() : 0,
                      !options.isSet(noRestart), log);
    } catch (const std::exception &e) {
        log(QStringLiteral("Stopped by an unexpected error: %1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        log(QStringLiteral("Stopped by an unexpected error"));
    }
    // Whatever stopped the update, the user gets a program back.
    try {
        if (!options.isSet(noRestart))
            kvl::SelfPatch(folder, log).startProgram();
    } catch (...) {
    }
    return 2;
}
