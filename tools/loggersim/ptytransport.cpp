/*
 * Gives the simulator a pseudo-terminal. open() makes the master/slave pair, sets the slave raw
 * and keeps it open, then watches the non-blocking master. Written bytes queue in m_pending, and
 * drain() sends them at the paced line rate. A burst begins when the line is idle, and each
 * drain() sends only what the elapsed burst time allows, rearming a single-shot timer for the
 * rest, or the write notifier when the pty buffer is full. Incoming bytes are read until none
 * remain and emitted as received(). vanishWhenSent() waits for the queue to empty, after which
 * vanishNow() closes everything and emits vanished().
 */
#include "loggersim/ptytransport.h"

#include "loggersim/linespeed.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cmath>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace loggersim {

namespace {

constexpr double BitsPerByte = 10; // start bit, eight data bits, stop bit
constexpr double NsPerSecond = 1e9;
// A paced burst goes out in pieces of this many milliseconds of line time.
constexpr double PaceSliceMs = 5;

} // namespace

PtyTransport::PtyTransport(QObject *parent) : QObject(parent) {}

PtyTransport::~PtyTransport() { close(); }

bool PtyTransport::open(QString *error)
{
    // errno is formatted before close() can change it. close() also undoes whatever earlier steps
    // opened.
    const auto fail = [&](const char *step) {
        *error = QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
        close();
        return false;
    };

    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        return fail("posix_openpt");
    if (::grantpt(m_master) != 0)
        return fail("grantpt");
    if (::unlockpt(m_master) != 0)
        return fail("unlockpt");
    const char *name = ::ptsname(m_master);
    if (!name)
        return fail("ptsname");
    m_slavePath = QString::fromLocal8Bit(name);

    // Our own slave descriptor stays open, so the master does not see EIO when a client closes the
    // line. cfmakeraw then turns off echo, line editing and CR/LF translation for clients.
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave < 0)
        return fail("open slave");
    termios tio{};
    if (::tcgetattr(m_slave, &tio) != 0)
        return fail("tcgetattr");
    ::cfmakeraw(&tio);
    if (::tcsetattr(m_slave, TCSANOW, &tio) != 0)
        return fail("tcsetattr");

    // With the master non-blocking, onReadable() stops at EAGAIN, and drain() stops when the pty
    // buffer is full instead of blocking the event loop.
    const int flags = ::fcntl(m_master, F_GETFL);
    if (flags < 0 || ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK) != 0)
        return fail("fcntl");

    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyTransport::onReadable);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyTransport::drain);
    m_paceTimer = new QTimer(this);
    m_paceTimer->setSingleShot(true);
    // A precise timer is used because pacing slices are only a few milliseconds long.
    m_paceTimer->setTimerType(Qt::PreciseTimer);
    connect(m_paceTimer, &QTimer::timeout, this, &PtyTransport::drain);
    m_clock.start();
    return true;
}

int PtyTransport::paceBitsPerSecond() const
{
    // A non-negative m_pace takes precedence. Otherwise the rate is the one the client set on the
    // slave, or 0 without a slave. A rate of 0 makes drain() send unpaced.
    if (m_pace >= 0)
        return m_pace;
    return m_slave >= 0 ? lineBitsPerSecond(m_slave) : 0;
}

void PtyTransport::write(const QByteArray &bytes)
{
    if (bytes.isEmpty() || m_master < 0)
        return;
    const qint64 now = m_clock.nsecsElapsed();
    // This is when the burst's sent bytes finish on the line: 960 bytes at 9600 bit/s end 1 s
    // after the burst start.
    const double lineFreeNs =
        m_burstRate > 0 ? double(m_burstStartNs) + double(m_burstBytes) * BitsPerByte * NsPerSecond / m_burstRate : 0;
    // A write that arrives while bytes are queued or still on the line joins the running burst,
    // keeping its start and rate so the pace stays continuous.
    if (m_pending.isEmpty() && double(now) >= lineFreeNs) {
        // The line is idle: a new burst, at the rate the line has now.
        m_burstRate = paceBitsPerSecond();
        m_burstStartNs = now;
        m_burstBytes = 0;
    }
    m_pending += bytes;
    drain();
}

void PtyTransport::drain()
{
    while (!m_pending.isEmpty()) {
        qint64 allowed = m_pending.size();
        if (m_burstRate > 0) {
            const double bytesPerNs = m_burstRate / BitsPerByte / NsPerSecond;
            const double elapsedNs = double(m_clock.nsecsElapsed() - m_burstStartNs);
            // The first byte of a burst leaves at once, each further one a byte time later.
            const qint64 due = qint64(elapsedNs * bytesPerNs) + 1 - m_burstBytes;
            allowed = qMin(allowed, due);
            if (allowed <= 0) {
                // Nothing is due yet, so the timer waits until a slice is due: 5 ms of line time,
                // at least one byte and at most the queue. This avoids one wakeup per byte; at
                // 9600 bit/s a slice is 4 bytes.
                const qint64 slice =
                    qBound<qint64>(1, qint64(PaceSliceMs * 1e6 * bytesPerNs), m_pending.size());
                // Byte k of a burst is due (k - 1) byte times after its start. The timer waits at
                // least 1 ms, rounded up.
                const double readyNs = double(m_burstBytes + slice - 1) / bytesPerNs;
                m_paceTimer->start(qMax(1, int(std::ceil((readyNs - elapsedNs) / 1e6))));
                m_writeNotifier->setEnabled(false);
                return;
            }
        }
        // A short write leaves the rest queued, and the loop checks the pace again before sending
        // more.
        const ssize_t n = ::write(m_master, m_pending.constData(), size_t(allowed));
        if (n > 0) {
            m_pending.remove(0, n);
            m_burstBytes += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            m_pending.clear(); // the line is gone; nothing to deliver to
            break;
        }
        m_writeNotifier->setEnabled(true); // the line is full: go on when it drains
        return;
    }
    m_writeNotifier->setEnabled(false);
    if (m_vanishDue) // outside the notifier's or timer's own signal, which close() deletes
        QMetaObject::invokeMethod(this, &PtyTransport::vanishNow, Qt::QueuedConnection);
}

void PtyTransport::vanishWhenSent()
{
    // With an empty queue the line vanishes on the next event-loop turn. Otherwise drain() queues
    // the vanish once it empties the queue.
    m_vanishDue = true;
    if (m_pending.isEmpty())
        QMetaObject::invokeMethod(this, &PtyTransport::vanishNow, Qt::QueuedConnection);
}

void PtyTransport::vanishNow()
{
    // After close() the master is -1, so a second call does nothing and vanished() is emitted only
    // once per open.
    if (m_master < 0)
        return;
    m_pending.clear();
    close();
    emit vanished();
}

void PtyTransport::onReadable()
{
    // Reads until the master is empty, so one notification gives one received() chunk. Chunk edges
    // need not fall on line ends.
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN: drained. EIO cannot come while our own slave descriptor is open.
        break;
    }
    if (!bytes.isEmpty())
        emit received(bytes);
}

void PtyTransport::close()
{
    // The notifiers and timer go before the descriptors they watch. Pointers are nulled and
    // descriptors set to -1, so a second call, such as the destructor's after a vanish, does
    // nothing more.
    delete m_paceTimer;
    m_paceTimer = nullptr;
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = m_master = -1;
}

} // namespace loggersim
