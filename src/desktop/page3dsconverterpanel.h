#pragma once
// The converter panel of the 3DS page (group box "3DS-Convertor Info"): the four link
// parameters and the automatic reading, each with its "Send", the "Edit" button, the
// firmware caption pair and the group list clbUseGroup. It shows the core's converter
// panel model and passes the user's edits to it; the buttons run the core's operations.

#include "converter/converterpanel.h"

#include <QWidget>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kvl {

class Session;

class ConverterPanelView : public QObject {
    Q_OBJECT
public:
    // Fills the group box with the panel's controls.
    ConverterPanelView(Session &session, ConverterPanelModel &model, QGroupBox *box);

    QLineEdit *edt233Baudrate = nullptr;
    QLineEdit *edtAutoInterval = nullptr;
    QLineEdit *edtCANSpeed = nullptr;
    QComboBox *cbbAutoMeasure = nullptr;
    QLineEdit *edtAutoMeasureInt = nullptr;
    QPushButton *btn232BaudrateApply = nullptr;
    QPushButton *btn232IntApply = nullptr;
    QPushButton *btnCANSpeedApply = nullptr;
    QPushButton *btnCANAutoMeasureApply = nullptr;
    QPushButton *btnCANAutoMeasureINTApply = nullptr;
    QPushButton *btn3DSConvEditMode = nullptr;
    QListWidget *clbUseGroup = nullptr;
    QLabel *lbeFirmware = nullptr;
    QLabel *lbeFirmwareVersion = nullptr;

private:
    void showText(ConverterPanelModel::Field field);
    void showGroups();
    void showSendEnabled();

    Session &m_session;
    ConverterPanelModel &m_model;
    std::array<QLineEdit *, ConverterPanelModel::FieldCount> m_edits{};
    bool m_syncing = false;
};

} // namespace kvl
