// Windows in front and on screen, on the offscreen platform: a message box or file dialog
// belongs to the window that asked (the wizard, the chart window), so it stays in front of
// that window; secondary windows and message boxes keep the place the program gives them
// when it lies on the main window's screen and are moved just onto it when it does not;
// a message box is wide enough for its whole title.

#include "desktop/chartwindow.h"
#include "desktop/mainwindow.h"
#include "desktop/page3ds.h"
#include "desktop/programpage.h"
#include "desktop/progwizard.h"
#include "desktop/versionmaker.h"
#include "desktop/windowplacement.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace kvl;
using M = ProgWizardModel;

namespace {

// What a modal dialog looked like when it opened; it is then closed as Escape would.
struct SeenDialog {
    QPointer<QWidget> owner;
    QRect frame;
    QString text;
    QString title;
    bool fileDialog = false;
};

// Runs `action`, which is to open one modal dialog, and returns what it saw of it.
SeenDialog catchDialog(const std::function<void()> &action)
{
    SeenDialog seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        seen.owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        seen.frame = dialog->frameGeometry();
        seen.title = dialog->windowTitle();
        seen.fileDialog = qobject_cast<QFileDialog *>(dialog) != nullptr;
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            seen.text = box->text();
        dialog->reject();
    });
    poll.start();
    action();
    return seen;
}

} // namespace

class WindowsInFrontTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_home = std::make_unique<QTemporaryDir>(); }
    void cleanup()
    {
        m_window.reset();
        m_home.reset();
    }
    void keptInside_data();
    void keptInside();
    void wizardMessagesBelongToTheWizard_data();
    void wizardMessagesBelongToTheWizard();
    void chartPictureDialogBelongsToTheChart();
    void questionAtItsPlaceWhileOnScreen_data();
    void questionAtItsPlaceWhileOnScreen();
    void wizardAndVersionMakerStayOnScreen();
    void messageBoxShowsItsWholeTitle();

private:
    TfKVL520_Main *openMain()
    {
        m_window = std::make_unique<TfKVL520_Main>(m_home->path());
        m_window->tmrMonitoring->stop();
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            qWarning("main window not exposed");
        return m_window.get();
    }
    QRect screenArea() const { return m_window->screen()->availableGeometry(); }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<TfKVL520_Main> m_window;
};

void WindowsInFrontTest::keptInside_data()
{
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("fits: kept") << QRect(745, 30, 600, 700) << QRect(745, 30, 600, 700);
    QTest::newRow("off the right edge") << QRect(900, 30, 600, 700) << QRect(800, 30, 600, 700);
    QTest::newRow("off the bottom") << QRect(300, 500, 400, 500) << QRect(300, 400, 400, 500);
    QTest::newRow("off left and top") << QRect(-50, -20, 400, 300) << QRect(0, 0, 400, 300);
    QTest::newRow("wider than the screen") << QRect(200, 30, 1600, 300) << QRect(0, 30, 1600, 300);
}

void WindowsInFrontTest::keptInside()
{
    QFETCH(QRect, wanted);
    QFETCH(QRect, placed);
    QCOMPARE(kvl::keptInside(wanted, QRect(0, 0, 1400, 900)), placed);
}

void WindowsInFrontTest::wizardMessagesBelongToTheWizard_data()
{
    QTest::addColumn<bool>("fromThe3DSPage");
    QTest::addColumn<QString>("message");
    QTest::newRow("channel Insert without Logger or Mux") << false << QStringLiteral("Check Logger or Mux.");
    QTest::newRow("3DS page's PROG without groups") << true << QStringLiteral("No Group");
}

void WindowsInFrontTest::wizardMessagesBelongToTheWizard()
{
    QFETCH(bool, fromThe3DSPage);
    QFETCH(QString, message);
    TfKVL520_Main *w = openMain();
    TfProgWizard *wizard = w->fProgWizard;
    SeenDialog seen;
    if (fromThe3DSPage) {
        w->deviceRegistry()[0].DeviceSet.LogID = QStringLiteral("01");
        w->session().Selected_index = 0;
        seen = catchDialog([&] { w->tab3DS->btn3DSProg->click(); });
    } else {
        w->tabProg->SpeedButton21->click(); // "Wizard"
        QVERIFY(wizard->isVisible());
        seen = catchDialog([&] { qobject_cast<QPushButton *>(wizard->control(M::btnVELMInsert))->click(); });
    }
    QCOMPARE(seen.text, message);
    QCOMPARE(seen.owner.data(), static_cast<QWidget *>(wizard));
    QVERIFY(wizard->isVisible());
}

void WindowsInFrontTest::chartPictureDialogBelongsToTheChart()
{
    TfKVL520_Main *w = openMain();
    Tf3DSChart *chart = w->chartWindow();
    chart->show();
    QVERIFY(QTest::qWaitForWindowExposed(chart));
    chart->PageControl->setCurrentIndex(1);
    const SeenDialog seen = catchDialog([&] { chart->btnSavePicture->click(); });
    QVERIFY(seen.fileDialog);
    QCOMPARE(seen.owner.data(), static_cast<QWidget *>(chart));
    QVERIFY(chart->isVisible());
}

void WindowsInFrontTest::questionAtItsPlaceWhileOnScreen_data()
{
    QTest::addColumn<int>("mainLeft");
    QTest::addColumn<bool>("fits");
    QTest::newRow("main window at the left: the specified place") << 0 << true;
    QTest::newRow("main window far right: moved onto the screen") << 700 << false;
}

// The question ("Do you want to disconnect?", Delete's questions, ...) goes to the main
// window's left + 300, top + 100 as long as the whole box lies on the screen there.
void WindowsInFrontTest::questionAtItsPlaceWhileOnScreen()
{
    QFETCH(int, mainLeft);
    QFETCH(bool, fits);
    TfKVL520_Main *w = openMain();
    w->move(mainLeft, 0);
    QTRY_COMPARE(w->frameGeometry().left(), mainLeft);
    const SeenDialog seen = catchDialog([&] { w->session().question(QStringLiteral("Do you want to disconnect?\r\n")); });
    QCOMPARE(seen.owner.data(), static_cast<QWidget *>(w));
    QVERIFY2(screenArea().contains(seen.frame), qPrintable(QStringLiteral("box at %1,%2 %3x%4")
                                                                .arg(seen.frame.x()).arg(seen.frame.y())
                                                                .arg(seen.frame.width()).arg(seen.frame.height())));
    if (fits) {
        QCOMPARE(seen.frame.topLeft(), w->frameGeometry().topLeft() + QPoint(300, 100));
    } else {
        QCOMPARE(seen.frame.right(), screenArea().right()); // moved just enough
        QCOMPARE(seen.frame.top(), w->frameGeometry().top() + 100);
    }
}

void WindowsInFrontTest::wizardAndVersionMakerStayOnScreen()
{
    TfKVL520_Main *w = openMain();
    w->move(0, 0);
    QTRY_COMPARE(w->frameGeometry().topLeft(), QPoint(0, 0));
    // Half the main window's width + 100 leaves the screen on the right: the windows are
    // moved left just so far that their right edge meets the screen's.
    w->tabProg->SpeedButton21->click();
    TfProgWizard *wizard = w->fProgWizard;
    QVERIFY(wizard->isVisible());
    QVERIFY(screenArea().contains(wizard->frameGeometry()));
    QCOMPARE(wizard->frameGeometry().right(), screenArea().right());
    QCOMPARE(wizard->frameGeometry().top(), w->y() + 30);

    w->btnUpdate->show();
    w->btnUpdate->click();
    QWidget *maker = w->versionMaker();
    QVERIFY(maker->isVisible());
    QVERIFY(screenArea().contains(maker->frameGeometry()));
    QCOMPARE(maker->frameGeometry().top(), w->frameGeometry().top() + 30);
}

void WindowsInFrontTest::messageBoxShowsItsWholeTitle()
{
    TfKVL520_Main *w = openMain();
    QApplication::setApplicationName(QStringLiteral("KVL520"));
    const SeenDialog seen = catchDialog([&] { w->session().message(QStringLiteral("OK")); });
    QCOMPARE(seen.title, QStringLiteral("KVL520"));
    // Room for the title and a window manager's buttons beside it, though the text is short.
    QVERIFY2(seen.frame.width() >= w->fontMetrics().horizontalAdvance(seen.title) + 150,
             qPrintable(QString::number(seen.frame.width())));
}

QTEST_MAIN(WindowsInFrontTest)
#include "tst_windowsinfront.moc"
