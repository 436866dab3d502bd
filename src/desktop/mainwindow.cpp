#include "desktop/mainwindow.h"

#include "app/errorlog.h"
#include "connection/schedulemaster.h"
#include "desktop/chartwindow.h"
#include "desktop/desktophooks.h"
#include "desktop/devicetreeview.h"
#include "desktop/downloadpage.h"
#include "desktop/kvlapplication.h"
#include "desktop/logwindow.h"
#include "desktop/page3ds.h"
#include "desktop/programpage.h"
#include "desktop/progwizard.h"
#include "desktop/receiveview.h"
#include "desktop/setuppage.h"
#include "desktop/terminalpage.h"
#include "desktop/textfit.h"
#include "desktop/versionmaker.h"
#include "link/qtserialport.h"
#include "link/seriallink.h"
#include "monitoring/alarmwatch.h"
#include "registry/devicetreeactions.h"
#include "results/results3dsactions.h"
#include "terminal/terminalsendfile.h"

#include <QLabel>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// The main window's construction, destruction and start-up. Its other concerns have files
// of their own: the frame and status bar (mainwindowframe.cpp), the pages and the handlers
// wired to them (mainwindowpages.cpp), the timers (mainwindowtimers.cpp) and closing
// (mainwindowclose.cpp).

namespace kvl {

TfKVL520_Main::TfKVL520_Main(const QString &programFolder, SerialPort *port, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fKVL520_Main"));
    setWindowTitle(QStringLiteral("KVL520 Ver" KVL_VERSION_TEXT));

    m_session.ProgramFolder = programFolder;
    m_session.DeviceInfo = &m_registry;
    if (!port) {
        m_ownPort = std::make_unique<QtSerialPort>();
        port = m_ownPort.get();
    }
    m_port = port;
    m_link = std::make_unique<SerialLink>(m_session, *m_port);
    m_actions = std::make_unique<DeviceTreeActions>(m_session);
    m_schedule = std::make_unique<ScheduleMaster>(m_session);
    m_results = std::make_unique<Results3DSActions>(m_session, *m_actions);
    m_alarms = std::make_unique<AlarmWatch>(m_session);
    m_alarms->watch(*m_results);
    m_alarms->setReportLater(true);

    // From here on, errors that no handler catches show in this window's status bar.
    if (KvlApplication *app = KvlApplication::instance())
        app->setErrorSession(&m_session);

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(4, 2, 4, 0);
    column->setSpacing(3);
    buildTopBar(central);
    buildDeviceBar(central);
    buildPages(central);
    setCentralWidget(central);
    buildStatusBar();

    m_dialogs = std::make_unique<WidgetDialogs>(this);
    m_dialogs->setStartFolder(programFolder);
    m_sinks = std::make_unique<PageLineSinks>();
    m_sinks->setView(0, tabTerminal->mmoRxTemp);
    m_sinks->setView(1, tabProg->Memo_RX_PROG);
    m_sinks->setView(5, tabDownload->mmoDown1);
    m_sinks->setView(6, tabDownload->mmoDown2);
    m_sinks->setView(7, tab3DS->mmo3DS_RX);
    m_sinks->setView(9, tabProg->Memo_RX_Buff);
    m_progress = std::make_unique<NamedProgressBars>(this);
    m_busy = std::make_unique<OverrideBusyCursor>();
    m_session.setStatusPanels(m_panels.get());
    m_session.setDialogs(m_dialogs.get());
    m_session.setLineSinks(m_sinks.get());
    m_session.setProgressSink(m_progress.get());
    m_session.setBusyCursor(m_busy.get());
    // The communication log window is made at start, hidden, so the traffic is recorded
    // from the first command on.
    createLogWindow();
    // The program wizard is made at start too, hidden; closing it only hides it.
    fProgWizard = new TfProgWizard(m_session, this);
    m_versionMaker = new TfVersionMaker(m_session, this);
    m_chart = new Tf3DSChart(m_session, this);
    // Levels stored on its Setup page take effect at once: states, marks and Alarm.log.
    connect(&m_chart->alarmLevels(), &AlarmLevelsPanel::stored, this,
            [this](int slot) { guarded(m_session, [&] { m_alarms->evaluate(slot); }); });
    // The open lists of every combo box here and in the secondary windows show whole items.
    widenComboPopups(this);

    buildTimers();
    wireHandlers();

    setMinimumWidth(MinimumWidth);
    resize(StartClientWidth, StartClientHeight);
    centreOnScreen();
}

TfKVL520_Main::~TfKVL520_Main()
{
    // A port closing on its way out finds no window to show it in.
    disconnect(m_port, nullptr, this, nullptr);
    if (KvlApplication *app = KvlApplication::instance(); app && app->errorSession() == &m_session)
        app->setErrorSession(nullptr);
    // The widgets behind the hooks go with the window; nothing may reach them any more.
    m_session.setStatusPanels(nullptr);
    m_session.setDialogs(nullptr);
    m_session.setLineSinks(nullptr);
    m_session.setProgressSink(nullptr);
    m_session.setBusyCursor(nullptr);
    // The log window and the pages use the session and the tree operations, which go
    // before the base class deletes the child widgets: they go first.
    delete m_log;
    delete fProgWizard;
    delete takeCentralWidget();
}

TFmLogMessage *TfKVL520_Main::logWindow() const { return m_log; }

void TfKVL520_Main::createLogWindow()
{
    m_log = new TFmLogMessage(m_session, this);
}

// --- start-up ----------------------------------------------------------------------------

void TfKVL520_Main::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShow();
    }
    runClock(!isMinimized());
}

void TfKVL520_Main::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    runClock(false);
}

void TfKVL520_Main::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        runClock(isVisible() && !isMinimized());
}

void TfKVL520_Main::FormShow()
{
    m_session.Version = windowTitle();
    m_session.Selected_index = -1;
    lbeDeviceInfo->clear();
    m_session.refreshNowYear();
    // Each step on its own: a damaged Setting.dat is reported and start-up goes on.
    // The tree is built from Setting.dat, every node goes through the page once so that
    // each has settings of its own, and no device is current until the user clicks one
    // (the mark stays on the last node). A damaged file still gives the tree of what was read.
    guarded(m_session, [this] { m_actions->startUp(); });
    m_session.Selected_index = -1;
    // Every node was marked once on the way, which opens every group.
    ProjectView->expandAll();
    if (const QModelIndex mark = m_actions->tree().indexOf(m_actions->tree().selected()); mark.isValid())
        ProjectView->scrollTo(mark);
    guarded(m_session, [this] {
        PageControl1->setCurrentWidget(tabSetup);
        m_session.status(0, QStringLiteral("Comport Close."));
        m_session.status(1, QStringLiteral("Disconnected"));
    });
    guarded(m_session, [this] { tab3DS->layoutSensorGridHeader(); });
    guarded(m_session, [this] { tabSetup->ComPortSearchKeepingPort(); });
    guarded(m_session, [this] { loadTerminalSendLines(); });
    // The marks of the devices with alarm levels, once the window shows.
    QTimer::singleShot(0, this, [this] { guarded(m_session, [this] { m_alarms->evaluateAll(); }); });
}

void TfKVL520_Main::loadTerminalSendLines()
{
    OpenTerminal(m_session, tabTerminal->model());
}

} // namespace kvl
