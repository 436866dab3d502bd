// "Schedule Download Excute", the Stop buttons and the one-second check on virtual time:
// the state the window shows, and the hand-over of due devices to a companion that the
// test plays with a local server on the program folder's socket name.

#include "app/programfolderlock.h"
#include "connection/schedulemaster.h"
#include "logger/timedfetchchannel.h"
#include "support/testrig.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <memory>

using namespace kvl;
using namespace kvl::test;

namespace {

struct State {
    bool animating, setupEnabled, masterTimer, calTimer;
    bool operator==(const State &) const = default;
};

State stateOf(const ScheduleMaster &m)
{
    return {m.animating(), m.setupEnabled(), m.masterTimerOn(), m.calTimerOn()};
}

char *toString(const State &s)
{
    return qstrdup(QStringLiteral("indicator %1, grbSetup %2, tmrScheduleMaster %3, tmr3DSCal %4")
                       .arg(s.animating).arg(s.setupEnabled).arg(s.masterTimer).arg(s.calTimer)
                       .toLatin1().constData());
}

const State Idle{false, true, false, false};
const State Running{true, false, true, true};
const State Halted{false, false, false, true}; // after a Stop button

// The companion, played on a thread of its own (the schedule's hand-over blocks while it
// waits for the receipt): it listens on the program folder's socket name, takes the
// messages of each connection in turn and answers each with its receipt. The first
// `unanswered` connections it drops after reading, as a companion that is just quitting.
class FakeCompanion final : public QThread {
public:
    explicit FakeCompanion(QString name, int unanswered = 0) : m_name(std::move(name)), m_unanswered(unanswered)
    {
        start();
        m_ready.acquire();
    }
    ~FakeCompanion() override
    {
        requestInterruption();
        wait();
    }
    QStringList indexes() const
    {
        QMutexLocker lock(&m_mutex);
        return m_indexes;
    }
    int connections() const
    {
        QMutexLocker lock(&m_mutex);
        return m_connections;
    }

protected:
    void run() override
    {
        QLocalServer server;
        server.listen(m_name);
        m_ready.release();
        int made = 0;
        while (!isInterruptionRequested()) {
            if (!server.waitForNewConnection(20))
                continue;
            while (QLocalSocket *socket = server.nextPendingConnection()) {
                const bool answer = ++made > m_unanswered;
                {
                    QMutexLocker lock(&m_mutex);
                    m_connections = made;
                }
                TimedFetchMessageReader reader;
                QDeadlineTimer patience(2000);
                while (!patience.hasExpired() && socket->state() == QLocalSocket::ConnectedState) {
                    if (!socket->waitForReadyRead(20))
                        continue;
                    const QStringList texts = reader.feed(socket->readAll());
                    if (texts.isEmpty())
                        continue;
                    if (!answer)
                        break;
                    QMutexLocker lock(&m_mutex);
                    m_indexes += texts;
                    socket->write(QByteArray(texts.size(), TimedFetchReceipt));
                    socket->waitForBytesWritten(1000);
                }
                delete socket;
            }
        }
    }

private:
    QString m_name;
    int m_unanswered;
    QSemaphore m_ready;
    mutable QMutex m_mutex;
    QStringList m_indexes;
    int m_connections = 0;
};

} // namespace

class ScheduleMasterTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startAndStop();
    void startingWhileConnectedIsRefused();
    void startingClosesAnOpenPort();
    void theRunningScheduleHoldsTheFolderLock();
    void aFolderLockedElsewhereRefusesTheStart();
    void stopButtonsHaltAndAPressRestarts();
    void dueDevicesAreHandedOverInSlotOrder();
    void aSecondIsCheckedOnce();
    void aHandOverWithoutReceiptIsRepeated();
    void noCompanionGivesUpAfter31Polls();
    void stopEndsTheWaitForTheCompanion();

private:
    void addDevice(int slot, int interval, int delay);

    std::unique_ptr<TestRig> m_rig;
    std::unique_ptr<ScheduleMaster> m_schedule;
};

void ScheduleMasterTest::init()
{
    m_rig = std::make_unique<TestRig>();
    m_rig->registry.clearSlotsFrom(0);
    m_schedule = std::make_unique<ScheduleMaster>(m_rig->session);
    // Nothing is started: the test's server plays the companion.
    m_schedule->setCompanionProgram(m_rig->home.filePath(QStringLiteral("no-such-program")));
}

void ScheduleMasterTest::cleanup()
{
    m_schedule.reset();
    m_rig.reset();
}

void ScheduleMasterTest::addDevice(int slot, int interval, int delay)
{
    Setup &s = m_rig->registry[slot];
    s.DeviceSet.DeviceName = QStringLiteral("Logger %1").arg(slot);
    s.DeviceSet.LogID = QStringLiteral("01");
    s.ModemSet.ModemType = QStringLiteral("Direct");
    s.ScheduleSet.SchDown = true;
    s.ScheduleSet.intervalMin = interval;
    s.ScheduleSet.DelayMin = delay;
}

void ScheduleMasterTest::startAndStop()
{
    int changes = 0;
    connect(m_schedule.get(), &ScheduleMaster::changed, this, [&changes] { ++changes; });
    QCOMPARE(stateOf(*m_schedule), Idle);
    m_rig->session.delay_stop_flg = true; // left from an earlier Stop
    m_schedule->SpeedButton9Click();
    QCOMPARE(stateOf(*m_schedule), Running);
    QVERIFY(!m_rig->session.delay_stop_flg);
    m_schedule->SpeedButton9Click();
    QCOMPARE(stateOf(*m_schedule), Idle);
    // Stopping ends a hand-over that may still be waiting.
    QVERIFY(m_rig->session.delay_stop_flg);
    QCOMPARE(changes, 2);
    QVERIFY(m_rig->hooks.messages.isEmpty());
}

void ScheduleMasterTest::startingWhileConnectedIsRefused()
{
    m_rig->session.Connect_flg = true;
    m_schedule->SpeedButton9Click();
    QCOMPARE(m_rig->hooks.messages, QStringList{QStringLiteral(" Datalogger is connected. please disconnect.")});
    QCOMPARE(stateOf(*m_schedule), Idle);
}

// The companion needs the port: one left open (here with no logger connected) is closed.
void ScheduleMasterTest::startingClosesAnOpenPort()
{
    addDevice(0, 30, 5);
    m_rig->session.Selected_index = 0;
    QVERIFY(m_rig->port.open());
    m_schedule->SpeedButton9Click();
    QVERIFY(!m_rig->port.isOpen());
    QCOMPARE(stateOf(*m_schedule), Running);
}

// From start to full stop the schedule holds the program folder's lock: another holder
// (an unattended pass) is refused meanwhile, also while a Stop button has halted it.
void ScheduleMasterTest::theRunningScheduleHoldsTheFolderLock()
{
    ProgramFolderLock other(m_rig->home.path());
    m_schedule->SpeedButton9Click();
    QVERIFY(m_schedule->holdsFolderLock());
    QVERIFY(!other.tryLock());
    QVERIFY2(other.holder().contains(QStringLiteral("(process %1)").arg(QCoreApplication::applicationPid())),
             qPrintable(other.holder()));
    m_schedule->stopButton();
    QVERIFY(!other.tryLock());
    m_schedule->SpeedButton9Click(); // runs again
    m_schedule->SpeedButton9Click(); // stops fully
    QCOMPARE(stateOf(*m_schedule), Idle);
    QVERIFY(other.tryLock());
}

void ScheduleMasterTest::aFolderLockedElsewhereRefusesTheStart()
{
    ProgramFolderLock other(m_rig->home.path());
    QVERIFY(other.tryLock());
    m_schedule->SpeedButton9Click();
    QCOMPARE(stateOf(*m_schedule), Idle);
    QCOMPARE(m_rig->hooks.messages.size(), 1);
    QVERIFY2(m_rig->hooks.messages[0].contains(QStringLiteral("(process %1)").arg(QCoreApplication::applicationPid())),
             qPrintable(m_rig->hooks.messages[0]));
    other.unlock();
    m_schedule->SpeedButton9Click();
    QCOMPARE(stateOf(*m_schedule), Running);
}

// Either Stop button halts the check and the indicator but leaves the settings box
// disabled and the 3DS timer running; a press then starts again, a second one stops fully.
void ScheduleMasterTest::stopButtonsHaltAndAPressRestarts()
{
    m_schedule->stopButton();
    QCOMPARE(stateOf(*m_schedule), Idle); // nothing to halt
    m_schedule->SpeedButton9Click();
    m_schedule->stopButton();
    QCOMPARE(stateOf(*m_schedule), Halted);
    m_schedule->SpeedButton9Click();
    QCOMPARE(stateOf(*m_schedule), Running);
    m_schedule->SpeedButton9Click();
    QCOMPARE(stateOf(*m_schedule), Idle);
}

void ScheduleMasterTest::dueDevicesAreHandedOverInSlotOrder()
{
    addDevice(0, 1, 0);  // every minute
    addDevice(1, 30, 5); // not at :31
    addDevice(2, 1, 0);
    FakeCompanion companion(timedFetchServerName(m_rig->home.path()));
    m_rig->clock.advance(QTime(10, 30, 5).msecsTo(QTime(10, 31, 0)));
    m_rig->session.Time_Out = 7; // an operation waiting meanwhile keeps its count
    m_schedule->tmrScheduleMasterTimer();
    QCOMPARE(companion.indexes(), (QStringList{QStringLiteral("0"), QStringLiteral("2")}));
    QCOMPARE(m_rig->session.Time_Out, 7);
}

// A timer tick that comes again within the same second (here while the first one waits
// for the companion) does not hand the device over twice.
void ScheduleMasterTest::aSecondIsCheckedOnce()
{
    addDevice(0, 1, 0);
    FakeCompanion companion(timedFetchServerName(m_rig->home.path()));
    m_rig->clock.advance(QTime(10, 30, 5).msecsTo(QTime(10, 31, 0)));
    bool ticked = false;
    m_rig->clock.onDelay([this, &ticked](int) {
        if (!ticked) {
            ticked = true;
            m_schedule->tmrScheduleMasterTimer(); // still 10:31:00
        }
    });
    m_schedule->tmrScheduleMasterTimer();
    QVERIFY(ticked);
    QCOMPARE(companion.indexes(), QStringList{QStringLiteral("0")});
}

// A companion that takes the message but quits before its receipt has not taken it: the
// index is handed over again, to the companion found next.
void ScheduleMasterTest::aHandOverWithoutReceiptIsRepeated()
{
    FakeCompanion companion(timedFetchServerName(m_rig->home.path()), 1);
    QVERIFY(m_schedule->EXETimedFetch(4));
    QCOMPARE(companion.connections(), 2);
    QCOMPARE(companion.indexes(), QStringList{QStringLiteral("4")});
}

void ScheduleMasterTest::noCompanionGivesUpAfter31Polls()
{
    const qint64 start = m_rig->clock.tickMs();
    QVERIFY(!m_schedule->EXETimedFetch(3));
    QCOMPARE(m_rig->clock.tickMs() - start, qint64(31 * 1000));
    QVERIFY(m_rig->hooks.messages.isEmpty());
}

void ScheduleMasterTest::stopEndsTheWaitForTheCompanion()
{
    m_rig->clock.onDelay([this](int) {
        if (m_rig->clock.tickMs() >= 3000)
            m_rig->session.Stop_flg();
    });
    QVERIFY(!m_schedule->EXETimedFetch(3));
    QVERIFY(m_rig->clock.tickMs() <= 4000);
}

QTEST_GUILESS_MAIN(ScheduleMasterTest)
#include "tst_schedulemaster.moc"
