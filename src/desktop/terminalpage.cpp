/*
 * Builds the terminal tab: a send panel on the left and, beside it, a button bar and a receive
 * view placed by hand in layoutPage on each resize. A FormBinder ties the panel's edits, check
 * boxes, combos and counter label to TerminalPageModel, and hands user edits to userSetText and
 * userSetChecked. Send, time-set and clear clicks go through connectGuarded to functions that take
 * the session and, for sends, the model. The ComOpen caption follows both the click's result and
 * the serial port's open and close signals. Showing the page refreshes the session's current year.
 */
#include "desktop/terminalpage.h"

#include "app/session.h"
#include "connection/supervision.h"
#include "desktop/formbinder.h"
#include "desktop/guardedconnect.h"
#include "desktop/receiveview.h"
#include "link/serialport.h"
#include "logger/clockcommands.h"
#include "terminal/terminalsend.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace kvl {

namespace {
// Minimum width of the send panel; layoutPage widens it when its controls' minimum hint is larger.
constexpr int SendPanelWidth = 560;
// Top of the receive view. The bar above it runs from y 4 with height 53 - 8 = 45, so it ends at
// 49 and leaves a 4-pixel gap.
constexpr int ReplyTop = 53;
// On a page 600 pixels high, the view is 543 tall, running from 53 to 596 and leaving a 4-pixel
// bottom margin.
constexpr int ReplyHeightLess = 57;  // reply view = page height - 57
constexpr int NumberEditWidth = 60;

using P = TerminalPageModel;
} // namespace

TerminalPage::TerminalPage(Session &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("tabTerminal"));

    panelSend = new QWidget(this);
    panelSend->setObjectName(QStringLiteral("panelSend"));

    barTerminal = new QWidget(this);
    barTerminal->setObjectName(QStringLiteral("barTerminal"));
    barLayout = new QHBoxLayout(barTerminal);
    barLayout->setContentsMargins(0, 0, 0, 0);
    btnComOpen = new QToolButton(barTerminal);
    btnComOpen->setObjectName(QStringLiteral("btnComOpen"));
    btnComOpen->setText(QStringLiteral("ComOpen"));
    btnDisconnect = new QToolButton(barTerminal);
    btnDisconnect->setObjectName(QStringLiteral("btnDisconnect"));
    btnDisconnect->setText(QStringLiteral("Disconnect"));
    // Wide enough for either caption, so the toggle does not shift the buttons beside it.
    btnComOpen->setText(QStringLiteral("ComClose"));
    btnComOpen->setMinimumWidth(btnComOpen->sizeHint().width());
    btnComOpen->setText(QStringLiteral("ComOpen"));
    barLayout->addWidget(btnComOpen);
    barLayout->addWidget(btnDisconnect);
    SpeedButton1 = new QToolButton(barTerminal);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Time SET"));
    barLayout->addWidget(SpeedButton1);
    btnClear = new QToolButton(barTerminal);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnClear->setText(QStringLiteral("Clear"));
    barLayout->addWidget(btnClear);
    barLayout->addStretch(1);

    mmoRxTemp = new ReceiveView(QStringLiteral("mmoRxTemp"), this);
    // Must run before the connections below, because it creates btnTMLSend, Button11, Button12 and
    // Button13. layoutPage then gives every part its first geometry.
    buildSendPanel();
    layoutPage();

    connectGuarded(btnComOpen, &QToolButton::clicked, this, m_session, [this] { btnComOpenClick(); });
    connectGuarded(btnDisconnect, &QToolButton::clicked, this, m_session, [this] { btnDisconnectClick(); });
    // The port also opens and closes without this button (connect, disconnect, the
    // connection test, an adapter pulled out): the caption keeps naming what a press does.
    if (SerialPort *port = m_session.ComPort) {
        connect(port, &SerialPort::afterOpen, btnComOpen, [this] { btnComOpen->setText(QStringLiteral("ComClose")); });
        connect(port, &SerialPort::afterClose, btnComOpen, [this] { btnComOpen->setText(QStringLiteral("ComOpen")); });
    }
    // The reply goes to the terminal memo.
    connectGuarded(SpeedButton1, &QToolButton::clicked, this, m_session,
                   [this] { timeSetButton(m_session, TerminalView); });
    connectGuarded(btnClear, &QToolButton::clicked, this, m_session,
                   [this] { m_session.Views.clearView(RxView::Terminal); });
    // Rows are numbered from 1 while btnTMLSend is 0-based; each lambda captures its own row by
    // value.
    for (int row = 1; row <= P::RowCount; ++row)
        connectGuarded(btnTMLSend[row - 1], &QPushButton::clicked, this, m_session,
                       [this, row] { btnTMLSendClick(m_session, m_model, row); });
    connectGuarded(Button12, &QPushButton::clicked, this, m_session, [this] { Button12Click(m_session, m_model); });
    connectGuarded(Button11, &QPushButton::clicked, this, m_session, [this] { Button11Click(m_session, m_model); });
    connectGuarded(Button13, &QPushButton::clicked, this, m_session, [this] { Button13Click(m_session, m_model); });
}

QWidget *TerminalPage::control(TerminalPageModel::Control control) const { return m_binder->widget(control); }

void TerminalPage::buildSendPanel()
{
    // Created before the rows and builders so they can bind to it. Its two callbacks turn the
    // binder's int control back into P::Control and pass the edit to the model as the user's.
    m_binder = new FormBinder(
        m_model, m_session, [this](int c, const QString &text) { m_model.userSetText(P::Control(c), text); },
        [this](int c, bool on) { m_model.userSetChecked(P::Control(c), on); }, this);
    auto *column = new QVBoxLayout(panelSend);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildSendRows());
    column->addWidget(buildBuilders());
    column->addStretch(1);
}

QWidget *TerminalPage::buildSendRows()
{
    auto *box = new QGroupBox(QStringLiteral("Send Message"), panelSend);
    auto *grid = new QGridLayout(box);
    grid->setVerticalSpacing(2);
    auto *crlfHeader = new QLabel(QStringLiteral("CRLF"), box);
    crlfHeader->setAlignment(Qt::AlignCenter);
    // The CRLF header takes grid row 0, so send row k sits in grid row k.
    grid->addWidget(crlfHeader, 0, 2);
    for (int row = 1; row <= P::RowCount; ++row) {
        grid->addWidget(new QLabel(QString::number(row), box), row, 0);
        auto *edit = new QLineEdit(box);
        edit->setObjectName(QStringLiteral("edtSend%1").arg(row));
        m_binder->bind(P::sendEdit(row), edit);
        grid->addWidget(edit, row, 1);
        auto *crlf = new QCheckBox(box);
        crlf->setObjectName(QStringLiteral("ckbCRLF%1").arg(row));
        m_binder->bind(P::crlfBox(row), crlf);
        grid->addWidget(crlf, row, 2, Qt::AlignCenter);
        btnTMLSend[row - 1] = new QPushButton(QStringLiteral("Send"), box);
        btnTMLSend[row - 1]->setObjectName(QStringLiteral("btnTMLSend%1").arg(row));
        grid->addWidget(btnTMLSend[row - 1], row, 3);
    }
    grid->setColumnStretch(1, 1);

    auto *repeat = new QHBoxLayout;
    const auto numberEdit = [&](P::Control c, const QString &name) {
        auto *edit = new QLineEdit(box);
        edit->setObjectName(name);
        edit->setMaximumWidth(NumberEditWidth);
        m_binder->bind(c, edit);
        return edit;
    };
    repeat->addWidget(new QLabel(QStringLiteral("Count"), box));
    repeat->addWidget(numberEdit(P::ED_SenderCount, QStringLiteral("ED_SenderCount")));
    auto *counter = new QLabel(box);
    counter->setObjectName(QStringLiteral("LB_SenderCount"));
    counter->setMinimumWidth(40);
    counter->setAlignment(Qt::AlignCenter);
    counter->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A label is bound like an edit, so the binder shows the model's counter value in it.
    m_binder->bind(P::LB_SenderCount, counter);
    repeat->addWidget(counter);
    repeat->addSpacing(12);
    repeat->addWidget(new QLabel(QStringLiteral("Interval"), box));
    repeat->addWidget(numberEdit(P::Ed_Interval, QStringLiteral("Ed_Interval")));
    repeat->addWidget(new QLabel(QStringLiteral("msec"), box));
    repeat->addStretch(1);
    // The repeat row sits below the last send row and spans all four columns.
    grid->addLayout(repeat, P::RowCount + 1, 0, 1, 4);
    return box;
}

QWidget *TerminalPage::buildBuilders()
{
    auto *box = new QGroupBox(QStringLiteral("Command"), panelSend);
    auto *grid = new QGridLayout(box);
    // Only the wait-time combo is editable; NoInsert keeps Enter from adding the typed text to its
    // list. The others accept picks only.
    const auto combo = [&](P::Control c, const QString &name, bool editable = false) {
        auto *list = new QComboBox(box);
        list->setObjectName(name);
        list->setEditable(editable);
        if (editable)
            list->setInsertPolicy(QComboBox::NoInsert);
        m_binder->bind(c, list);
        return list;
    };
    const auto caption = [&](const QString &text) { return new QLabel(text, box); };
    const auto send = [&](const QString &name) {
        auto *button = new QPushButton(QStringLiteral("Send"), box);
        button->setObjectName(name);
        return button;
    };

    auto *rows = new QVBoxLayout;
    grid->addLayout(rows, 0, 0);
    auto *loggerRow = new QHBoxLayout;
    loggerRow->addWidget(caption(QStringLiteral("LoggerID")));
    loggerRow->addWidget(combo(P::cbbTerminalLogID, QStringLiteral("cbbTerminalLogID")));
    loggerRow->addSpacing(12);
    loggerRow->addWidget(caption(QStringLiteral("Logger Command")));
    loggerRow->addWidget(combo(P::cbbVELMcommand, QStringLiteral("cbbVELMcommand")), 1);
    Button12 = send(QStringLiteral("Button12"));
    loggerRow->addWidget(Button12);
    rows->addLayout(loggerRow);

    auto *channel = new QGridLayout;
    channel->addWidget(caption(QStringLiteral("Ch")), 0, 0);
    channel->addWidget(caption(QStringLiteral("*,+,-")), 0, 1);
    channel->addWidget(caption(QStringLiteral("Sensor Type")), 0, 2);
    channel->addWidget(caption(QStringLiteral("Delay")), 0, 3);
    channel->addWidget(caption(QStringLiteral("Option")), 0, 4);
    channel->addWidget(combo(P::cbbChNo, QStringLiteral("cbbChNo")), 1, 0);
    channel->addWidget(combo(P::cbbMulti, QStringLiteral("cbbMulti")), 1, 1);
    QComboBox *sensorType = combo(P::cbbSensorType, QStringLiteral("cbbSensorType"));
    // Its items name the sensors in words: shown whole, not cut after a few characters.
    sensorType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    channel->addWidget(sensorType, 1, 2);
    channel->addWidget(combo(P::cbbWaitTime, QStringLiteral("cbbWaitTime"), true), 1, 3);
    channel->addWidget(combo(P::cbbOption, QStringLiteral("cbbOption")), 1, 4);
    Button11 = send(QStringLiteral("Button11"));
    channel->addWidget(Button11, 1, 5);
    channel->setColumnStretch(2, 1);
    rows->addLayout(channel);

    auto *sensorRow = new QGridLayout;
    sensorRow->addWidget(caption(QStringLiteral("Sensor ID")), 0, 0);
    sensorRow->addWidget(caption(QStringLiteral("3DS Command")), 0, 1);
    sensorRow->addWidget(combo(P::cbbSend3DSID, QStringLiteral("cbbSend3DSID")), 1, 0);
    sensorRow->addWidget(combo(P::cbbSDCardCmd, QStringLiteral("cbbSDCardCmd")), 1, 1);
    Button13 = send(QStringLiteral("Button13"));
    sensorRow->addWidget(Button13, 1, 2);
    sensorRow->setColumnStretch(1, 1);
    rows->addLayout(sensorRow);
    return box;
}

// Places the children by hand. For example, on a page 1000 wide with a 560-wide send panel, left
// is 570 and the bar and view are 1000 - 570 - 4 = 426 wide. qMax(0, ...) stops a tiny page from
// giving negative sizes.
void TerminalPage::layoutPage()
{
    const int w = width();
    const int h = height();
    // Wider than designed where its controls need it to show their texts whole.
    const int sendWidth = qMax(SendPanelWidth, panelSend->minimumSizeHint().width());
    panelSend->setGeometry(4, 4, sendWidth, qMax(0, h - 8));
    const int left = sendWidth + 10;
    const int replyWidth = qMax(0, w - left - 4);
    barTerminal->setGeometry(left, 4, replyWidth, ReplyTop - 8);
    mmoRxTemp->setGeometry(left, ReplyTop, replyWidth, qMax(0, h - ReplyHeightLess));
}

void TerminalPage::btnComOpenClick()
{
    // Nothing was done (no device selected, or another operation runs): the caption stays.
    if (const QString caption = comOpenButton(m_session); !caption.isEmpty())
        btnComOpen->setText(caption);
}

void TerminalPage::btnDisconnectClick() { terminalDisconnectButton(m_session); }

// The base handler runs first, then the children are placed again, since no layout manages them.
void TerminalPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPage();
}

void TerminalPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time the page is brought up (not when the window is merely restored).
    if (!event->spontaneous())
        m_session.refreshNowYear();
}

} // namespace kvl
