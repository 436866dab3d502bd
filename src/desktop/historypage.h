#pragma once
// The chart window's "History" page: for the group chosen on the Setup page, one curve per
// checked sensor with its change against time over the date filter, the group's alarm
// levels as lines, a tool tip with sensor, date-time and value on the curves, "Save
// Picture" and "Report". The series come from the core (monitoring/historyseries), read
// once per showing; a new date filter or sensor choice only redraws what is in memory.

#include "monitoring/historyseries.h"

#include <QWidget>

class QCheckBox;
class QChartView;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;

namespace kvl {

class ChartPageModel;
class ChartSettings;
class Session;

class HistoryPage : public QWidget {
    Q_OBJECT
public:
    HistoryPage(Session &session, ChartSettings &settings, ChartPageModel &model, QWidget *parent = nullptr);

    // The page shown: the group's series read again from its data file.
    void reload();
    // The curves drawn again from what is in memory.
    void redraw();
    void btnSavePictureClick();
    void btnReportClick();

    const HistoryData &data() const { return m_data; }

    QListWidget *clbSensorList = nullptr;
    QPushButton *btnCheckAll = nullptr;
    QPushButton *btnUncheckAll = nullptr;
    QDateEdit *dtpHistoryFrom = nullptr;
    QDateEdit *dtpHistoryTo = nullptr;
    QPushButton *btnHistoryRefresh = nullptr;
    QCheckBox *ckbHistoryOffset = nullptr;
    QPushButton *btnHistorySavePicture = nullptr;
    QPushButton *btnReport = nullptr;
    QLabel *lblHistoryInfo = nullptr;
    QChartView *crtHistory = nullptr;

private:
    void fillSensorList();
    void hoverCurves();

    Session &m_session;
    ChartSettings &m_settings;
    ChartPageModel &m_model;
    HistoryData m_data;
    bool m_filling = false;
};

} // namespace kvl
