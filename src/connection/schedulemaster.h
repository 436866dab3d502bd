#pragma once
// The scheduled download as the main window runs it: "Schedule Download Excute" starts and
// stops it, a one-second check hands every due device to the companion program
// pTimedFetch, and the Stop buttons halt it. The window does not download on schedule
// itself: it takes its own link down when the schedule starts (the companion needs the
// port) and keeps its settings box disabled while the schedule runs. That is why this
// sits with the connection procedures: starting the schedule disconnects.
//
// The state here is what the window shows: the activity indicator's animation (the
// schedule's on/off), the settings box grbSetup, and the two timers tmrScheduleMaster
// and tmr3DSCal, which the front end switches as `changed` tells it.
//
// While the schedule runs (until it is stopped fully) it holds the program folder's
// schedule lock, so that no unattended monitoring pass runs on the same folder meanwhile.

#include "app/programfolderlock.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

namespace kvl {

class Session;

class ScheduleMaster : public QObject {
    Q_OBJECT
public:
    explicit ScheduleMaster(Session &session, QObject *parent = nullptr);

    bool animating() const { return m_animating; }         // ActivityIndicator1
    bool setupEnabled() const { return m_setupEnabled; }   // grbSetup
    bool masterTimerOn() const { return m_masterTimerOn; } // tmrScheduleMaster
    bool calTimerOn() const { return m_calTimerOn; }       // tmr3DSCal

    // The companion's executable; by default pTimedFetch beside the running program.
    void setCompanionProgram(const QString &path) { m_program = path; }
    QString companionProgram() const { return m_program; }

    // "Schedule Download Excute". With a logger connected: " Datalogger is connected.
    // please disconnect." and nothing else. With the program folder's schedule lock held
    // elsewhere (an unattended pass, another window): a message naming the holder and
    // nothing else. Otherwise the stop flags are cleared and the
    // indicator toggled. Start: an open port is taken down (the selected device's
    // disconnect), the settings box disabled, both timers on. Stop: both timers off, the
    // settings box enabled, delay_stop_flg set so that a hand-over still waiting ends,
    // the lock released.
    void SpeedButton9Click();

    // The Stop buttons' part: while the indicator animates, the one-second check and the
    // indicator stop; the settings box stays disabled and tmr3DSCal keeps running, so
    // that a press on "Schedule Download Excute" starts the schedule again.
    void stopButton();

    // The one-second check: every device due at the session clock's second is handed to
    // the companion, in slot order. A second is checked once: a timer tick that comes
    // early or late within the same second does not hand the devices over twice (each
    // hand-over appends the logger's latest data to the save files).
    void tmrScheduleMasterTimer();

    // Starts the companion (with the program folder as its --home), waits for its socket
    // (polls of 1000 ms, given up after 31 or at Stop), waits 500 ms and sends it the
    // index. True when the index was delivered; a failure is silent, as the next due
    // time tries again.
    bool EXETimedFetch(int index);
    // A hand-over is waiting for the companion (closing the window ends it with Stop).
    bool handingOver() const { return m_handOvers > 0; }
    // The program folder's schedule lock is held by this schedule.
    bool holdsFolderLock() const { return m_folderLock && m_folderLock->isLocked(); }

signals:
    void changed();

private:
    void setState(bool animating, bool setupEnabled, bool masterTimerOn, bool calTimerOn);

    Session &m_session;
    QString m_program;
    bool m_animating = false;
    bool m_setupEnabled = true;
    bool m_masterTimerOn = false;
    bool m_calTimerOn = false;
    QDateTime m_lastCheckedSecond;
    int m_handOvers = 0; // hand-overs in progress (a later tick may start one meanwhile)
    std::unique_ptr<ProgramFolderLock> m_folderLock;
};

} // namespace kvl
