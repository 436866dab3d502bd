#include "connection/schedulemaster.h"

#include "app/errorlog.h"
#include "app/process.h"
#include "app/session.h"
#include "connection/connectionprocedures.h"
#include "link/serialport.h"
#include "logger/schedule.h"
#include "logger/timedfetchchannel.h"
#include "registry/deviceregistry.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QScopeGuard>

namespace kvl {

namespace {

// The companion needs time to start and open its socket: looked for once a second, given
// up after 31 looks.
constexpr int FindPollMs = 1000;
constexpr int FindGiveUpAfter = 30;
// The companion is given a moment between being found and receiving the index.
constexpr int HandOverPauseMs = 500;
// A local socket that exists answers at once; one that does not fails at once.
constexpr int ConnectWaitMs = 500;
// The companion answers each index with a receipt, also while it downloads (its waits
// take socket events).
constexpr int ReceiptWaitMs = 5000;

} // namespace

ScheduleMaster::ScheduleMaster(Session &session, QObject *parent)
    : QObject(parent), m_session(session)
{
    if (QCoreApplication::instance())
        m_program = timedFetchProgram(QCoreApplication::applicationDirPath());
}

void ScheduleMaster::setState(bool animating, bool setupEnabled, bool masterTimerOn, bool calTimerOn)
{
    if (animating == m_animating && setupEnabled == m_setupEnabled && masterTimerOn == m_masterTimerOn
        && calTimerOn == m_calTimerOn)
        return;
    m_animating = animating;
    m_setupEnabled = setupEnabled;
    m_masterTimerOn = masterTimerOn;
    m_calTimerOn = calTimerOn;
    emit changed();
}

void ScheduleMaster::SpeedButton9Click()
{
    if (m_session.Connect_flg) {
        m_session.message(QStringLiteral(" Datalogger is connected. please disconnect."));
        return;
    }
    if (m_animating) {
        m_session.Start_flg();
        setState(false, true, false, false);
        m_session.delay_stop_flg = true; // a hand-over still waiting for the companion ends
        m_folderLock.reset();
        return;
    }
    // Taking the port down must not cut into an operation that is using it.
    OperationGuard guard(m_session);
    if (guard.refused())
        return;
    // Started again after a Stop button, the schedule still holds the lock.
    if (!holdsFolderLock()) {
        auto lock = std::make_unique<ProgramFolderLock>(m_session.ProgramFolder);
        if (!lock->tryLock()) {
            m_session.message(lock->holder().isEmpty()
                                  ? QStringLiteral("Schedule Download cannot start: %1.").arg(lock->problem())
                                  : QStringLiteral("Schedule Download is already running for this program folder in %1.")
                                        .arg(lock->holder()));
            return;
        }
        m_folderLock = std::move(lock);
    }
    m_session.Start_flg();
    // The port goes to the companion: a port left open (by the terminal page, or by a
    // connect whose logger did not answer) is closed first. An error on the way is
    // reported and the schedule starts all the same.
    if (m_session.ComPort && m_session.ComPort->isOpen()) {
        guarded(m_session, [this] {
            const int index = m_session.Selected_index;
            if (index >= 0 && index < DeviceRegistry::SlotCount && m_session.DeviceInfo)
                DISConnect(m_session, index, /*showMessages=*/false, /*closePort=*/true);
            else
                m_session.ComPort->close();
        });
    }
    setState(true, false, true, true);
}

void ScheduleMaster::stopButton()
{
    if (m_animating)
        setState(false, m_setupEnabled, false, m_calTimerOn);
}

void ScheduleMaster::tmrScheduleMasterTimer()
{
    if (!m_session.DeviceInfo)
        return;
    const QDateTime now = m_session.clock().now();
    QDateTime second = now;
    second.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    if (second == m_lastCheckedSecond)
        return;
    m_lastCheckedSecond = second;
    const QList<int> due = dueDevices(*m_session.DeviceInfo, now.time());
    for (const int index : due)
        EXETimedFetch(index);
}

bool ScheduleMaster::EXETimedFetch(int index)
{
    ++m_handOvers;
    const auto done = qScopeGuard([this] { --m_handOvers; });
    const auto startCompanion = [this] {
        if (!m_program.isEmpty())
            ExecNewProcess(m_program, {QStringLiteral("--home"), m_session.ProgramFolder});
    };
    startCompanion();
    const QString server = timedFetchServerName(m_session.ProgramFolder);
    // A count of its own: an operation that waits meanwhile keeps its Time_Out.
    int polls = 0;
    for (;;) {
        if (polls > FindGiveUpAfter || m_session.delay_stop_flg)
            return false;
        m_session.delay(FindPollMs);
        ++polls;
        QLocalSocket socket;
        socket.connectToServer(server);
        if (!socket.waitForConnected(ConnectWaitMs))
            continue;
        m_session.delay(HandOverPauseMs);
        if (socket.state() == QLocalSocket::ConnectedState
            && sendTimedFetchIndexes(socket, {index}, ReceiptWaitMs)) {
            socket.disconnectFromServer();
            return true;
        }
        // No receipt: the companion was quitting and has not taken the index. A new one
        // is started and found at the next look.
        socket.abort();
        startCompanion();
    }
}

} // namespace kvl
