#pragma once
// The 3DS calculation panel of the setup page (grb3DSSetting): it shows the core's panel
// state and passes the user's edits and clicks to the 3DS results operations. Programmatic
// updates never count as the user's.

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace kvl {

class Results3DSActions;
class Session;
class Setting3DSPanel;

class Setup3DSPanel : public QGroupBox {
    Q_OBJECT
public:
    Setup3DSPanel(Session &session, Results3DSActions &results, QWidget *parent = nullptr);

    QListWidget *clb3DSGroupList = nullptr;
    QComboBox *cbb3DSSensorType = nullptr;
    QLineEdit *lbe3DSStartCh = nullptr;     // "StartNo"
    QLineEdit *edtYStartNo = nullptr;
    QLineEdit *lbe3DSSensorQtn = nullptr;   // "Quantity"
    QLineEdit *lbe3DSLength = nullptr;      // " L(mm)"
    QComboBox *cbb3DSInitTime = nullptr;
    QToolButton *SpeedButton25 = nullptr;   // data file for the initial values
    QCheckBox *ckbEndFix = nullptr;
    QCheckBox *ckb3DSDeleteFile = nullptr;  // keep the data file after computing
    QRadioButton *rdb3DSCalUnitMM = nullptr;
    QRadioButton *rdb3DSCalUnitMMEach = nullptr;
    QRadioButton *rdb3DSCalUnitDeg = nullptr;
    QTableWidget *stg3DSOffsetXData = nullptr;
    QTableWidget *stg3DSOffsetYData = nullptr;
    QPushButton *SpeedButton16 = nullptr;   // "Clear"
    QLineEdit *edt3DSResultPath = nullptr;
    QToolButton *SpeedButton5 = nullptr;    // result folder
    QLineEdit *edt3DSResultFileName = nullptr;
    QPushButton *btn3DSCal = nullptr;       // "Calculation"
    QPushButton *btn3DSApply = nullptr;     // "Apply"
    QProgressBar *pgb3DSCal = nullptr;      // how far "Calculation" has come
    QLabel *lbl3DSGroupsNotice = nullptr;   // why the device has no groups

    // Shows the core's state in the widgets.
    void showPanel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void wire();
    QTableWidget *makeGrid(const QString &name);
    void SpeedButton5Click();

    Session &m_session;
    Results3DSActions &m_results;
    Setting3DSPanel &m_panel;
};

} // namespace kvl
