#pragma once
// The 3DS page (tab3DS): the button bar (converter, sensors, groups, program, power and
// save), the converter panel on the left, the progress bar and the sensor table on the
// right, and the group setup panel over the table when opened. The page owns the core's
// page state (Page3DSModel), which its panels show and the buttons' operations use.

#include "converter/page3dsmodel.h"

#include <QWidget>

class QGroupBox;
class QHBoxLayout;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace kvl {

class ConverterPanelView;
class GroupPanelView;
class ReceiveView;
class SensorTableBinding;
class Session;

class Page3DS : public QWidget {
    Q_OBJECT
public:
    explicit Page3DS(Session &session, QWidget *parent = nullptr);
    ~Page3DS() override;

    Page3DSModel &model() { return m_model; }

    QWidget *bar3DS = nullptr;              // the page's buttons, above the table
    QHBoxLayout *barLayout = nullptr;
    QPushButton *btnConverterInfo = nullptr;  // "Conv-Info"
    QPushButton *btn3DSSensorScan = nullptr;  // "Sensor Scan"
    QPushButton *btn3DSCheckSet = nullptr;    // "Check Set"
    QPushButton *btn3DSCheckClear = nullptr;  // "초기화"
    QPushButton *btn3DSGroupSet = nullptr;    // "Group Set"
    QPushButton *btn3DSProg = nullptr;        // "PROG": the logger program for the used groups
    QRadioButton *rdb3DSmm = nullptr;
    QRadioButton *rdb3DSDeg = nullptr;
    QRadioButton *rdb3DS1Axis = nullptr;
    QRadioButton *rdb3DS2Axis = nullptr;
    QPushButton *btnQBNCANPowerOn = nullptr;  // "Power On"
    QPushButton *btnQBNCANPowerOff = nullptr; // "Power Off"
    QPushButton *btn3DSSensorSave = nullptr;  // "Save"
    QGroupBox *grb3DSConverterInfo = nullptr;
    ConverterPanelView *converterPanel = nullptr;
    QProgressBar *pgb3DS = nullptr;
    QTableWidget *stg3DSInformation = nullptr;
    SensorTableBinding *sensorTable = nullptr;
    GroupPanelView *pnl3DSStep1 = nullptr;
    // The converter's replies (receive view 7): read by the sensor scan, never shown.
    ReceiveView *mmo3DS_RX = nullptr;

    // The sensor table's header row: "No", the check column, the identifier, group, type,
    // length, the four initial values, "Tor" and a narrow unused column.
    void layoutSensorGridHeader();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildBar();
    void showProgramChoice();
    void layoutPage();

    Session &m_session;
    Page3DSModel m_model;
};

} // namespace kvl
