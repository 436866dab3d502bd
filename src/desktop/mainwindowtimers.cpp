// The main window's five timers: the PC clock, the connection state display, the blinking
// while connecting, the scheduled download and the periodic 3DS computation. An idle
// window keeps no timer busy: the connection display polls every 10 ms only while the port
// is open (a link up or being made) and is otherwise brought up to date by the events that
// change it (the port closing, another device chosen); the clock ticks only while the
// window can be seen.

#include "desktop/mainwindow.h"

#include "app/errorlog.h"
#include "connection/schedulemaster.h"
#include "desktop/guardedconnect.h"
#include "desktop/receiveview.h"
#include "desktop/setuppage.h"
#include "link/serialport.h"
#include "results/results3dsactions.h"

#include <QGroupBox>
#include <QLabel>
#include <QScopeGuard>
#include <QTimer>

namespace kvl {

namespace {

QTimer *makeTimer(QObject *parent, const QString &name, int intervalMs)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setInterval(intervalMs);
    return timer;
}

} // namespace

void TfKVL520_Main::buildTimers()
{
    tmrNow = makeTimer(this, QStringLiteral("tmrNow"), 200);
    tmrMonitoring = makeTimer(this, QStringLiteral("tmrMonitoring"), 10);
    tmrConnectIng = makeTimer(this, QStringLiteral("tmrConnectIng"), 300);
    tmrScheduleMaster = makeTimer(this, QStringLiteral("tmrScheduleMaster"), 1000);
    tmr3DSCal = makeTimer(this, QStringLiteral("tmr3DSCal"), 5000);
    // The first tick shows the link's state; with the port closed it is also the last
    // until the port opens.
    tmrMonitoring->start();
    m_monitoringWanted = true;
    connect(m_port, &SerialPort::afterOpen, this, [this] {
        if (m_monitoringWanted && !m_closing)
            tmrMonitoring->start();
    });
    // Closed, there is nothing more to poll: one more tick, as the monitoring would have
    // made, takes a last look and lets the timer rest.
    connect(m_port, &SerialPort::afterClose, this, [this] {
        if (m_monitoringWanted && !m_closing)
            tmrMonitoring->start();
    });
}

void TfKVL520_Main::refreshConnection()
{
    // While the monitoring polls, its next tick shows the change; meanwhile the blinking
    // of a connect has the pictures.
    if (tmrMonitoring->isActive() || !m_monitoringWanted)
        return;
    guarded(m_session, [this] { showConnection(connectionMonitoringTick(m_session)); });
}

void TfKVL520_Main::runClock(bool on)
{
    if (on && !m_closing) {
        if (!tmrNow->isActive()) {
            tmrNow->start();
            tmrNowTimer(); // up to date at once, not a tick later
        }
    } else {
        tmrNow->stop();
    }
}

void TfKVL520_Main::setBlinking(bool on)
{
    if (on && !m_closing)
        tmrConnectIng->start();
    else
        tmrConnectIng->stop();
}

void TfKVL520_Main::setMonitoring(bool on)
{
    m_monitoringWanted = on;
    if (on && !m_closing) {
        if (m_port->isOpen()) {
            tmrMonitoring->start();
        } else {
            // Nothing can change while the port is closed: one look, then rest until the
            // port opens or the chosen device changes.
            tmrMonitoring->stop();
            showConnection(connectionMonitoringTick(m_session));
        }
        return;
    }
    tmrMonitoring->stop();
    // The disconnect on closing ends with a message: the top bar behind it shows the link
    // as it is now, though the monitoring stays off.
    if (on)
        showConnection(connectionMonitoringTick(m_session));
}

void TfKVL520_Main::tmrNowTimer()
{
    tabSetup->lbeNow->setText(m_session.clock().now().toString(QStringLiteral("hh:mm:ss")));
}

void TfKVL520_Main::tmrMonitoringTimer()
{
    // Stopped while the tick is handled, and started again however the tick ends: an error
    // in one tick must not end the monitoring.
    tmrMonitoring->stop();
    const auto restart = qScopeGuard([this] { setMonitoring(true); });
    showConnection(connectionMonitoringTick(m_session));
}

void TfKVL520_Main::tmrConnectIngTimer()
{
    // While a connect runs, the two pictures take turns.
    const bool connectedShown = !imgconnect->isHidden();
    imgconnect->setVisible(!connectedShown);
    imgdisConnect->setVisible(connectedShown);
}

void TfKVL520_Main::tmrScheduleMasterTimer()
{
    m_schedule->tmrScheduleMasterTimer();
}

void TfKVL520_Main::showSchedule()
{
    tabSetup->grbSetup->setEnabled(m_schedule->setupEnabled());
    // Once the window is closing, its timers stay stopped.
    const auto switchTimer = [this](QTimer *timer, bool on) {
        if (on && !m_closing)
            timer->start();
        else
            timer->stop();
    };
    switchTimer(tmrScheduleMaster, m_schedule->masterTimerOn());
    switchTimer(tmr3DSCal, m_schedule->calTimerOn());
}

void TfKVL520_Main::tmr3DSCalTimer()
{
    // Off during the pass, so passes never overlap; an error ends the pass and leaves the
    // timer off until the scheduled download is started again.
    tmr3DSCal->stop();
    m_results->tmr3DSCalTimer();
    tmr3DSCal->start();
}

} // namespace kvl
