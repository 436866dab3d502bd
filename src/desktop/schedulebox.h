#pragma once
// The setup page's box "Schedule Excute": the button "Schedule Download Excute"
// (SpeedButton9) and the activity indicator that turns while the schedule runs.

#include <QGroupBox>

class QPushButton;

namespace kvl {

class ActivityIndicator;
class ScheduleMaster;
class Session;

class ScheduleBox : public QGroupBox {
    Q_OBJECT
public:
    ScheduleBox(Session &session, ScheduleMaster &schedule, QWidget *parent = nullptr);

    QPushButton *SpeedButton9 = nullptr;
    ActivityIndicator *ActivityIndicator1 = nullptr;

private:
    void showState();

    ScheduleMaster &m_schedule;
};

} // namespace kvl
