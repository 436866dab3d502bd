// Closing the main window: an operation still waiting is stopped first, the timers stop,
// the terminal page's send lines are saved and a connected logger may be disconnected.

#include "desktop/mainwindow.h"

#include "app/errorlog.h"
#include "connection/schedulemaster.h"
#include "desktop/terminalpage.h"
#include "terminal/terminalsendfile.h"

#include <QCloseEvent>
#include <QTimer>

namespace kvl {

void TfKVL520_Main::saveTerminalSendLines()
{
    // A file that cannot be written is reported and logged; closing goes on.
    guarded(m_session, [this] { SaveTerminal(m_session, tabTerminal->model()); });
}

void TfKVL520_Main::closeEvent(QCloseEvent *event)
{
    // A logger operation still waiting is stopped (it ends at its next poll). Its stack
    // lies under this handler, so the close waits for it to unwind and then runs again:
    // otherwise the disconnect below would be refused as a second operation, and a modem
    // call could outlive the program.
    if (m_session.operationRunning()) {
        m_session.Stop_flg();
        m_closeAfterOperation = true;
        event->ignore();
        return;
    }
    m_closeAfterOperation = false;
    // From here on the connect button's action (the disconnect below) leaves the timers off.
    m_closing = true;
    try {
        // A hand-over to the companion stops looking for it.
        if (m_schedule->handingOver())
            m_session.Stop_flg();
        for (QTimer *timer : {tmrNow, tmrConnectIng, tmrScheduleMaster, tmrMonitoring, tmr3DSCal})
            timer->stop();
        saveTerminalSendLines();
        if (m_session.Connect_flg && m_session.question(QStringLiteral("Do you want to disconnect?\r\n")))
            btnConnectTapClick();
    } catch (...) {
        // Closing is never refused; what fails on the way out is let go.
    }
    event->accept();
}

void TfKVL520_Main::SpeedButton17Click()
{
    m_session.Stop_flg();
    close();
}

} // namespace kvl
