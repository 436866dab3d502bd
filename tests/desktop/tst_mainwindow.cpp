// The desktop frame on the offscreen platform: pages, status bar, start-up with a damaged
// registry file, the error handler, the layout rules, closing and the receive views.

#include "app/errorlog.h"
#include "desktop/desktophooks.h"
#include "desktop/downloadpage.h"
#include "desktop/guardedconnect.h"
#include "desktop/kvlapplication.h"
#include "desktop/mainwindow.h"
#include "desktop/page3ds.h"
#include "desktop/programpage.h"
#include "desktop/receiveview.h"
#include "desktop/setuppage.h"
#include "desktop/terminalpage.h"
#include "support/recordinghooks.h"
#include "support/scriptedport.h"
#include "support/virtualclock.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QProgressBar>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <memory>
#include <stdexcept>

using namespace kvl;

namespace {

// The page rules' "half": rounded to the nearest integer, halves to even.
int half(int size) { return int(std::lrint(size / 2.0)); }

// Matches an error text followed by " - " and a timestamp in yyyy-MM-dd hh:mm:ss form. Capture 1
// is the error's own text, so the tests can check the panel 4 message and the log line without
// knowing the moment it was logged.
const QRegularExpression LoggedError(QStringLiteral("^(.+) - \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));

} // namespace

// Each test gets a fresh temporary home folder from init. Every window opened here reads its
// settings from that folder and writes LogFile.Log into it, so no test sees another test's files.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function, and before each data row.
    void init();
    // Runs after each test function. Every window is a local of its test, so it is already
    // destroyed before the folder goes.
    void cleanup();

    void firstShowPagesPanelsAndGrid();
    void neverNarrowerThanMinimum();
    void pagesFollowTheLayoutRules();
    void damagedSettingFileIsReportedAndStartGoesOn();
    void uncaughtErrorsReachPanel4_data();
    void uncaughtErrorsReachPanel4();
    void closingWhileConnected_data();
    void closingWhileConnected();
    void closingStopsAWaitingOperation();
    void receiveViewsByNumber_data();
    void receiveViewsByNumber();
    void receiveViewKeepsTheUsersPlace();
    void ctrlEnterTogglesVersionMaker_data();
    void ctrlEnterTogglesVersionMaker();
    void statusPanelsFitTheirTexts_data();
    void statusPanelsFitTheirTexts();
    void idleWindowRunsNoBusyTimer();
    void comboListsShowWholeItems();

private:
    // firstShowOnly: the monitoring timer is stopped before the window shows, so the panels
    // keep the texts of the first show (the monitoring replaces them within 10 ms).
    std::unique_ptr<TfKVL520_Main> openWindow(SerialPort *port = nullptr, bool firstShowOnly = false);
    QString logFile() const { return m_home->filePath(QStringLiteral("LogFile.Log")); }

    std::unique_ptr<QTemporaryDir> m_home;
};

void MainWindowTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    // Fails the test at once if no folder could be made, before any window points at a missing
    // home.
    QVERIFY(m_home->isValid());
}

// Deletes the folder together with any Setting.dat, its .bad copy and the log that the test left
// in it.
void MainWindowTest::cleanup() { m_home.reset(); }

// The window is built on the temporary home, with the given port or none. Stopping tmrMonitoring
// before show keeps the first-show panel texts for the caller.
std::unique_ptr<TfKVL520_Main> MainWindowTest::openWindow(SerialPort *port, bool firstShowOnly)
{
    auto window = std::make_unique<TfKVL520_Main>(m_home->path(), port);
    if (firstShowOnly)
        window->tmrMonitoring->stop();
    window->show();
    // QVERIFY returns from the function without a value, so it cannot be used here, where a
    // pointer must be returned. A window that is not exposed therefore only warns, and the
    // caller's own checks fail instead.
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("main window not exposed");
    return window;
}

// Checks the state right after start-up. Monitoring is stopped, so the panels still show what the
// first show put in them.
void MainWindowTest::firstShowPagesPanelsAndGrid()
{
    auto w = openWindow(nullptr, true);

    QStringList captions;
    for (int k = 0; k < w->PageControl1->count(); ++k)
        captions << w->PageControl1->tabText(k);
    QCOMPARE(captions, (QStringList{u"Setup"_qs, u"Program"_qs, u"download"_qs, u"3DS"_qs, u"Terminal"_qs}));
    QCOMPARE(w->PageControl1->currentWidget(), w->tabSetup);

    const auto labels = w->statusBar()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(labels.size(), 5);
    const QStringList expected{u"Comport Close."_qs, u"Disconnected"_qs, QString(), QString(), QString()};
    // Panels 3 and 4 split the width beyond 600 equally. For example, a window 1100 wide gives
    // (1100 - 600) / 2 = 250 each, and lrint sends a .5 to the even neighbour.
    const int share = int(std::lrint((w->width() - 600) / 2.0));
    const QList<int> widths{100, 150, 250, share, share};
    for (int k = 0; k < 5; ++k) {
        QCOMPARE(w->statusPanels().text(k), expected[k]);
        QCOMPARE(w->statusPanels().label(k)->width(), widths[k]);
    }

    // The title carries the version, and the session keeps the same string.
    QCOMPARE(w->windowTitle(), u"KVL520 Ver2.0.3"_qs);
    QCOMPARE(w->session().Version, w->windowTitle());
    // -1 means that no device has been chosen yet.
    QCOMPARE(w->session().Selected_index, -1);
    // Two digits, taken from today's date, so this check follows the calendar.
    QCOMPARE(w->session().NowYear, QDate::currentDate().toString(u"yy"_qs));
    QVERIFY(w->lbeDeviceInfo->text().isEmpty());
    // While disconnected, only the disconnected image shows.
    QVERIFY(w->imgdisConnect->isVisible() && w->imgconnect->isHidden());
    QVERIFY(w->btnUpdate->isHidden());
    QVERIFY(w->tabSetup->cbbPortno->count() >= 1); // the port list was filled
    // No download has run: its bar is empty.
    QCOMPARE(w->tabDownload->pgbDown->value(), 0);
    QCOMPARE(w->tabDownload->pgbDown->text(), u"0%"_qs);

    QTableWidget *grid = w->tab3DS->stg3DSInformation;
    const QStringList headers{u"No"_qs, QString(), u"ID(Dec)"_qs, u"ID(Hex)"_qs, u"Group"_qs, u"Type"_qs,
                              u"Length"_qs, u"P1_Init"_qs, u"P2_Init"_qs, u"R1_Init"_qs, u"R2_Init"_qs, u"Tor"_qs,
                              QString()};
    // Pixel widths of the 13 columns, in header order.
    const QList<int> columnWidths{18, 18, 50, 54, 40, 70, 50, 75, 75, 75, 75, 30, 12};
    // Twelve captioned columns and a narrow unused thirteenth; 255 sensor rows.
    QCOMPARE(grid->columnCount(), 13);
    QCOMPARE(grid->rowCount(), 255);
    for (int c = 0; c < 13; ++c) {
        QCOMPARE(grid->horizontalHeaderItem(c)->text(), headers[c]);
        QCOMPARE(grid->horizontalHeader()->sectionSize(c), columnWidths[c]);
    }
}

// A resize to 1000 wide is widened to 1100, so 1100 is the narrowest the window can be. The height
// is not checked.
void MainWindowTest::neverNarrowerThanMinimum()
{
    auto w = openWindow();
    w->resize(1000, 700);
    // Lets the resize and any correction of it go through before the width is read.
    QCoreApplication::processEvents();
    QCOMPARE(w->width(), 1100);
}

// Checks that the Program and Download pages place their text views from the page size with
// rounded halves.
void MainWindowTest::pagesFollowTheLayoutRules()
{
    auto w = openWindow();
    w->PageControl1->setCurrentWidget(w->tabProg);
    QTRY_VERIFY(w->tabProg->isVisible());
    // Pages 1047 wide and 585 high: a half of 523.5 rounds up and one of 292.5 rounds
    // down, so neither cutting the half nor rounding halves up passes.
    const QSize target(1047, 585);
    // The window grows by exactly the difference between the target and the page's current size,
    // so the page reaches 1047 x 585 whatever the frame and tab bar take.
    w->resize(w->size() + target - w->tabProg->size());
    QTRY_COMPARE(w->tabProg->size(), target);
    {
        const QSize page = w->tabProg->size();
        const QRect prog = w->tabProg->Memo_RX_PROG->geometry();
        const QRect buff = w->tabProg->Memo_RX_Buff->geometry();
        // half(1047) = lrint(523.5) = 524 (to even), minus 4 = 520 for each view.
        QCOMPARE(prog.width(), half(page.width()) - 4);
        QCOMPARE(buff.width(), half(page.width()) - 4);
        // 585 - 60 = 525 for both views.
        QCOMPARE(prog.height(), page.height() - 60);
        QCOMPARE(buff.height(), page.height() - 60);
        // QRect::right() is left + width - 1, so the views stand 2 pixels apart.
        QCOMPARE(buff.left(), prog.right() + 1 + 2);
        QCOMPARE(buff.top(), prog.top());
    }

    w->PageControl1->setCurrentWidget(w->tabDownload);
    QTRY_VERIFY(w->tabDownload->isVisible());
    // Lets the Download page lay out after it is shown.
    QCoreApplication::processEvents();
    {
        const int pageHeight = w->tabDownload->height();
        QCOMPARE(pageHeight, target.height());
        const QRect down1 = w->tabDownload->mmoDown1->geometry();
        const QRect down2 = w->tabDownload->mmoDown2->geometry();
        // half(585) = lrint(292.5) = 292 (to even), minus 36 = 256. The lower view then starts at
        // 256 + 60 = 316.
        QCOMPARE(down1.height(), half(pageHeight) - 36);
        QCOMPARE(down2.height(), down1.height());
        QCOMPARE(down2.top(), down1.height() + 60);
        // The file tree ends level with the lower view.
        QCOMPARE(w->tabDownload->trvFilelist->geometry().bottom(), down2.bottom());
    }

    // Panel 3 follows the new window width too.
    QCOMPARE(w->statusPanels().label(3)->width(), int(std::lrint((w->width() - 600) / 2.0)));
}

// A Setting.dat of 100 zero bytes must not stop start-up. Its error is shown, logged and the file
// kept aside.
void MainWindowTest::damagedSettingFileIsReportedAndStartGoesOn()
{
    QFile setting(m_home->filePath(u"Setting.dat"_qs));
    QVERIFY(setting.open(QIODevice::WriteOnly));
    setting.write(QByteArray(100, '\0'));
    setting.close();

    auto w = openWindow(nullptr, true);

    // Panel 4 holds the timestamped error.
    const QString panel4 = w->statusPanels().text(4);
    QVERIFY2(LoggedError.match(panel4).hasMatch(), qPrintable(panel4));
    QFile log(logFile());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log holds exactly that line with CRLF, so the damaged file was its only entry.
    QCOMPARE(log.readAll(), panel4.toLatin1() + "\r\n");
    // A copy named with .bad beside the settings file exists after start-up.
    QVERIFY(QFile::exists(m_home->filePath(u"Setting.dat.bad"_qs)));
    // The rest of the start-up ran.
    QCOMPARE(w->statusPanels().text(0), u"Comport Close."_qs);
    QVERIFY(w->tabSetup->cbbPortno->count() >= 1);
}

// One row throws from a handler wired through connectGuarded. The other throws from a bare queued
// call, which only the application object can catch.
void MainWindowTest::uncaughtErrorsReachPanel4_data()
{
    QTest::addColumn<bool>("throughGuardedHandler");
    QTest::newRow("button handler") << true;
    QTest::newRow("any event handler") << false;
}

void MainWindowTest::uncaughtErrorsReachPanel4()
{
    QFETCH(bool, throughGuardedHandler);
    auto w = openWindow();

    // connectGuarded wraps the lambda, so the PlatformError it throws is caught in the click
    // handling.
    if (throughGuardedHandler) {
        auto *button = new QPushButton(u"Fail"_qs, w->Panel1);
        connectGuarded(button, &QPushButton::clicked, w.get(), w->session(),
                       [] { throw PlatformError(u"Disk gone"_qs); });
        button->show();
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        // Not wrapped at all: the application object stops it.
        QMetaObject::invokeMethod(w.get(), [] { throw std::runtime_error("Disk gone"); }, Qt::QueuedConnection);
    }
    // QTRY waits, because the queued row only throws once the event loop runs.
    QTRY_VERIFY(!w->statusPanels().text(4).isEmpty());

    const auto match = LoggedError.match(w->statusPanels().text(4));
    QVERIFY(match.hasMatch());
    // In both rows the message text alone is reported, ahead of the timestamp.
    QCOMPARE(match.captured(1), u"Disk gone"_qs);
    QFile log(logFile());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), w->statusPanels().text(4).toLatin1() + "\r\n");
    // The error does not close the window.
    QVERIFY(w->isVisible());
}

// Closing while connected asks the disconnect question once. Closing while not connected asks
// nothing.
void MainWindowTest::closingWhileConnected_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("questions");
    QTest::newRow("connected, answer No") << true << QStringList{u"Do you want to disconnect?\r\n"_qs};
    QTest::newRow("not connected") << false << QStringList{};
}

// The answer is No. The close still goes on, nothing is written to the port, and every timer
// stops.
void MainWindowTest::closingWhileConnected()
{
    QFETCH(bool, connected);
    QFETCH(QStringList, questions);
    // The scripted port runs on a virtual clock, so no real time passes.
    test::VirtualClock clock;
    test::ScriptedPort port(clock);
    QVERIFY(port.open());
    auto w = openWindow(&port);
    test::RecordingHooks hooks;
    hooks.answers << false;
    w->session().setDialogs(&hooks);
    // The connection flag is set directly, without any exchange on the port.
    w->session().Connect_flg = connected;

    QVERIFY(w->close());

    QVERIFY(!w->isVisible());
    QCOMPARE(hooks.questions, questions);
    // Answering No means no disconnect command was sent.
    QVERIFY(port.writes().isEmpty());
    for (QTimer *timer : {w->tmrNow, w->tmrMonitoring, w->tmrConnectIng, w->tmrScheduleMaster, w->tmr3DSCal})
        QVERIFY2(!timer->isActive(), qPrintable(timer->objectName()));
    // hooks was declared after w, so it is destroyed first. Clearing the pointer keeps the window
    // from holding destroyed hooks until its own end.
    w->session().setDialogs(nullptr);
}

// A close requested during session().delay ends the wait early and is carried out after the
// operation ends.
void MainWindowTest::closingStopsAWaitingOperation()
{
    auto w = openWindow();
    bool stoppedInWait = false;
    // A zero-time timer can fire only when events run. It therefore lands inside delay, which lets
    // them run.
    QTimer::singleShot(0, w.get(), [&] { w->close(); });
    {
        OperationGuard operation(w->session());
        w->session().Start_flg();
        w->session().delay(5000); // ends at once when the window closes
        // delay_stop_flg records that the wait was cut short by the close.
        stoppedInWait = w->session().delay_stop_flg;
    }
    QVERIFY(stoppedInWait);
    // The close goes on once the stopped operation has ended.
    QTRY_VERIFY(!w->isVisible());
}

// Maps each view number to the object name of the page view it feeds. Number 2 feeds none of the
// six.
void MainWindowTest::receiveViewsByNumber_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("name");
    QTest::newRow("0 terminal") << 0 << u"mmoRxTemp"_qs;
    QTest::newRow("1 program") << 1 << u"Memo_RX_PROG"_qs;
    QTest::newRow("5 download upper") << 5 << u"mmoDown1"_qs;
    QTest::newRow("6 download lower") << 6 << u"mmoDown2"_qs;
    QTest::newRow("7 3DS replies") << 7 << u"mmo3DS_RX"_qs;
    QTest::newRow("9 program replies") << 9 << u"Memo_RX_Buff"_qs;
    QTest::newRow("2 none") << 2 << QString();
}

void MainWindowTest::receiveViewsByNumber()
{
    QFETCH(int, view);
    QFETCH(QString, name);
    auto w = openWindow();
    // The session's line sinks route a line by view number.
    LineSinks &sinks = w->session().lineSinks();

    sinks.appendLine(view, u"T2024/05/12 10:30:05"_qs);
    sinks.appendLine(view, u"OK"_qs);
    // There are six ReceiveViews, and only the one named for this row may show the two lines. For
    // number 2 all stay empty.
    const auto views = w->centralWidget()->findChildren<ReceiveView *>(); // the pages' views
    QCOMPARE(views.size(), 6);
    for (ReceiveView *v : views) {
        const QStringList expected = v->objectName() == name
            ? QStringList{u"T2024/05/12 10:30:05"_qs, u"OK"_qs} : QStringList{};
        // QTRY, because views may show appended lines only after a later flush.
        QTRY_COMPARE(v->toPlainText().split(u'\n', Qt::SkipEmptyParts), expected);
    }
    // Clearing leaves every view empty, including the one that was filled.
    sinks.clearView(view);
    for (ReceiveView *v : views)
        QVERIFY(v->lines().isEmpty());
}

// A view at the bottom follows new lines. A view scrolled up by the user stays where it is.
void MainWindowTest::receiveViewKeepsTheUsersPlace()
{
    auto w = openWindow();
    w->PageControl1->setCurrentWidget(w->tabTerminal);
    ReceiveView *view = w->tabTerminal->mmoRxTemp;
    QTRY_VERIFY(view->isVisible());
    QScrollBar *bar = view->verticalScrollBar();
    for (int k = 0; k < 300; ++k)
        view->appendLine(QString::number(k));
    // flush shows the pending lines, so the scroll bar has a range to read.
    view->flush();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum()); // followed the lines

    bar->setValue(10); // the user reads further up
    view->appendLine(u"more"_qs);
    view->flush();
    // The position stays at 10, while the line count still grows to 301.
    QCOMPARE(bar->value(), 10);
    QCOMPARE(view->lines().size(), 301);
}

// Only Ctrl with no other modifier toggles the button.
void MainWindowTest::ctrlEnterTogglesVersionMaker_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("Ctrl+Enter") << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
    QTest::newRow("Enter") << Qt::KeyboardModifiers(Qt::NoModifier) << false;
    QTest::newRow("Ctrl+Shift+Enter") << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << false;
}

void MainWindowTest::ctrlEnterTogglesVersionMaker()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, toggles);
    auto w = openWindow();
    QVERIFY(w->btnUpdate->isHidden());
    // The keys go to the save folder edit on the Setup page.
    QTest::keyClick(w->tabSetup->edtSaveFolder, Qt::Key_Return, modifiers);
    QCOMPARE(!w->btnUpdate->isHidden(), toggles);
    // A second Ctrl+Enter hides the button again.
    if (toggles) {
        QTest::keyClick(w->tabSetup->edtSaveFolder, Qt::Key_Return, modifiers);
        QVERIFY(w->btnUpdate->isHidden());
    }
}

// Window width, three panel texts, and whether panel 4 can show the reply whole.
void MainWindowTest::statusPanelsFitTheirTexts_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("whole");
    QTest::newRow("long device name, busy text") << 1289 << u"Demo Modem Logger Disconnected"_qs << u"#T01 R"_qs
                                               << u"Busy - another operation is running (press Stop to end it)"_qs
                                               << true;
    QTest::newRow("long reply at 1280") << 1280 << u"Demo Logger Connected"_qs << u"#M01 T C"_qs
                                      << u"The File Saved to /home/user/KVL520/Data/SAVE1.TXT -2026-05-12 10:00:00"_qs
                                      << true;
    // 8 repeats of a 22-character text give 176 characters, too wide at 1100.
    QTest::newRow("too narrow for the reply") << 1100 << u"Demo Logger Connected"_qs << u"#T01 R"_qs
                                            << QString(u"Port is already used. "_qs).repeated(8) << false;
}

// Panel 1 grows to its text, panels 3 and 4 share what is left; a text that does not fit
// is cut in the middle ("…") and read whole in the tooltip.
void MainWindowTest::statusPanelsFitTheirTexts()
{
    QFETCH(int, windowWidth);
    QFETCH(QString, link);
    QFETCH(QString, command);
    QFETCH(QString, reply);
    QFETCH(bool, whole);
    auto w = openWindow(nullptr, true);
    w->resize(windowWidth, w->height());
    QTRY_COMPARE(w->width(), windowWidth);
    StatusBarPanels &panels = w->statusPanels();
    w->session().status(1, link);
    w->session().status(3, command);
    w->session().status(4, reply);
    QApplication::processEvents();

    QCOMPARE(panels.label(1)->text(), link);
    QVERIFY(panels.label(1)->width() > 150);
    QCOMPARE(panels.label(0)->width(), 100);
    QCOMPARE(panels.label(2)->width(), 250);
    // Panels 3 and 4 take the rest of the width that panel 1's growth leaves.
    const int rest = windowWidth - 600 - (panels.label(1)->width() - 150);
    // One pixel of slack for the rounded halves.
    QVERIFY(qAbs(panels.label(3)->width() + panels.label(4)->width() - rest) <= 1);
    QCOMPARE(panels.label(3)->text(), command);
    QCOMPARE(panels.label(1)->toolTip(), link);
    QCOMPARE(panels.label(3)->toolTip(), command);
    QCOMPARE(panels.label(4)->toolTip(), reply);
    // The panel keeps the full text even when its label shows a cut one.
    QCOMPARE(panels.text(4), reply);
    if (whole) {
        QCOMPARE(panels.label(4)->text(), reply);
    } else {
        const QString shown = panels.label(4)->text();
        // The cut text holds an ellipsis and is shorter than the reply.
        QVERIFY2(shown.contains(u'…') && shown.size() < reply.size(), qPrintable(shown));
        // It keeps both ends, at least 8 characters each, so the cut is in the middle.
        QVERIFY(shown.startsWith(reply.left(8)) && shown.endsWith(reply.right(8)));
        // The cut text fits inside the label.
        QVERIFY(panels.label(4)->fontMetrics().horizontalAdvance(shown) < panels.label(4)->width());
    }
}

// Idle, nothing polls: the connection display polls only while the port is open and is
// brought up to date when it closes; the clock runs only while the window can be seen.
void MainWindowTest::idleWindowRunsNoBusyTimer()
{
    test::VirtualClock clock;
    test::ScriptedPort port(clock);
    auto w = openWindow(&port);
    // With the port closed, monitoring stops by itself. Panel 0 then reads "Comport Close",
    // without the first show's dot.
    QTRY_VERIFY(!w->tmrMonitoring->isActive());
    QCOMPARE(w->statusPanels().text(0), u"Comport Close"_qs);
    QVERIFY(w->tmrNow->isActive());

    // Opening the port starts monitoring at once.
    QVERIFY(port.open());
    QVERIFY(w->tmrMonitoring->isActive());
    QTRY_COMPARE(w->statusPanels().text(0), u"Comport Open"_qs);
    port.close();
    // Closing brings panel 0 up to date before monitoring stops.
    QTRY_COMPARE(w->statusPanels().text(0), u"Comport Close"_qs);
    QTRY_VERIFY(!w->tmrMonitoring->isActive());

    // Minimizing stops the clock timer, and showing the window again restarts it.
    w->showMinimized();
    QTRY_VERIFY(!w->tmrNow->isActive());
    w->showNormal();
    QTRY_VERIFY(w->tmrNow->isActive());
    QTRY_COMPARE(w->tabSetup->lbeNow->text(), QTime::currentTime().toString(u"hh:mm:ss"_qs));
    w->hide();
    // Hiding stops the clock at once, so no QTRY is needed here.
    QVERIFY(!w->tmrNow->isActive());
}

// A closed combo box may be narrower than its items; its open list never is.
void MainWindowTest::comboListsShowWholeItems()
{
    auto w = openWindow();
    w->PageControl1->setCurrentWidget(w->tabTerminal);
    auto *sensorType = w->tabTerminal->findChild<QComboBox *>(u"cbbSensorType"_qs);
    QVERIFY(sensorType);
    // The longest item in the sensor type list.
    const QString longest = u"MV : Diffential Voltage(-2~2Vdc)"_qs;
    QVERIFY(sensorType->findText(longest) >= 0);
    // The closed box shows its item whole too.
    sensorType->setCurrentIndex(sensorType->findText(longest));
    QTRY_VERIFY(sensorType->width() >= sensorType->fontMetrics().horizontalAdvance(longest));
    // Narrowed by hand, its list still opens wide enough.
    sensorType->setFixedWidth(60);
    QTest::mouseClick(sensorType, Qt::LeftButton);
    QTRY_VERIFY(sensorType->view()->isVisible());
    // The open list is still at least as wide as the longest item's text.
    QVERIFY2(sensorType->view()->width() >= sensorType->fontMetrics().horizontalAdvance(longest),
             qPrintable(QString::number(sensorType->view()->width())));
    sensorType->hidePopup();
}

// QTEST_MAIN is not used, so that KvlApplication is the application object. The "any event
// handler" row relies on it to catch the exception that nothing else catches.
int main(int argc, char *argv[])
{
    KvlApplication app(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
