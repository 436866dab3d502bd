#pragma once
// The terminal page (tabTerminal): free commands to the logger and its replies.

#include "terminal/terminalpagemodel.h"

#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QToolButton;

namespace kvl {

class FormBinder;
class ReceiveView;
class Session;

class TerminalPage : public QWidget {
    Q_OBJECT
public:
    explicit TerminalPage(Session &session, QWidget *parent = nullptr);

    QWidget *panelSend = nullptr;      // the send lines and command builders, left
    QWidget *barTerminal = nullptr;    // port and clear buttons, above the replies
    QHBoxLayout *barLayout = nullptr;
    QToolButton *btnComOpen = nullptr;   // "ComOpen" / "ComClose": the port by hand
    QToolButton *btnDisconnect = nullptr; // "Disconnect": hang up and close the port
    QToolButton *SpeedButton1 = nullptr; // "Time SET": the logger clock from the PC clock
    ReceiveView *mmoRxTemp = nullptr;  // the logger's replies (receive view 0)
    QToolButton *btnClear = nullptr;     // "Clear": the replies emptied
    QPushButton *btnTMLSend[TerminalPageModel::RowCount] = {}; // "Send" of rows 1 to 9
    QPushButton *Button12 = nullptr;     // "Send" of the logger command
    QPushButton *Button11 = nullptr;     // "Send" of the channel command
    QPushButton *Button13 = nullptr;     // "Send" of the 3DS command

    // The nine rows, the count and interval and the builders' combos.
    TerminalPageModel &model() { return m_model; }
    QWidget *control(TerminalPageModel::Control control) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The page brought up: the two-digit year the receive rewriting uses is refreshed.
    void showEvent(QShowEvent *event) override;

private:
    void layoutPage();
    void buildSendPanel();
    QWidget *buildSendRows();
    QWidget *buildBuilders();
    void btnComOpenClick();
    void btnDisconnectClick();
    Session &m_session;
    TerminalPageModel m_model;
    FormBinder *m_binder = nullptr;
};

} // namespace kvl
