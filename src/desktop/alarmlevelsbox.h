#pragma once
// The "Alarm levels" box on the chart window's Setup page: the levels of the chart group
// shown (alert, alarm, their rates per day, dead band, count, stale hours), "Try" to see
// the changes of state they would have given on the group's past data, and "Set levels"
// to store them. It shows and edits the core's AlarmLevelsPanel.

#include <QGroupBox>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kvl {

class AlarmLevelsPanel;
class Session;
struct GroupInfo;

class AlarmLevelsBox : public QGroupBox {
    Q_OBJECT
public:
    // chart: the device's chart settings for "Try" (the file the group reads).
    AlarmLevelsBox(AlarmLevelsPanel &panel, Session &session, std::function<const GroupInfo *()> chart,
                   QWidget *parent = nullptr);

    QLineEdit *edtAlert = nullptr;
    QLineEdit *edtAlarm = nullptr;
    QLineEdit *edtRateAlert = nullptr;
    QLineEdit *edtRateAlarm = nullptr;
    QLineEdit *edtDeadBand = nullptr;
    QLineEdit *edtCount = nullptr;
    QLineEdit *edtStaleHours = nullptr;
    QPushButton *btnTryLevels = nullptr;
    QPushButton *btnSetLevels = nullptr;
    QLabel *lblLevelsResult = nullptr;
    QListWidget *lstTriedChanges = nullptr;

private:
    void showPanel();

    AlarmLevelsPanel &m_panel;
};

} // namespace kvl
