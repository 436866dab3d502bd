/*
 * Stands on the logger's end of the line. It owns the logger model and, only when the scenario
 * names a modem, a modem model built around that logger. receive assembles CR-ended lines, takes
 * an Answer from the modem if there is one and otherwise from the logger, counts it by kind, and
 * schedules its replies. Reply times are measured on a monotonic clock and fired by one precise
 * single-shot timer.
 */
#include "loggersim/simulator.h"

namespace loggersim {

Simulator::Simulator(const Scenario &scenario, LoggerFiles files, QObject *parent)
    : QObject(parent), m_logger(scenario, std::move(files))
{
    if (scenario.modem != Scenario::Modem::None)
        m_modem = std::make_unique<ModemModel>(scenario, m_logger);
    m_clock.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Simulator::sendDue);
}

Simulator::~Simulator() = default;

void Simulator::receive(QByteArrayView bytes)
{
    for (const char c : bytes) {
        // LF is dropped wherever it appears, so CRLF and LFCR both end at the CR, and a bare LF
        // never ends a line.
        if (c == '\n')
            continue;
        if (c != '\r') {
            m_partial += c;
            continue;
        }
        const QByteArray line = m_partial;
        m_partial.clear();
        // An empty line, such as the second CR in "CR CR", is neither counted nor answered.
        if (line.isEmpty())
            continue;
        emit lineReceived(line);
        const Answer a = m_modem ? m_modem->answer(line) : m_logger.answer(line);
        ++m_counts[a.kind];
        emit countsChanged();
        schedule(a.replies);
    }
}

void Simulator::schedule(const QList<Reply> &replies)
{
    for (const Reply &r : replies) {
        const qint64 now = m_clock.elapsed();
        // Delays add up from the later of now and the previous due time. For example, now 100,
        // last due 150 and delay 20 give 170, and a following reply with delay 0 is also due at
        // 170, still after it.
        const qint64 due = qMax(now, m_lastDueMs) + r.delayMs;
        m_lastDueMs = due;
        // A piece goes out at once only when nothing is waiting, so an undelayed reply cannot
        // overtake queued ones.
        if (m_pending.isEmpty() && due <= now)
            emitPiece(r.bytes, r.vanish);
        else
            m_pending.append({r.bytes, due, r.vanish});
    }
    if (!m_pending.isEmpty() && !m_timer.isActive())
        m_timer.start(int(qMax<qint64>(0, m_pending.first().dueMs - m_clock.elapsed())));
}

void Simulator::sendDue()
{
    // Sends every piece that is already due in one pass, then rearms the timer for the next one.
    while (!m_pending.isEmpty() && m_pending.first().dueMs <= m_clock.elapsed()) {
        const Pending piece = m_pending.takeFirst();
        emitPiece(piece.bytes, piece.vanish);
    }
    if (!m_pending.isEmpty())
        m_timer.start(int(qMax<qint64>(0, m_pending.first().dueMs - m_clock.elapsed())));
}

void Simulator::emitPiece(const QByteArray &bytes, bool vanish)
{
    emit send(bytes);
    if (vanish)
        emit vanishRequested();
}

QString Simulator::countsText() const
{
    QString text;
    // QMap iterates in key order, which is what sorts the lines.
    for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
        text += QStringLiteral("%1=%2\n").arg(it.key()).arg(it.value());
    return text;
}

} // namespace loggersim
