// The main window's frame: the top bar with the connection pictures and page buttons, the
// device bar, the status bar and its panel widths, the labels that show the current
// device, and the window's place on the screen.

#include "desktop/mainwindow.h"

#include "desktop/desktophooks.h"
#include "desktop/pictures.h"
#include "desktop/receiveview.h"
#include "registry/devicetreeactions.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kvl {

namespace {

// Edge of each connection picture in pixels: the label is fixed to this square and its pixmap is
// drawn at the same size.
constexpr int ConnectionPictureSize = 40;
// Shown icon edge of the page buttons; makePageButton asks pictureIcon for twice this (60), so
// each icon is drawn at 60 and shown at 30.
constexpr int PageButtonIconSize = 30;

// One top-bar page button with its caption under the icon, flat until hovered (auto-raise), at
// least 78 pixels wide and owned by the given parent.
QToolButton *makePageButton(QWidget *parent, const QString &name, const QString &caption, Picture picture)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(pictureIcon(picture, 2 * PageButtonIconSize));
    button->setIconSize(QSize(PageButtonIconSize, PageButtonIconSize));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(78);
    return button;
}

// One connection picture label, fixed at 40 by 40; both pictures get the same tooltip text.
QLabel *makeConnectionPicture(QWidget *parent, const QString &name, Picture picture)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFixedSize(ConnectionPictureSize, ConnectionPictureSize);
    label->setPixmap(drawPicture(picture, ConnectionPictureSize));
    label->setToolTip(QStringLiteral("DISConnect"));
    return label;
}

} // namespace

// Adds the bar as a new row of the parent's layout, in this order: the two connection pictures,
// the page buttons, then the device name label, which takes all the width left over.
void TfKVL520_Main::buildTopBar(QWidget *parent)
{
    auto *bar = new QHBoxLayout;
    bar->setSpacing(2);
    imgconnect = makeConnectionPicture(parent, QStringLiteral("imgconnect"), Picture::Connected);
    imgdisConnect = makeConnectionPicture(parent, QStringLiteral("imgdisConnect"), Picture::Disconnected);
    // Only one of the two pictures is visible at a time; showConnection and the blinking timer
    // swap them.
    imgconnect->hide(); // no logger is connected at start
    bar->addWidget(imgconnect);
    bar->addWidget(imgdisConnect);
    bar->addSpacing(6);

    btnConnectTap = makePageButton(parent, QStringLiteral("btnConnectTap"), QStringLiteral("Connect"), Picture::Connect);
    btnSetupTap = makePageButton(parent, QStringLiteral("btnSetupTap"), QStringLiteral("Setup"), Picture::Setup);
    btnDownloadTap = makePageButton(parent, QStringLiteral("btnDownloadTap"), QStringLiteral("Download"), Picture::Download);
    btnProgramTap = makePageButton(parent, QStringLiteral("btnProgramTap"), QStringLiteral("Program"), Picture::Program);
    btnLogMsg = makePageButton(parent, QStringLiteral("btnLogMsg"), QStringLiteral("Log_Msg"), Picture::LogMessages);
    btn3DSChart = makePageButton(parent, QStringLiteral("btn3DSChart"), QStringLiteral("3DS Chart"), Picture::Chart);
    btnUpdate = makePageButton(parent, QStringLiteral("btnUpdate"), QStringLiteral("VersionMaker"), Picture::VersionMaker);
    btnUpdate->hide(); // shown by the hidden switch of the setup page
    SpeedButton17 = makePageButton(parent, QStringLiteral("SpeedButton17"), QStringLiteral("Close"), Picture::Close);
    // Wide enough for either caption, so the toggle does not shift the buttons beside it.
    btnConnectTap->setText(QStringLiteral("Disconnect"));
    // Measured with the longer caption in place: if the size hint for "Disconnect" is 90, the
    // minimum becomes max(78, 90) = 90 and stays 90 after "Connect" is put back.
    btnConnectTap->setMinimumWidth(qMax(btnConnectTap->minimumWidth(), btnConnectTap->sizeHint().width()));
    btnConnectTap->setText(QStringLiteral("Connect"));
    for (QToolButton *button : {btnConnectTap, btnSetupTap, btnDownloadTap, btnProgramTap, btnLogMsg,
                                btn3DSChart, btnUpdate, SpeedButton17})
        bar->addWidget(button);

    // Its text is replaced by showDeviceLabels; at pixel size 19 in bold, it is centred in
    // whatever room the buttons leave.
    lbeSelectedDeviceName = new QLabel(QStringLiteral("Device Name"), parent);
    lbeSelectedDeviceName->setObjectName(QStringLiteral("lbeSelectedDeviceName"));
    QFont nameFont = lbeSelectedDeviceName->font();
    nameFont.setPixelSize(19);
    nameFont.setBold(true);
    lbeSelectedDeviceName->setFont(nameFont);
    lbeSelectedDeviceName->setAlignment(Qt::AlignCenter);
    bar->addWidget(lbeSelectedDeviceName, 1);

    // The parent's layout must already be a QVBoxLayout; the static_cast does not check it.
    static_cast<QVBoxLayout *>(parent->layout())->addLayout(bar);
}

// A raised frame with its own horizontal layout: Add, Sub Add and Del, the Stop button with a
// 12-pixel gap on each side, then the device information label stretching over the rest.
void TfKVL520_Main::buildDeviceBar(QWidget *parent)
{
    Panel1 = new QFrame(parent);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto *bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(4);

    btnDeviceAdd = new QPushButton(QStringLiteral("Add"), Panel1);
    btnDeviceAdd->setObjectName(QStringLiteral("btnDeviceAdd"));
    btnDeviceSubAdd = new QPushButton(QStringLiteral("Sub Add"), Panel1);
    btnDeviceSubAdd->setObjectName(QStringLiteral("btnDeviceSubAdd"));
    btnDeviceDel = new QPushButton(QStringLiteral("Del"), Panel1);
    btnDeviceDel->setObjectName(QStringLiteral("btnDeviceDel"));
    btnAllStop = new QToolButton(Panel1);
    btnAllStop->setObjectName(QStringLiteral("btnAllStop"));
    // The icon is drawn at 56 and shown at 26; the button has no text, so its accessible name is
    // the only name it carries.
    btnAllStop->setIcon(pictureIcon(Picture::Stop, 56));
    btnAllStop->setIconSize(QSize(26, 26));
    btnAllStop->setAutoRaise(true);
    btnAllStop->setAccessibleName(QStringLiteral("Stop"));

    lbeDeviceInfo = new QLabel(QStringLiteral("Device Information"), Panel1);
    lbeDeviceInfo->setObjectName(QStringLiteral("lbeDeviceInfo"));
    lbeDeviceInfo->setStyleSheet(QStringLiteral("QLabel { color: #008000; font-weight: bold; }"));
    // Hidden while a group is shown; the buttons keep their places meanwhile.
    QSizePolicy infoPolicy = lbeDeviceInfo->sizePolicy();
    infoPolicy.setRetainSizeWhenHidden(true);
    lbeDeviceInfo->setSizePolicy(infoPolicy);

    bar->addWidget(btnDeviceAdd);
    bar->addWidget(btnDeviceSubAdd);
    bar->addWidget(btnDeviceDel);
    bar->addSpacing(12);
    bar->addWidget(btnAllStop);
    bar->addSpacing(12);
    bar->addWidget(lbeDeviceInfo, 1);

    static_cast<QVBoxLayout *>(parent->layout())->addWidget(Panel1);
}

// resizeEvent uses m_panels without a check, so this must run before the first resize reaches the
// window.
void TfKVL520_Main::buildStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    m_panels = std::make_unique<StatusBarPanels>(statusBar());
}

// Each DeviceLabels change rewrites all three texts and the information label's visibility
// together, so they never show different devices.
void TfKVL520_Main::showDeviceLabels()
{
    const DeviceLabels &labels = m_actions->labels();
    lbeSelectedDeviceName->setText(labels.lbeSelectedDeviceName());
    lbeClickName->setText(labels.lbeClickName());
    lbeDeviceInfo->setText(labels.lbeDeviceInfo());
    lbeDeviceInfo->setVisible(labels.lbeDeviceInfoVisible());
    // The designed caption stays until a device has been shown.
    if (!labels.caption().isEmpty())
        setWindowTitle(labels.caption());
}

// Exactly one picture is visible, chosen by display.connected, and the connect button's caption is
// taken from the display.
void TfKVL520_Main::showConnection(const ConnectionDisplay &display)
{
    // Status panels 0 and 1 are written by the tick itself.
    imgconnect->setVisible(display.connected);
    imgdisConnect->setVisible(!display.connected);
    btnConnectTap->setText(display.caption);
}

// Centres the current size within the screen's available area: a 1000 by 700 window on a 1920 by
// 1040 area lands at (460, 170). With no screen yet, the window is left where it is.
void TfKVL520_Main::centreOnScreen()
{
    if (QScreen *screen = this->screen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
}

void TfKVL520_Main::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // A narrower width is pushed back to MinimumWidth; the corrected size brings another
    // resizeEvent, so the panels are told only a width that passes this check.
    if (width() < MinimumWidth) {
        resize(MinimumWidth, height());
        return;
    }
    m_panels->setWindowWidth(width());
}

} // namespace kvl
