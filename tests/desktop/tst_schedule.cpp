// The schedule in the window: "Schedule Download Excute" turns the indicator, disables the
// settings box and runs both timers; either Stop button halts the check and the indicator
// and leaves the rest; a connected logger keeps the schedule from starting.

#include "connection/schedulemaster.h"
#include "desktop/activityindicator.h"
#include "desktop/mainwindow.h"
#include "desktop/programpage.h"
#include "desktop/schedulebox.h"
#include "desktop/setuppage.h"
#include "support/recordinghooks.h"
#include "support/scriptedport.h"
#include "support/virtualclock.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace kvl;

// init builds a fresh window on its own home folder, virtual clock and scripted port before each
// test, and checks that it starts idle.
class ScheduleWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startShowsRunningAndStopRestores();
    void stopButtonsHalt_data();
    void stopButtonsHalt();
    void connectedLoggerKeepsItStill();
    void closingEndsAHandOver();

private:
    // What the window shows of the schedule: indicator, settings box, the two timers.
    static QList<bool> shown(TfKVL520_Main &w)
    {
        // The order is indicator animating, settings box enabled, schedule master timer active,
        // 3DS calculation timer active; idle is {false, true, false, false}.
        return {w.grbScheduleExcute->ActivityIndicator1->animate(), w.tabSetup->grbSetup->isEnabled(),
                w.tmrScheduleMaster->isActive(), w.tmr3DSCal->isActive()};
    }

    // The window keeps a pointer to the port and the port was built on the clock, so cleanup
    // resets them in reverse order: window, port, clock, then the folder.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<test::VirtualClock> m_clock;
    std::unique_ptr<test::ScriptedPort> m_port;
    std::unique_ptr<TfKVL520_Main> m_window;
};

void ScheduleWindowTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_clock = std::make_unique<test::VirtualClock>();
    m_port = std::make_unique<test::ScriptedPort>(*m_clock);
    m_window = std::make_unique<TfKVL520_Main>(m_home->path(), m_port.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(shown(*m_window), (QList<bool>{false, true, false, false}));
}

void ScheduleWindowTest::cleanup()
{
    m_window.reset();
    m_port.reset();
    m_clock.reset();
    m_home.reset();
}

void ScheduleWindowTest::startShowsRunningAndStopRestores()
{
    TfKVL520_Main &w = *m_window;
    // SpeedButton9 toggles the schedule: the first click starts both timers with the master
    // ticking every 1000 ms, and the second brings back the idle state.
    QTest::mouseClick(w.grbScheduleExcute->SpeedButton9, Qt::LeftButton);
    QCOMPARE(shown(w), (QList<bool>{true, false, true, true}));
    QCOMPARE(w.tmrScheduleMaster->interval(), 1000);
    QTest::mouseClick(w.grbScheduleExcute->SpeedButton9, Qt::LeftButton);
    QCOMPARE(shown(w), (QList<bool>{false, true, false, false}));
}

void ScheduleWindowTest::stopButtonsHalt_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("main Stop") << QStringLiteral("btnAllStop");
    QTest::newRow("program page's Stop Run") << QStringLiteral("Btn_Stop_Flag");
}

void ScheduleWindowTest::stopButtonsHalt()
{
    QFETCH(QString, button);
    TfKVL520_Main &w = *m_window;
    QTest::mouseClick(w.grbScheduleExcute->SpeedButton9, Qt::LeftButton);
    // The two buttons have different pointer types, so one branch is cast to give the conditional
    // operator a common type.
    QAbstractButton *stop = button == u"btnAllStop" ? static_cast<QAbstractButton *>(w.btnAllStop)
                                                     : w.tabProg->Btn_Stop_Flag;
    stop->click();
    // Either Stop sets delay_stop_flg and halts the indicator and the master timer, but the
    // settings box stays disabled and the 3DS timer keeps running.
    QVERIFY(w.session().delay_stop_flg);
    QCOMPARE(shown(w), (QList<bool>{false, false, false, true}));
    // Starting again after a Stop brings the full running state back.
    QTest::mouseClick(w.grbScheduleExcute->SpeedButton9, Qt::LeftButton);
    QCOMPARE(shown(w), (QList<bool>{true, false, true, true}));
}

void ScheduleWindowTest::connectedLoggerKeepsItStill()
{
    TfKVL520_Main &w = *m_window;
    // RecordingHooks collects the message instead of showing a dialog; it is detached at the end
    // because it is destroyed before the window is.
    test::RecordingHooks hooks;
    w.session().setDialogs(&hooks);
    QVERIFY(m_port->open());
    w.session().Connect_flg = true;
    QTest::mouseClick(w.grbScheduleExcute->SpeedButton9, Qt::LeftButton);
    QCOMPARE(hooks.messages, QStringList{QStringLiteral(" Datalogger is connected. please disconnect.")});
    QCOMPARE(shown(w), (QList<bool>{false, true, false, false}));
    // The refusal leaves the open port open and the state idle.
    QVERIFY(m_port->isOpen());
    w.session().setDialogs(nullptr);
}

// Closing the window while a hand-over looks for the companion (which never comes here)
// ends the hand-over at its next poll instead of after 31 of them.
void ScheduleWindowTest::closingEndsAHandOver()
{
    TfKVL520_Main &w = *m_window;
    // The companion path names a file that does not exist in the temporary home, so the hand-over
    // never finds it.
    w.schedule().setCompanionProgram(m_home->filePath(QStringLiteral("no-such-program")));
    // The close is queued before the call, so it can only happen while EXETimedFetch runs if that
    // call processes events.
    QTimer::singleShot(100, &w, [&w] { w.close(); });
    QElapsedTimer elapsed;
    elapsed.start();
    // The fetch reports failure, the window is hidden and delay_stop_flg is set; the 10000 ms
    // bound shows the hand-over ended early, and the failure message prints the time taken.
    QVERIFY(!w.schedule().EXETimedFetch(0));
    QVERIFY(!w.isVisible());
    QVERIFY(w.session().delay_stop_flg);
    QVERIFY2(elapsed.elapsed() < 10000, qPrintable(QString::number(elapsed.elapsed())));
}

QTEST_MAIN(ScheduleWindowTest)
#include "tst_schedule.moc"
