// The main window's pages and the device column beside them, and the handlers wired to
// the buttons of the bars and to the pages' requests.

#include "desktop/mainwindow.h"

#include "connection/schedulemaster.h"
#include "converter/programgeneration.h"
#include "desktop/alarmmark.h"
#include "desktop/chartwindow.h"
#include "desktop/devicetreeview.h"
#include "desktop/downloadpage.h"
#include "desktop/guardedconnect.h"
#include "desktop/logwindow.h"
#include "desktop/page3ds.h"
#include "desktop/programpage.h"
#include "desktop/progwizard.h"
#include "desktop/schedulebox.h"
#include "desktop/sensortableclear.h"
#include "desktop/setup3dspanel.h"
#include "desktop/setuppage.h"
#include "desktop/terminalpage.h"
#include "desktop/versionmaker.h"
#include "desktop/windowplacement.h"
#include "monitoring/alarmwatch.h"
#include "registry/devicetreeactions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace kvl {

namespace {

constexpr int DeviceColumnWidth = 240;

} // namespace

void TfKVL520_Main::buildPages(QWidget *central)
{
    auto *body = new QHBoxLayout;
    body->setSpacing(4);
    auto *devices = new QVBoxLayout;
    devices->setSpacing(2);
    lbeClickName = new QLabel(QStringLiteral("Device Name"), central);
    lbeClickName->setObjectName(QStringLiteral("lbeClickName"));
    lbeClickName->setFrameStyle(QFrame::Box | QFrame::Plain);
    lbeClickName->setAlignment(Qt::AlignCenter);
    lbeClickName->setStyleSheet(QStringLiteral("QLabel { color: #0000c0; font-weight: bold; padding: 3px; }"));
    ProjectView = new DeviceTreeView(*m_actions, m_session, central);
    // A dot after a device's name while any of its sensors is in alert or alarm.
    ProjectView->setItemDelegate(new AlarmMarkDelegate(
        [this](const QModelIndex &index) {
            const DeviceNode *node = m_actions->tree().nodeFrom(index);
            return node ? m_alarms->state(node->record.DeviceSet.DeviceName) : AlarmState::Normal;
        },
        ProjectView));
    connect(m_alarms.get(), &AlarmWatch::stateChanged, ProjectView, [this] { ProjectView->viewport()->update(); });
    devices->addWidget(lbeClickName);
    devices->addWidget(ProjectView, 1);
    auto *deviceColumn = new QWidget(central);
    deviceColumn->setFixedWidth(DeviceColumnWidth);
    deviceColumn->setLayout(devices);
    devices->setContentsMargins(0, 0, 0, 0);
    body->addWidget(deviceColumn);

    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tabSetup = new SetupPage(m_session, *m_actions);
    tabProg = new ProgramPage(m_session);
    tabDownload = new DownloadPage(m_session);
    tabDownload->setDeviceTree(&m_actions->tree());
    tab3DS = new Page3DS(m_session);
    addSensorTableClearButton(*tab3DS, m_session);
    grb3DSSetting = new Setup3DSPanel(m_session, *m_results);
    tabSetup->rightColumn->insertWidget(tabSetup->rightColumn->indexOf(tabSetup->lbeNow) + 1, grb3DSSetting);
    tabTerminal = new TerminalPage(m_session);
    grbScheduleExcute = new ScheduleBox(m_session, *m_schedule);
    tabSetup->addSidePanel(grbScheduleExcute);
    PageControl1->addTab(tabSetup, QStringLiteral("Setup"));
    PageControl1->addTab(tabProg, QStringLiteral("Program"));
    PageControl1->addTab(tabDownload, QStringLiteral("download"));
    PageControl1->addTab(tab3DS, QStringLiteral("3DS"));
    PageControl1->addTab(tabTerminal, QStringLiteral("Terminal"));
    body->addWidget(PageControl1, 1);
    static_cast<QVBoxLayout *>(central->layout())->addLayout(body, 1);
}

void TfKVL520_Main::wireHandlers()
{
    Session &s = m_session;
    connectGuarded(btnConnectTap, &QToolButton::clicked, this, s, [this] { btnConnectTapClick(); });
    connectGuarded(btnSetupTap, &QToolButton::clicked, this, s, [this] { btnSetupTapClick(); });
    connectGuarded(btnDownloadTap, &QToolButton::clicked, this, s, [this] { btnDownloadTapClick(); });
    connectGuarded(btnProgramTap, &QToolButton::clicked, this, s, [this] { btnProgramTapClick(); });
    connectGuarded(btnLogMsg, &QToolButton::clicked, this, s, [this] { btnLogMsgClick(); });
    connectGuarded(btn3DSChart, &QToolButton::clicked, this, s, [this] { btn3DSChartClick(); });
    connectGuarded(btnUpdate, &QToolButton::clicked, this, s, [this] { btnUpdateClick(); });
    connectGuarded(SpeedButton17, &QToolButton::clicked, this, s, [this] { SpeedButton17Click(); });
    connectGuarded(btnDeviceAdd, &QPushButton::clicked, this, s, [this] { btnDeviceAddClick(); });
    connectGuarded(btnDeviceSubAdd, &QPushButton::clicked, this, s, [this] { btnDeviceSubAddClick(); });
    connectGuarded(btnDeviceDel, &QPushButton::clicked, this, s, [this] { btnDeviceDelClick(); });
    connectGuarded(btnAllStop, &QToolButton::clicked, this, s, [this] { btnAllStopClick(); });
    connectGuarded(tmrNow, &QTimer::timeout, this, s, [this] { tmrNowTimer(); });
    connectGuarded(tmrMonitoring, &QTimer::timeout, this, s, [this] { tmrMonitoringTimer(); });
    connectGuarded(tmrConnectIng, &QTimer::timeout, this, s, [this] { tmrConnectIngTimer(); });
    connectGuarded(tmrScheduleMaster, &QTimer::timeout, this, s, [this] { tmrScheduleMasterTimer(); });
    connectGuarded(tmr3DSCal, &QTimer::timeout, this, s, [this] { tmr3DSCalTimer(); });
    // The scheduled download: its state switches the settings box and two timers; the
    // program page's Stop halts it as the main Stop does.
    connect(m_schedule.get(), &ScheduleMaster::changed, this, &TfKVL520_Main::showSchedule);
    connectGuarded(tabProg->Btn_Stop_Flag, &QPushButton::clicked, this, s, [this] { m_schedule->stopButton(); });
    connectGuarded(tabSetup, &SetupPage::versionMakerSwitch, this, s,
                   [this] { btnUpdate->setVisible(btnUpdate->isHidden()); });

    connect(tabProg, &ProgramPage::wizardRequested, this, [this] { fProgWizard->showBeside(*this); });
    // "PROG" on the 3DS page: the wizard shown beside the window, the program appended to it.
    connectGuarded(tab3DS->btn3DSProg, &QPushButton::clicked, this, s, [this] {
        fProgWizard->showBeside(*this);
        // Its messages ("No Group", "No Sensor") are the wizard's, in front of it.
        const AskingWindow asking(fProgWizard);
        btn3DSProgClick(m_session, tab3DS->model(), fProgWizard->model());
    });
    connect(fProgWizard, &TfProgWizard::programDone, this, [this] { PageControl1->setCurrentWidget(tabProg); });
    // A close that waited for a stopped operation goes on once it has ended.
    connect(&m_session, &Session::operationsEnded, this, [this] {
        if (m_closeAfterOperation)
            QTimer::singleShot(0, this, &QWidget::close);
    });
    connect(&m_actions->labels(), &DeviceLabels::changed, this, &TfKVL520_Main::showDeviceLabels);
    // Panel 1 names the chosen device: another choice shows at once, also while idle.
    connect(&m_actions->labels(), &DeviceLabels::changed, this, &TfKVL520_Main::refreshConnection);
    connect(m_actions.get(), &DeviceTreeActions::setupPageRequested, this,
            [this] { PageControl1->setCurrentWidget(tabSetup); });
    // The 3DS calculation panel follows the device tree through the 3DS results
    // operations (Results3DSActions).
}

// --- handlers ------------------------------------------------------------------------

void TfKVL520_Main::btnConnectTapClick()
{
    // The core switches the blinking and the monitoring through this window, tells the
    // outcome in a message, and leaves the display to the next monitoring tick.
    connectButton(m_session, this);
}

void TfKVL520_Main::btnSetupTapClick()
{
    m_session.Start_flg();
    PageControl1->setCurrentWidget(tabSetup);
}

void TfKVL520_Main::btnDownloadTapClick()
{
    m_session.Start_flg();
    PageControl1->setCurrentWidget(tabDownload);
}

void TfKVL520_Main::btnProgramTapClick()
{
    m_session.Start_flg();
    PageControl1->setCurrentWidget(tabProg);
}

void TfKVL520_Main::btnLogMsgClick()
{
    m_session.Start_flg();
    // Closing the window destroyed it: a new one starts with empty lists.
    if (!m_log)
        createLogWindow();
    if (m_log->isMinimized())
        m_log->showNormal();
    else
        m_log->show();
    m_log->raise();
    m_log->activateWindow();
}

void TfKVL520_Main::btn3DSChartClick()
{
    m_chart->openFor(m_actions->tree().selected());
}

void TfKVL520_Main::btnUpdateClick()
{
    m_session.Start_flg();
    // Half the window's width (rounded) + 100 from the left, the window's top + 30, as far
    // as the main window's screen allows.
    const QRect frame = frameGeometry();
    placeOnScreen(m_versionMaker, QPoint(frame.left() + int(std::lrint(width() / 2.0)) + 100, frame.top() + 30), this);
    m_versionMaker->show();
    m_versionMaker->raise();
    m_versionMaker->activateWindow();
}

void TfKVL520_Main::btnDeviceAddClick() { m_actions->btnDeviceAddClick(); }

void TfKVL520_Main::btnDeviceSubAddClick() { m_actions->btnDeviceSubAddClick(); }

void TfKVL520_Main::btnDeviceDelClick() { m_actions->btnDeviceDelClick(); }

void TfKVL520_Main::btnAllStopClick()
{
    m_session.Stop_flg();
    m_schedule->stopButton();
}

} // namespace kvl
