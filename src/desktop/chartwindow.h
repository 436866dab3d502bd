#pragma once
// The 3DS chart window (Tf3DSChart, captioned "3DS ChartView"): the "Setup" page with the
// chart groups of the selected device and the "ChartView" page with the date-time list
// and the profile or tunnel chart. It shows and edits the core's ChartPageModel; the
// drawing is the shared chart drawing. Made hidden at start, opened maximised, hidden
// (not destroyed) on close, which stores the settings as "Apply" does.

#include "monitoring/alarmlevelspanel.h"
#include "results/chartpage.h"
#include "results/chartsettings.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QChart;
class QChartView;

namespace kvl {

class AlarmLevelsBox;
class HistoryPage;
class Session;
struct DeviceNode;

class Tf3DSChart : public QWidget {
    Q_OBJECT
public:
    // Reads the settings file at once (errors go to the error handler).
    Tf3DSChart(Session &session, QWidget *owner);
    ~Tf3DSChart() override;

    ChartPageModel &model() { return m_model; }
    // The alarm levels of the group shown on the Setup page.
    AlarmLevelsPanel &alarmLevels() { return m_alarmLevels; }

    // "3DS Chart" in the main window: nothing without a selected device.
    void openFor(const DeviceNode *selectedNode);

    QLabel *pnl3DSChartTitle = nullptr;
    QTabWidget *PageControl = nullptr;
    QWidget *TabSheet3 = nullptr; // "Setup"
    QWidget *TabSheet1 = nullptr; // "ChartView"
    HistoryPage *TabSheetHistory = nullptr; // "History"

    // Setup page.
    QListWidget *clb3DSGroupList = nullptr;
    QComboBox *cbb3DSSensorType = nullptr;
    QLineEdit *lbe3DSStartCh = nullptr;
    QLineEdit *edtYStartNo = nullptr;
    QLineEdit *lbe3DSSensorQtn = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *lbeRawDatapath = nullptr;
    QPushButton *SpeedButton25 = nullptr;
    QComboBox *cbb3DSInitTime = nullptr;
    QTableWidget *stg3DSOffsetXData = nullptr;
    QTableWidget *stg3DSOffsetYData = nullptr;
    QPushButton *SpeedButton16 = nullptr; // "Clear"
    QPushButton *btn3DSApply = nullptr;
    QPlainTextEdit *mmo3DSRowData = nullptr;
    AlarmLevelsBox *grbAlarmLevels = nullptr;

    // ChartView page.
    QListWidget *clbDateTimeList = nullptr;
    QPushButton *Button2 = nullptr;       // "UncheckAll"
    QLineEdit *edtAutoSelect = nullptr;
    QPushButton *Button1 = nullptr;       // "Auto"
    QDateEdit *dtpGraphFrom = nullptr;
    QDateEdit *dtpGraphTo = nullptr;
    QPushButton *btn_Reset = nullptr;     // "Refresh"
    QCheckBox *ckb3DSChartOffset = nullptr;
    QCheckBox *ckbLegendView = nullptr;
    QCheckBox *ckbAutoTCSChartSize = nullptr;
    QPushButton *SpeedButton1 = nullptr;  // "Apply"
    QPushButton *btnSavePicture = nullptr; // "Save Picture"
    QGroupBox *grb3DS_H_Chart = nullptr;
    QChartView *crtH = nullptr;
    QTableWidget *stg3DSDataH = nullptr;
    QGroupBox *grb3DS_T_Chart = nullptr;
    QChartView *crtTCS = nullptr;
    // Over each chart while no date-time is checked: what to do to draw one.
    QLabel *lblHintH = nullptr;
    QLabel *lblHintT = nullptr;
    static QString emptyChartHint() { return QStringLiteral("Tick date-times in the list, or press Auto"); }
    QTableWidget *stg3DSDataTX = nullptr;
    QTableWidget *stg3DSDataTY = nullptr;

    // "Save Picture": the chart in front, as PNG or SVG by the chosen name's ending.
    void btnSavePictureClick();
    // The tunnel box laid out: the chart's width by "Auto Chart size", the grids beside.
    void ckbAutoTCSChartSizeClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    // The tunnel box laid out again whenever it changes size.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildSetupPage();
    QWidget *buildChartViewPage();
    void wire();
    // The widgets from the model; signals held back so that nothing runs twice.
    void showPage();
    void showChart();
    void showGrid(QTableWidget *grid, const ValueGrid &rows);
    // The alarm levels box follows the device and group on the Setup page.
    void followAlarmGroup();
    // Markers on the drawn chart for the points beyond the group's stored levels.
    void showLevelMarks();
    // The hint over the charts while no date-time is checked.
    void showHint();

    Session &m_session;
    ChartSettings m_settings;
    ChartPageModel m_model;
    AlarmLevelsPanel m_alarmLevels;
    bool m_filling = false;
};

} // namespace kvl
