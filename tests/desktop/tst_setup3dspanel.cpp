// The 3DS calculation panel in the window: it appears for a device with 3DS calculation
// on, the user's typing and clicks reach the core, "Apply" writes the group file, the Y
// inputs follow the type, and "내용 지우기" empties the sensor table after asking.

#include "desktop/desktophooks.h"
#include "desktop/mainwindow.h"
#include "desktop/page3ds.h"
#include "desktop/receiveview.h"
#include "converter/sensortableclear.h"
#include "converter/sensortable.h"
#include "desktop/sensortableclear.h"
#include "desktop/setup3dspanel.h"
#include "registry/deviceregistry.h"
#include "registry/devicetreeactions.h"
#include "results/groupfile.h"
#include "support/recordinghooks.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace kvl;

class Setup3DSPanelTest : public QObject {
    Q_OBJECT
private slots:
    void editApplyAndTypes();
    void sensorTableClear();
};

void Setup3DSPanelTest::editApplyAndTypes()
{
    // The device is stored in the home folder before the window is built, so the window loads it:
    // one top-level device "Chain" with 3DS calculation on and its data under home/Data.
    QTemporaryDir home;
    DeviceRegistry stored;
    Setup &s = stored[0];
    s.DeviceSet.TreeParentsIndex = -1;
    s.DeviceSet.DeviceName = QStringLiteral("Chain");
    s.ScheduleSet._3DSCal = true;
    s.ScheduleSet.intervalMin = 60;
    s.ScheduleSet.DelayMin = 5;
    s.SaveFileSet.SavePath = home.filePath(QStringLiteral("Data"));
    s.SaveFileSet.FileName1 = QStringLiteral("CR000");
    stored.SettingSave(home.path());

    TfKVL520_Main w(home.path());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    test::RecordingHooks hooks;
    // Any message box goes to hooks.messages, which must stay empty after Apply and after
    // Calculation.
    w.session().setDialogs(&hooks);
    Setup3DSPanel *panel = w.grb3DSSetting;

    // Clicking device 0 in the project view shows the panel with the first group current.
    w.treeActions().ProjectViewClick(0);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->clb3DSGroupList->currentRow(), 0);

    // Group3 in use: single axis type first (the Y inputs go off), then a double-axis one.
    QListWidgetItem *group3 = panel->clb3DSGroupList->item(2);
    // The click goes to the viewport at the item's centre, as a user's click does, and makes row 2
    // current.
    QTest::mouseClick(panel->clb3DSGroupList->viewport(), Qt::LeftButton, {},
                      panel->clb3DSGroupList->visualItemRect(group3).center());
    QCOMPARE(panel->clb3DSGroupList->currentRow(), 2);
    group3->setCheckState(Qt::Checked);
    panel->cbb3DSSensorType->lineEdit()->selectAll();
    // Each type is typed over the whole combo text: the single-axis type turns the Y start input
    // off, and IPI-D turns it and the Y offset grid on.
    QTest::keyClicks(panel->cbb3DSSensorType->lineEdit(), QStringLiteral("3DS-H"));
    QVERIFY(!panel->edtYStartNo->isEnabled());
    panel->cbb3DSSensorType->lineEdit()->selectAll();
    QTest::keyClicks(panel->cbb3DSSensorType->lineEdit(), QStringLiteral("IPI-D"));
    QVERIFY(panel->edtYStartNo->isEnabled() && panel->stg3DSOffsetYData->isEnabled());

    // selectAll before each entry makes the typed digits replace the field's old value.
    for (auto [edit, text] : {std::pair{panel->lbe3DSStartCh, "3"}, {panel->edtYStartNo, "5"},
                              {panel->lbe3DSSensorQtn, "2"}, {panel->lbe3DSLength, "1000"}}) {
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    // The grid column is the sensor index: X grid column 1 becomes SensorInfo[1].P_Offset and Y
    // grid column 0 becomes SensorInfo[0].R_Offset.
    panel->stg3DSOffsetXData->item(0, 1)->setText(QStringLiteral("1.25"));
    panel->stg3DSOffsetYData->item(0, 0)->setText(QStringLiteral("-0.5"));
    QTest::mouseClick(panel->btn3DSApply, Qt::LeftButton);
    QVERIFY2(hooks.messages.isEmpty(), qPrintable(hooks.messages.join(u'|')));

    _3DSGroupList groups;
    // The group file is read back from disk by its path, built from the home folder and the device
    // name, so the checks test what Apply wrote rather than the panel's memory.
    groups.Setting3DSOpen(_3DSGroupList::filePath(home.path(), QStringLiteral("Chain")));
    const _3DSGroupInfo &g = groups[2];
    QVERIFY(g.Use_flg);
    // The file keeps the sensor type as the enum's integer value.
    QCOMPARE(g.SensorType, int(TypeIPI_D));
    QCOMPARE(g.XStartCh, 3);
    QCOMPARE(g.YStartCh, 5);
    QCOMPARE(g.SensorQtn, 2);
    QCOMPARE(g.SensorLength, 1000);
    QCOMPARE(g.SensorInfo[1].P_Offset, 1.25f);
    QCOMPARE(g.SensorInfo[0].R_Offset, -0.5f);
    // After Apply the grid still shows the typed offset.
    QCOMPARE(panel->stg3DSOffsetXData->item(0, 1)->text(), QStringLiteral("1.25"));

    // "Calculation": the bar follows it to the end, and the status says where the lines
    // went and what became of the data file.
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Data")));
    QFile data(home.filePath(QStringLiteral("Data/CR000.TXT")));
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.write("24-05-01,12:00:00,0,0,1.0,2.0,3.0,4.0\r\n");
    data.close();
    // The bar is found by object name; the QVERIFY stops the test before a null pointer is used.
    auto *bar = panel->findChild<QProgressBar *>(QStringLiteral("pgb3DSCal"));
    QVERIFY(bar);
    QCOMPARE(bar->value(), 0);
    QTest::mouseClick(panel->btn3DSCal, Qt::LeftButton);
    QVERIFY2(hooks.messages.isEmpty(), qPrintable(hooks.messages.join(u'|')));
    QCOMPARE(bar->value(), 100);
    // Status panel 4 holds the Calculation result, including the data file's deletion.
    const QString status = w.statusPanels().text(4);
    QVERIFY2(status.startsWith(QStringLiteral("Calculation: 1 lines appended to ")), qPrintable(status));
    QVERIFY2(status.endsWith(QStringLiteral(" was deleted.")), qPrintable(status));

    // Switching 3DS calculation off hides the panel.
    QTest::mouseClick(w.findChild<QWidget *>(QStringLiteral("ckb3DSCal")), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
}

void Setup3DSPanelTest::sensorTableClear()
{
    QTemporaryDir home;
    TfKVL520_Main w(home.path());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    test::RecordingHooks hooks;
    w.session().setDialogs(&hooks);
    SensorTableModel &table = w.tab3DS->model().table;
    // Rows 1 and 255 of column 2 are filled; row 0 is the header row.
    table.setCell(1, 2, QStringLiteral("1"));
    table.setCell(255, 2, QStringLiteral("255"));

    // Answers are used in order: the first question gets no, the second yes.
    hooks.answers = {false, true};
    // Refused, the call returns false and the table keeps its contents; accepted, it returns true
    // and empties both filled rows.
    QVERIFY(!btn3DSAllclearClick(w.session(), table));
    QCOMPARE(table.cell(1, 2), QStringLiteral("1"));
    QVERIFY(btn3DSAllclearClick(w.session(), table));
    QVERIFY(table.cell(1, 2).isEmpty() && table.cell(255, 2).isEmpty());
    QCOMPARE(table.cell(0, 2), SensorTableModel::headerText(2)); // the header row stays
    // The widget grid has either no item at that cell or an empty one.
    QVERIFY(!w.tab3DS->stg3DSInformation->item(1, 2) || w.tab3DS->stg3DSInformation->item(1, 2)->text().isEmpty());
    // The same question is asked once per call.
    QCOMPARE(hooks.questions, (QStringList(2, QStringLiteral("센서 정보 내용을 지우겠습니까?\r\n"))));
}

QTEST_MAIN(Setup3DSPanelTest)
#include "tst_setup3dspanel.moc"
