// The program wizard window and the terminal page in the main window on the offscreen
// platform: "Wizard" shows the window beside the main window, a program composed with its
// controls reaches the program page by "Done", closing only hides it; the terminal page's
// rows are sent as typed and kept from one run to the next.

#include "desktop/mainwindow.h"
#include "desktop/page3ds.h"
#include "desktop/programpage.h"
#include "desktop/receiveview.h"
#include "desktop/progwizard.h"
#include "desktop/terminalpage.h"
#include "support/scriptedport.h"
#include "support/virtualclock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace kvl;
using M = ProgWizardModel;

namespace {

// The user picks an item of a drop-down list.
void choose(QWidget *widget, const QString &text)
{
    // qobject_cast gives null when the widget is not a combo box, and QVERIFY then records the
    // failure and returns from this helper only; the calling test goes on.
    auto *list = qobject_cast<QComboBox *>(widget);
    QVERIFY(list);
    // findText matches the whole item text, so a missing item gives -1 and the QVERIFY2 message
    // names the text that was not found.
    const int index = list->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    list->setCurrentIndex(index);
    // setCurrentIndex does not emit textActivated, because Qt emits that signal only for a user's
    // choice, so it is emitted by hand to reach handlers that listen for the user's pick.
    emit list->textActivated(text);
}

// Clicks near the left edge at half height, as on a check box's or radio button's indicator;
// requiring the widget to be enabled makes a click on a disabled control fail the test instead of
// being silently ignored.
void click(QWidget *widget)
{
    QVERIFY(widget && widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2));
}

} // namespace

class ProgWizardTest : public QObject {
    Q_OBJECT
private slots:
    // init and cleanup run around each test function, so each test gets a fresh home folder for
    // the window's saved settings; the two windows in terminalRowsAreSentAndKept share one, which
    // is what lets the second see what the first kept.
    void init() { m_home = std::make_unique<QTemporaryDir>(); }
    void cleanup() { m_home.reset(); }
    void composedProgramReachesTheProgramPage();
    void controlsFollowTheirCouplings();
    void threeDsProgAppendsToTheWizard();
    void terminalRowsAreSentAndKept();

private:
    std::unique_ptr<TfKVL520_Main> openWindow(SerialPort *port = nullptr)
    {
        // A null port, the default, gives a window with no scripted serial line.
        auto window = std::make_unique<TfKVL520_Main>(m_home->path(), port);
        // Stopping the monitoring timer keeps its periodic work from running while the test drives
        // the window.
        window->tmrMonitoring->stop();
        window->show();
        // A window that is not exposed only logs a warning here; the checks that follow decide the
        // test.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("main window not exposed");
        return window;
    }
    std::unique_ptr<QTemporaryDir> m_home;
};

void ProgWizardTest::composedProgramReachesTheProgramPage()
{
    auto w = openWindow();
    // QPointer turns null if the wizard is deleted, so the later checks that it still exists after
    // close() test that rather than touching a dangling pointer.
    QPointer<TfProgWizard> wizard = w->fProgWizard;
    QVERIFY(wizard && !wizard->isVisible());
    QCOMPARE(wizard->windowTitle(), QStringLiteral("PROG Make Wizard"));

    w->tabProg->SpeedButton21->click();
    QVERIFY(wizard->isVisible());
    // The wizard's whole frame, not only its client area, must lie inside the main window's
    // screen.
    QVERIFY(w->screen()->availableGeometry().contains(wizard->frameGeometry())); // beside, on the screen

    // Turns the logger option on; the logger ID combo is then edited through its line edit, with
    // selectAll so "01" replaces whatever was there.
    click(wizard->control(M::cbLogger));
    auto *logger = qobject_cast<QComboBox *>(wizard->control(M::cbLID));
    logger->lineEdit()->selectAll();
    QTest::keyClicks(logger->lineEdit(), QStringLiteral("01"));
    click(wizard->control(M::btnVELMInsert));
    // The second insert, after the channel is changed to 10, gives a second measurement line, so
    // the memo holds the header comment, one line per insert, then the INT and END lines.
    choose(wizard->control(M::cbCHNo), QStringLiteral("10"));
    click(wizard->control(M::btnVELMInsert));
    const QStringList program{QStringLiteral(";Project Name"), QStringLiteral("#R011 D MV 2S;"),
                              QStringLiteral("#R020 D MV 2S;"), QStringLiteral("INT 60M;"), QStringLiteral("END")};
    QCOMPARE(wizard->rePWizard->toPlainText(), program.join(u'\n'));

    // The user's own edit of the memo is part of the program.
    wizard->rePWizard->moveCursor(QTextCursor::Start);
    QTest::keyClicks(wizard->rePWizard, QStringLiteral(";Site A"));
    QTest::keyClick(wizard->rePWizard, Qt::Key_Return);
    // Another tab is made current first, so the check that the program tab is current afterwards
    // shows that "Done" switched to it.
    w->PageControl1->setCurrentWidget(w->tabTerminal);
    click(wizard->Button132);
    // The core's program lines carry the user's edit, so "Done" takes the memo as edited, not only
    // what the controls produced.
    QCOMPARE(w->session().Views.lines(RxView::Program), QStringList{QStringLiteral(";Site A")} + program);
    QCOMPARE(w->PageControl1->currentWidget(), w->tabProg);
    QCOMPARE(w->tabProg->Memo_RX_PROG->toPlainText(), (QStringList{QStringLiteral(";Site A")} + program).join(u'\n'));

    // Closing only hides it: the next "Wizard" shows the same program.
    QVERIFY(!wizard->close());
    QVERIFY(wizard && !wizard->isVisible());
    w->tabProg->SpeedButton21->click();
    QVERIFY(wizard->isVisible());
    // The model counts the user's added line too, which shows the model followed the memo edit.
    QCOMPARE(wizard->model().program().size(), program.size() + 1);

    // Bu23tton2 empties the memo.
    click(wizard->Bu23tton2);
    QCOMPARE(wizard->rePWizard->toPlainText(), QString());
}

void ProgWizardTest::controlsFollowTheirCouplings()
{
    auto w = openWindow();
    TfProgWizard *wizard = w->fProgWizard;
    wizard->show();
    // Both start disabled; each becomes operable only through the coupling tested below.
    QVERIFY(!wizard->control(M::cbElbeam)->isEnabled());
    QVERIFY(!wizard->control(M::cbMode)->isEnabled());

    // Checking cbSimple enables all five listed controls; QVERIFY2 names the first one that stays
    // off.
    click(wizard->control(M::cbSimple));
    for (M::Control c : {M::cbElbeam, M::cbPoly, M::cbFullBridge, M::edOffset, M::edC5})
        QVERIFY2(wizard->control(c)->isEnabled(), qPrintable(M::controlName(c)));
    // cbElbeam is checked and then cbSimple unchecked: the coupling both unchecks and disables
    // cbElbeam, so no checked state is left on a disabled control.
    click(wizard->control(M::cbElbeam));
    click(wizard->control(M::cbSimple));
    QVERIFY(!qobject_cast<QCheckBox *>(wizard->control(M::cbElbeam))->isChecked());
    QVERIFY(!wizard->control(M::cbElbeam)->isEnabled());

    // Of the two sensor types tried, only VW enables the mode list.
    choose(wizard->control(M::cbSensor), QStringLiteral("VW"));
    QVERIFY(wizard->control(M::cbMode)->isEnabled());
    choose(wizard->control(M::cbSensor), QStringLiteral("RT"));
    QVERIFY(!wizard->control(M::cbMode)->isEnabled());

    // Choosing IPI-D selects the two-axis radio button and clears the one-axis one.
    choose(wizard->control(M::cbb3DSType), QStringLiteral("IPI-D"));
    QVERIFY(qobject_cast<QAbstractButton *>(wizard->control(M::rdb3DS2Axis))->isChecked());
    QVERIFY(!qobject_cast<QAbstractButton *>(wizard->control(M::rdb3DS1Axis))->isChecked());

    // ckbQBNCAN switches between the VELM and QBNCAN groups: on, the VELM group and its insert go
    // off and the QBNCAN box comes on; off again, that reverses and the QBNCAN insert stays off.
    click(wizard->control(M::ckbQBNCAN));
    QVERIFY(!wizard->control(M::grbVELM)->isEnabled());
    QVERIFY(!wizard->control(M::btnVELMInsert)->isEnabled());
    QVERIFY(wizard->control(M::gbbQBNCAN)->isEnabled());
    click(wizard->control(M::ckbQBNCAN)); // still operable
    QVERIFY(wizard->control(M::grbVELM)->isEnabled());
    QVERIFY(!wizard->control(M::gbbQBNCAN)->isEnabled());
    QVERIFY(!wizard->control(M::btnQBNCANInsert)->isEnabled());
}

// "PROG" on the 3DS page, as Conv-Info and a scan left it: the wizard comes up beside the
// window and each press appends the program under what its memo holds.
void ProgWizardTest::threeDsProgAppendsToTheWizard()
{
    auto w = openWindow();
    // Device 0 gets logger ID 01 and is selected, as the program lines are built for the selected
    // logger.
    w->deviceRegistry()[0].DeviceSet.LogID = QStringLiteral("01");
    w->session().Selected_index = 0;
    Page3DSModel &page = w->tab3DS->model();
    // One group in normal mode and two sensor rows, IDs 0x01 and 0x02, both in group 1, are the
    // scan result the program is built from.
    page.panel.addGroup(QStringLiteral("Group1[H] Normal Mode"), true);
    for (int row = 1; row <= 2; ++row) {
        page.table.setCell(row, SensorTableModel::ColNo, QString::number(row));
        page.table.setCell(row, SensorTableModel::ColIdHex, QStringLiteral("0x0%1").arg(row));
        page.table.setCell(row, SensorTableModel::ColGroup, QStringLiteral("1"));
    }
    w->PageControl1->setCurrentWidget(w->tab3DS);
    // The degree unit is chosen before the PROG press.
    w->tab3DS->rdb3DSDeg->click();
    TfProgWizard *wizard = w->fProgWizard;
    // The wizard memo is emptied first, so the expected text starts from nothing.
    click(wizard->Bu23tton2);

    w->tab3DS->btn3DSProg->click();
    QVERIFY(wizard->isVisible());
    QVERIFY(w->screen()->availableGeometry().contains(wizard->frameGeometry())); // beside, on the screen
    const QStringList program{QStringLiteral("#C101 3ds_pa 0s;"), QStringLiteral("#C102 3ds_pa 0s;"),
                              QStringLiteral("#C101 3ds_te 0s;"), QStringLiteral("#C102 3ds_te 0s;"),
                              QStringLiteral("#C102 3ds_te 0s;"), QStringLiteral("#C102 3ds_pv 0s;"),
                              QStringLiteral("INT 60M;"),         QStringLiteral("END")};
    QCOMPARE(wizard->rePWizard->toPlainText(), program.join(u'\n'));
    // A second press appends a full copy, INT and END included, after the first, so the memo is
    // added to rather than replaced.
    w->tab3DS->btn3DSProg->click();
    QCOMPARE(wizard->rePWizard->toPlainText(), (program + program).join(u'\n'));
}

void ProgWizardTest::terminalRowsAreSentAndKept()
{
    test::VirtualClock clock;
    // The clock and the port live outside the inner block because the first window holds a pointer
    // to the port and must be destroyed before it.
    test::ScriptedPort port(clock);
    {
        // The inner block destroys the first window before the second opens, so the second sees
        // only what the first saved in the shared home folder.
        auto w = openWindow(&port);
        QVERIFY(port.open());
        TerminalPage *page = w->tabTerminal;
        w->PageControl1->setCurrentWidget(page);
        // sendEdit(2) is the second terminal row; the send button at index 1 belongs to it, as the
        // single write of "dir" shows.
        auto *row2 = qobject_cast<QLineEdit *>(page->control(TerminalPageModel::sendEdit(2)));
        QTest::keyClicks(row2, QStringLiteral("dir"));
        auto *interval = qobject_cast<QLineEdit *>(page->control(TerminalPageModel::Ed_Interval));
        interval->selectAll();
        QTest::keyClicks(interval, QStringLiteral("10"));
        click(page->btnTMLSend[1]);
        // The row is written as typed with CR LF added, and nothing else goes out.
        QCOMPARE(port.writes(), QList<QByteArray>{"dir\r\n"});
        // The port is closed before the window, and close() must be accepted so the window's
        // closing path runs.
        port.close();
        QVERIFY(w->close());
    }
    // The second window has no port; only the saved settings are compared.
    auto next = openWindow();
    QCOMPARE(qobject_cast<QLineEdit *>(next->tabTerminal->control(TerminalPageModel::sendEdit(2)))->text(),
             QStringLiteral("dir"));
    // The row's text is kept across runs, while the interval comes back as 500 rather than the 10
    // that was typed.
    QCOMPARE(next->tabTerminal->model().text(TerminalPageModel::Ed_Interval), QStringLiteral("500"));
}

QTEST_MAIN(ProgWizardTest)
#include "tst_progwizard.moc"
