/*
 * Builds the update dialog and acts as the window host of the UpdateCheck it owns. The constructor
 * lays out a headline, a progress bar with download and cancel buttons, and a hidden log, then
 * calls the check's FormCreate; the first show calls FormShow once. The check then drives the
 * window back through clearLog, appendLog, setProgress and the two close calls, while button
 * clicks go to the check's handlers.
 */
#include "desktop/updatewindow.h"

#include "app/session.h"
#include "desktop/desktophooks.h"
#include "desktop/guardedconnect.h"
#include "desktop/receiveview.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <limits>

namespace kvl {

namespace {
constexpr int WindowWidth = 360;
constexpr int WindowHeight = 150;
// The progress bar counts in these units when a download is larger than an int holds.
constexpr qint64 ProgressScale = 1024;
} // namespace

TFm_Update::TFm_Update(Session &session, QWidget *mainWindow)
    : QWidget(nullptr, Qt::Dialog), m_session(session), m_mainWindow(mainWindow),
      m_dialogs(std::make_unique<WidgetDialogs>(this)), m_check(session, *this)
{
    // m_dialogs is declared before m_check, so it already exists when the check is handed it here.
    m_dialogs->setStartFolder(session.ProgramFolder);
    m_check.setDialogs(m_dialogs.get());
    setObjectName(QStringLiteral("Fm_Update"));
    setWindowTitle(QStringLiteral("Update"));
    // Closing this window alone does not end the application, even when it is the last one shown.
    setAttribute(Qt::WA_QuitOnClose, false);

    lbeHeadline = new QLabel(QStringLiteral("최신 버전확인 중입니다."), this);
    lbeHeadline->setObjectName(QStringLiteral("lbeHeadline"));
    QFont headline = lbeHeadline->font();
    headline.setPointSize(headline.pointSize() + 3);
    headline.setBold(true);
    lbeHeadline->setFont(headline);
    lbeHeadline->setAlignment(Qt::AlignCenter);

    grbVersionCheck = new QGroupBox(QStringLiteral("Version Check"), this);
    grbVersionCheck->setObjectName(QStringLiteral("grbVersionCheck"));
    pbProgress = new QProgressBar(grbVersionCheck);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setValue(0);
    Btn_Dowload = new QPushButton(QStringLiteral("download"), grbVersionCheck);
    Btn_Dowload->setObjectName(QStringLiteral("Btn_Dowload"));
    Btn_Cancel = new QPushButton(QStringLiteral("cancel"), grbVersionCheck);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Btn_Dowload);
    buttons->addWidget(Btn_Cancel);
    auto *box = new QVBoxLayout(grbVersionCheck);
    box->addWidget(pbProgress);
    box->addLayout(buttons);

    mmoLog = new QPlainTextEdit(this);
    mmoLog->setObjectName(QStringLiteral("mmoLog"));
    mmoLog->setReadOnly(true);
    mmoLog->hide();

    auto *column = new QVBoxLayout(this);
    column->addWidget(lbeHeadline);
    column->addWidget(grbVersionCheck);
    column->addWidget(mmoLog);

    resize(WindowWidth, WindowHeight);
    // Centred on the available area of its screen; without a screen it keeps the default position.
    if (QScreen *screen = this->screen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));

    connectGuarded(Btn_Dowload, &QPushButton::clicked, this, m_session, [this] { m_check.Btn_DowloadClick(); });
    // Stops a running download; with none running (after a failed one) it closes the window.
    connect(Btn_Cancel, &QPushButton::clicked, this, [this] {
        if (m_check.downloading())
            m_check.Btn_CancelClick();
        else
            close();
    });
    m_check.FormCreate();
}

TFm_Update::~TFm_Update() = default;

void TFm_Update::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // showEvent runs on every show, including after a hide; the flag makes FormShow run on the
    // first show only.
    if (!m_shown) {
        m_shown = true;
        guarded(m_session, [this] { m_check.FormShow(); });
    }
}

void TFm_Update::clearLog() { mmoLog->clear(); }

void TFm_Update::appendLog(const QString &line) { mmoLog->appendPlainText(line); }

void TFm_Update::setProgress(qint64 position, qint64 maximum)
{
    // QProgressBar takes ints, so past INT_MAX both values are counted in KiB: a 3 GiB download
    // (3,221,225,472 bytes) gets a maximum of 3,145,728.
    const qint64 scale = maximum > std::numeric_limits<int>::max() ? ProgressScale : 1;
    pbProgress->setMaximum(int(maximum / scale));
    pbProgress->setValue(int(position / scale));
}

void TFm_Update::closeMainWindow()
{
    // This window closes first; the main window is closed only if it still exists, since the
    // QPointer becomes null once it is destroyed.
    close();
    if (m_mainWindow)
        m_mainWindow->close();
}

} // namespace kvl
