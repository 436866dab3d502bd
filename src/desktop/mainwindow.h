#pragma once
// The main window of the desktop program (fKVL520_Main): it owns the session, the device
// registry, the serial port and its link, every page, the five timers and the status bar,
// and it is the session's front end (status panels, dialogs, receive views, progress bars,
// busy cursor). It runs the two connection timers that the connect button switches.

#include "app/session.h"
#include "connection/supervision.h"
#include "registry/deviceregistry.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;

namespace kvl {

class DeviceTreeActions;
class DeviceTreeView;
class DownloadPage;
class NamedProgressBars;
class OverrideBusyCursor;
class Page3DS;
class PageLineSinks;
class ProgramPage;
class ScheduleBox;
class ScheduleMaster;
class Results3DSActions;
class AlarmWatch;
class Setup3DSPanel;
class SerialLink;
class SerialPort;
class SetupPage;
class StatusBarPanels;
class Tf3DSChart;
class TerminalPage;
class TfProgWizard;
class TFmLogMessage;
class TfVersionMaker;
class WidgetDialogs;

class TfKVL520_Main : public QMainWindow, public ConnectionTimers {
    Q_OBJECT
public:
    static constexpr int MinimumWidth = 1100;
    static constexpr int StartClientWidth = 1289;
    static constexpr int StartClientHeight = 718;

    // port: the serial port to drive; none means the system's real port. The window does
    // not own a port it is given.
    explicit TfKVL520_Main(const QString &programFolder, SerialPort *port = nullptr,
                           QWidget *parent = nullptr);
    ~TfKVL520_Main() override;

    Session &session() { return m_session; }
    DeviceRegistry &deviceRegistry() { return m_registry; }
    SerialLink &link() { return *m_link; }
    StatusBarPanels &statusPanels() { return *m_panels; }
    PageLineSinks &lineSinks() { return *m_sinks; }
    DeviceTreeActions &treeActions() { return *m_actions; }
    Results3DSActions &results3DS() { return *m_results; }
    AlarmWatch &alarms() { return *m_alarms; }
    // The communication log window while it exists (closing it destroys it).
    TFmLogMessage *logWindow() const;
    // The version maker, made at start and hidden until its button is pressed.
    TfVersionMaker *versionMaker() const { return m_versionMaker; }
    // The 3DS chart window (made hidden at start, hidden again when closed).
    Tf3DSChart *chartWindow() const { return m_chart; }

    // Top bar.
    QLabel *imgconnect = nullptr;
    QLabel *imgdisConnect = nullptr;
    QToolButton *btnConnectTap = nullptr;
    QToolButton *btnSetupTap = nullptr;
    QToolButton *btnDownloadTap = nullptr;
    QToolButton *btnProgramTap = nullptr;
    QToolButton *btnLogMsg = nullptr;
    QToolButton *btn3DSChart = nullptr;
    QToolButton *btnUpdate = nullptr;
    QToolButton *SpeedButton17 = nullptr;
    QLabel *lbeSelectedDeviceName = nullptr;

    // Device bar.
    QFrame *Panel1 = nullptr;
    QPushButton *btnDeviceAdd = nullptr;
    QPushButton *btnDeviceSubAdd = nullptr;
    QPushButton *btnDeviceDel = nullptr;
    QToolButton *btnAllStop = nullptr;
    QLabel *lbeDeviceInfo = nullptr;

    // Device tree and pages.
    QLabel *lbeClickName = nullptr;
    DeviceTreeView *ProjectView = nullptr;
    QTabWidget *PageControl1 = nullptr;
    SetupPage *tabSetup = nullptr;
    Setup3DSPanel *grb3DSSetting = nullptr; // on the setup page
    ProgramPage *tabProg = nullptr;
    DownloadPage *tabDownload = nullptr;
    Page3DS *tab3DS = nullptr;
    TerminalPage *tabTerminal = nullptr;
    TfProgWizard *fProgWizard = nullptr; // the program wizard, hidden until called

    // The scheduled download (its box sits on the setup page).
    ScheduleMaster &schedule() { return *m_schedule; }
    ScheduleBox *grbScheduleExcute = nullptr;

    // Timers.
    QTimer *tmrNow = nullptr;            // 200 ms: the PC clock on the setup page, while shown
    QTimer *tmrMonitoring = nullptr;     // 10 ms: connection state display, while the port is open
    QTimer *tmrConnectIng = nullptr;     // 300 ms: blinking while connecting
    QTimer *tmrScheduleMaster = nullptr; // 1000 ms: scheduled download
    QTimer *tmr3DSCal = nullptr;         // 5000 ms: periodic 3DS computation

    // The connect button's switches of tmrConnectIng and tmrMonitoring. Once the window
    // is closing, its timers stay stopped.
    void setBlinking(bool on) override;
    void setMonitoring(bool on) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildTopBar(QWidget *parent);
    void buildDeviceBar(QWidget *parent);
    void buildPages(QWidget *central);
    void buildStatusBar();
    void buildTimers();
    void wireHandlers();
    void centreOnScreen();

    void FormShow();
    // The labels and the caption that show the current device.
    void showDeviceLabels();
    // Makes a new communication log window (hidden), which records the traffic from then on.
    void createLogWindow();
    // Loads the terminal page's saved send lines.
    void loadTerminalSendLines();
    // Saves the terminal page's send lines.
    void saveTerminalSendLines();

    // Handlers (each runs inside kvl::guarded).
    void btnConnectTapClick();
    void btnSetupTapClick();
    void btnDownloadTapClick();
    void btnProgramTapClick();
    void btnLogMsgClick();
    void btn3DSChartClick();
    void btnUpdateClick();
    void SpeedButton17Click();
    void btnDeviceAddClick();
    void btnDeviceSubAddClick();
    void btnDeviceDelClick();
    void btnAllStopClick();
    // Shows the link state that a monitoring tick returned in the top bar.
    void showConnection(const ConnectionDisplay &display);
    void tmrNowTimer();
    void tmrMonitoringTimer();
    // One look at the link for the top bar and panels 0 and 1, unless the monitoring polls.
    void refreshConnection();
    // The clock runs while the window can be seen.
    void runClock(bool on);
    void tmrConnectIngTimer();
    void tmrScheduleMasterTimer();
    void tmr3DSCalTimer();
    // Shows the schedule's state: the settings box and the two timers it switches.
    void showSchedule();

    Session m_session;
    DeviceRegistry m_registry;
    std::unique_ptr<SerialPort> m_ownPort;
    SerialPort *m_port = nullptr;
    std::unique_ptr<SerialLink> m_link;
    std::unique_ptr<StatusBarPanels> m_panels;
    std::unique_ptr<WidgetDialogs> m_dialogs;
    std::unique_ptr<PageLineSinks> m_sinks;
    std::unique_ptr<NamedProgressBars> m_progress;
    std::unique_ptr<OverrideBusyCursor> m_busy;
    std::unique_ptr<DeviceTreeActions> m_actions;
    std::unique_ptr<ScheduleMaster> m_schedule;
    std::unique_ptr<Results3DSActions> m_results;
    std::unique_ptr<AlarmWatch> m_alarms; // alarm levels evaluated after every computation
    QPointer<TFmLogMessage> m_log;
    TfVersionMaker *m_versionMaker = nullptr;
    Tf3DSChart *m_chart = nullptr; // a child: goes with the window
    bool m_shown = false;
    bool m_monitoringWanted = false; // the connect button's switch of the monitoring
    bool m_closing = false;
    bool m_closeAfterOperation = false; // a close waits for the stopped operation to end
};

} // namespace kvl
