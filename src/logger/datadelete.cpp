/*
 * Deletes the logger's stored data files by sending DEL commands. FileNamesearch maps a group
 * number to up to two file names built from the LogID; PROGRAM_COMMAND_DELTEFILE returns to the
 * root, sends a DEL for each non-empty name with a pause after each and logs the last.
 * DeleteDataAll2 asks for confirmation, closes and reopens terminal mode, then walks groups 1, 2,
 * 4 and 5, moving the download bar to 25, 50, 75 and 100 and closing terminal mode after the last
 * group.
 */
#include "logger/datadelete.h"

#include "app/session.h"
#include "registry/operationdevice.h"
#include "link/exchange.h"
#include "link/receiveframing.h"
#include "logger/clockcommands.h"
#include "logger/filecommands.h"
#include "logger/filetree.h"
#include "registry/deviceregistry.h"

namespace kvl {

namespace {

// The logger needs this long to finish one deletion before it takes the next command.
constexpr int GroupStartPauseMs = 300;
constexpr int DeletePauseMs = 500;

const QString DownBar = QStringLiteral("pgbDown");

// Example: absolute, LogID "07", kind "SL", part 1 gives \SL07\SL071.TXT; without absolute the
// leading backslash is left off, giving SL07\SL071.TXT.
QString dataFile(bool absolute, const QString &logId, const QString &kind, int part)
{
    return (absolute ? QStringLiteral("\\SL") : QStringLiteral("SL")) + logId + QStringLiteral("\\") + kind + logId
        + QString::number(part) + QStringLiteral(".TXT");
}

} // namespace

DeleteGroupNames FileNamesearch(int group, const QString &logId, bool sensorNoCheck)
{
    const QString sl = QStringLiteral("SL");
    const QString cr = QStringLiteral("CR");
    DeleteGroupNames names;
    // Any group other than 1, 2, 4 or 5 gives two empty names, so no DEL is sent for it.
    switch (group) {
    case 1:
        names = {dataFile(true, logId, sl, 0), dataFile(true, logId, sl, 1)};
        break;
    case 2:
        names = {dataFile(false, logId, cr, 0), dataFile(false, logId, cr, 1)};
        break;
    case 4:
        names = {dataFile(false, logId, sl, 1), dataFile(false, logId, cr, 1)};
        break;
    case 5:
        names = {dataFile(false, logId, cr, 1), dataFile(false, logId, cr, 1)};
        break;
    default:
        break;
    }
    // Without the sensor-number check only the first name of the pair is kept.
    if (!sensorNoCheck)
        names.second.clear();
    return names;
}

bool PROGRAM_COMMAND_DELTEFILE(Session &session, int index, int group)
{
    const Setup &device = deviceRecord(session, index);
    session.FileSize = 0;
    session.Buff.clear();
    const DeleteGroupNames names =
        FileNamesearch(group, device.DeviceSet.LogID, device.ScheduleSet.SensorNoCheck);
    session.delay(GroupStartPauseMs);
    PROGRAM_COMMAND_ROOT(session, index);
    QString last;
    // Empty names are skipped; each DEL is shown in the panel but not logged, since the single
    // entry below covers the group.
    for (const QString &name : {names.first, names.second}) {
        if (name.isEmpty())
            continue;
        last = QStringLiteral("DEL ") + name;
        sendCommand(session, last, QStringLiteral("\r\n"), /*showCommand=*/true, /*txLog=*/false);
        session.delay(DeletePauseMs);
    }
    // One log entry per group, naming the last deletion sent.
    Comport_TXMessage(session, session.clock().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                   + QStringLiteral(": ") + last);
    // Always true: no reply to a DEL is checked, so once terminal mode opened the caller runs
    // every group.
    return true;
}

void DeleteDataAll2(Session &session, FileTree *tree)
{
    if (!session.Connect_flg) {
        session.message(QStringLiteral(" Datalogger is Unconnected"));
        return;
    }
    OperationGuard guard(session);
    if (guard.refused())
        return;
    const OperationDevice device(session);
    // The bar is reset before the question, so a declined delete leaves it at 0.
    session.progress().setProgress(DownBar, 0);
    if (!session.question(QStringLiteral("Are you sure you want to delete the saved data?\r\n"
                                         "!!!  Delete all data  !!!\r\n")))
        return;

    // Like every button that talks to the logger, a stop left from before is cleared.
    session.Start_flg();
    session.busyCursor().setBusy(true);
    // finish runs on both the normal and the exception path, so the busy cursor is always turned
    // off and the tree emptied before this returns or rethrows.
    const auto finish = [&] {
        session.busyCursor().setBusy(false);
        if (tree)
            tree->clear();
    };
    try {
        const int index = session.Selected_index;
        // Without a valid slot or DeviceInfo nothing is sent, though finish still clears the tree.
        if (index >= 0 && index < DeviceRegistry::SlotCount && session.DeviceInfo) {
            // The close's result is not used, since it always returns true; only a failed open
            // stops every group from running.
            PROGRAM_COMMAND_Terminal_Mode_Close(session, index);
            bool ok = PROGRAM_COMMAND_Terminal_Mode_Open(session, index);
            static constexpr struct {
                int group;
                int progress;
            } steps[] = {{1, 25}, {2, 50}, {4, 75}, {5, 100}};
            for (const auto &step : steps) {
                if (!ok)
                    break;
                ok = PROGRAM_COMMAND_DELTEFILE(session, index, step.group);
                // Terminal mode closes after the last group, before the bar reaches 100.
                if (step.group == 5)
                    PROGRAM_COMMAND_Terminal_Mode_Close(session, index);
                session.progress().setProgress(DownBar, step.progress);
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

} // namespace kvl
