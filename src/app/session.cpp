/*
 * Holds run-wide state: the clock (the session's own when none is given), the traffic log and its
 * flag, the stop flags, the last error status, and the operation depth that OperationGuard counts
 * to refuse a second operation.
 */
#include "app/session.h"

namespace kvl {

Session::Session(Clock *clock, QObject *parent)
    : QObject(parent), m_clock(clock ? clock : &m_realClock)
{
}

Session::~Session() = default;

// A null clock falls back to m_realClock, so m_clock is never null.
void Session::setClock(Clock *clock) { m_clock = clock ? clock : &m_realClock; }

void Session::attachTrafficLog(TrafficLog *log)
{
    TfmLog = log;
    LogMessage_flg = log != nullptr;
}

void Session::detachTrafficLog(TrafficLog *log)
{
    // Only the log currently attached is detached, so detaching an older log leaves a newer one in
    // place.
    if (TfmLog == log) {
        TfmLog = nullptr;
        LogMessage_flg = false;
    }
}

void Session::errorStatus(const QString &text)
{
    m_lastErrorStatus = text;
    ++m_errorStatusCount;
    status(4, text);
}

void Session::Stop_flg()
{
    delay_stop_flg = true;
    // delay_stop_flg is what delay passes to the clock, so setting it ends a running delay's wait.
    Stop_Flag = true;
    m_busy->setBusy(false);
}

void Session::Start_flg()
{
    delay_stop_flg = false;
    Stop_Flag = false;
}

void Session::refreshNowYear()
{
    // The first two characters of the "yy" format are the two-digit year.
    NowYear = m_clock->now().toString(QStringLiteral("yy MM dd hh mm")).left(2);
}

void Session::delay(int ms) { m_clock->delay(ms, delay_stop_flg); }

OperationGuard::OperationGuard(Session &session)
    : m_session(session), m_refused(session.m_operationDepth > 0)
{
    // A guard made while another is live is refused and reports busy. It leaves the depth
    // untouched, so its destructor does nothing.
    if (m_refused)
        m_session.status(4, QStringLiteral("Busy - another operation is running (press Stop to end it)."));
    else
        ++m_session.m_operationDepth;
}

OperationGuard::~OperationGuard()
{
    // operationsEnded is emitted only when the last accepted guard ends.
    if (!m_refused && --m_session.m_operationDepth == 0)
        emit m_session.operationsEnded();
}

} // namespace kvl
