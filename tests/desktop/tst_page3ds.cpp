// The 3DS page on the offscreen platform: its widgets show the core's page state and pass
// the user's clicks and edits to it, so the buttons' operations work on what the user sees.

#include "converter/sensortable.h"
#include "desktop/page3ds.h"
#include "desktop/page3dsconverterpanel.h"
#include "desktop/page3dsgrouppanel.h"
#include "desktop/page3dssensortable.h"
#include "support/testrig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace kvl;
using namespace kvl::test;
using T = SensorTableModel;

namespace {

// A TestRig holding a Page3DS on the rig's session. The base is built first, so the page gets a
// ready session. The constructor chooses device 0, sizes and lays out the grid header, and shows
// the page before any test touches it.
struct PageRig : TestRig {
    Page3DS page{session};

    PageRig()
    {
        registry[0].DeviceSet.LogID = QStringLiteral("01");
        session.Selected_index = 0;
        page.resize(1000, 600);
        // Lays out the grid's header before the page is shown.
        page.layoutSensorGridHeader();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
    }
    // Rows as a scan leaves them.
    void fill(int sensors)
    {
        // Model rows start at 1. Each row gets its number, two unticked boxes (check and Tor) and
        // a hex id, as a scan would leave them.
        for (int r = 1; r <= sensors; ++r) {
            page.model().table.setCell(r, T::ColNo, QString::number(r));
            page.model().table.addCheckBox(r, T::ColCheck, false);
            page.model().table.addCheckBox(r, T::ColTor, false);
            page.model().table.setCell(r, T::ColIdHex, QStringLiteral("0x0%1").arg(r));
        }
    }
    // Model row r is grid row r - 1. For example, item(1, c) reads grid row 0.
    QTableWidgetItem *item(int row, int column) const { return page.stg3DSInformation->item(row - 1, column); }
    void clickCell(int row, int column)
    {
        QTableWidget *grid = page.stg3DSInformation;
        const QRect rect = grid->visualItemRect(item(row, column));
        // The click goes to the viewport at the cell's centre, so the grid handles it like a
        // user's click.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

} // namespace

// Each test builds its own PageRig, so page state never carries over.
class Page3DSTest : public QObject {
    Q_OBJECT
private slots:
    void tableShowsAndTakesEdits();
    void selectAllAndRowClicks();
    void converterPanelBothWays();
    void groupPanelOpensCentredAndFollowsRules();
    void programChoices();
};

void Page3DSTest::tableShowsAndTakesEdits()
{
    PageRig rig;
    rig.fill(2);
    // "0x0%1" with 2 gives "0x02".
    QCOMPARE(rig.item(2, T::ColIdHex)->text(), QStringLiteral("0x02"));
    QCOMPARE(rig.item(2, T::ColIdHex)->textAlignment(), int(Qt::AlignCenter));
    QVERIFY(rig.item(1, T::ColCheck)->flags() & Qt::ItemIsUserCheckable);
    // Row 3 was not filled, so it has no box to tick.
    QVERIFY(!(rig.item(3, T::ColCheck)->flags() & Qt::ItemIsUserCheckable));

    // The user's edit reaches the model that Check Set reads.
    rig.item(1, T::ColLength)->setText(QStringLiteral("750"));
    // Editing the grid cell writes through to the model's table.
    QCOMPARE(rig.page.model().table.cell(1, T::ColLength), QStringLiteral("750"));
    // A box the model removes leaves the grid too.
    rig.page.model().table.clearRow(2, true);
    QVERIFY(rig.item(2, T::ColIdHex)->text().isEmpty());
    QVERIFY(!(rig.item(2, T::ColCheck)->flags() & Qt::ItemIsUserCheckable));
}

void Page3DSTest::selectAllAndRowClicks()
{
    PageRig rig;
    rig.fill(3);
    // The header box ticks every filled row and a second click unticks them all.
    rig.page.sensorTable->headerBox()->click();
    for (int r = 1; r <= 3; ++r)
        QCOMPARE(rig.item(r, T::ColCheck)->checkState(), Qt::Checked);
    QCOMPARE(rig.page.model().table.tickedRows(), (QList<int>{1, 2, 3}));
    rig.page.sensorTable->headerBox()->click();
    QVERIFY(rig.page.model().table.tickedRows().isEmpty());

    // A click on any cell of row 2 selects the row, ticks it and paints it in the highlight
    // colour.
    rig.clickCell(2, T::ColP1);
    QCOMPARE(rig.page.model().table.selectedRow(), 2);
    QCOMPARE(rig.page.model().table.tickedRows(), QList<int>{2});
    QCOMPARE(rig.item(2, T::ColCheck)->checkState(), Qt::Checked);
    QCOMPARE(rig.item(2, T::ColP1)->background().color(), QColor(166, 202, 240));
    // Selecting row 3 clears row 2's highlight but keeps its tick, so ticks build up across
    // clicks.
    rig.clickCell(3, T::ColNo);
    QCOMPARE(rig.item(2, T::ColP1)->background().color(), QColor(Qt::white));
    QCOMPARE(rig.page.model().table.tickedRows(), (QList<int>{2, 3}));
    // A click on the ticked box itself unticks it and selects its row.
    rig.clickCell(2, T::ColCheck);
    QCOMPARE(rig.page.model().table.tickedRows(), QList<int>{3});
    QCOMPARE(rig.page.model().table.selectedRow(), 2);
    rig.clickCell(1, T::ColCheck);
    QCOMPARE(rig.page.model().table.tickedRows(), (QList<int>{1, 3}));

    // The Tor cell toggles Tor alone: its row is selected but not ticked.
    rig.clickCell(2, T::ColTor);
    QVERIFY(rig.page.model().table.isChecked(2, T::ColTor));
    QCOMPARE(rig.item(2, T::ColTor)->checkState(), Qt::Checked);
    QCOMPARE(rig.page.model().table.selectedRow(), 2);
    QCOMPARE(rig.page.model().table.tickedRows(), (QList<int>{1, 3}));
    rig.clickCell(2, T::ColTor);
    QVERIFY(!rig.page.model().table.isChecked(2, T::ColTor));
    QCOMPARE(rig.page.model().table.tickedRows(), (QList<int>{1, 3}));
}

void Page3DSTest::converterPanelBothWays()
{
    PageRig rig;
    ConverterPanelView *view = rig.page.converterPanel;
    ConverterPanelModel &panel = rig.page.model().panel;
    // The auto measure combo starts with no choice.
    QCOMPARE(view->cbbAutoMeasure->currentIndex(), -1);
    // Texts set in the model reach the panel's widgets.
    panel.setText(ConverterPanelModel::edt233Baudrate, QStringLiteral("115200"));
    panel.setText(ConverterPanelModel::cbbAutoMeasure, QStringLiteral("OFF"));
    QCOMPARE(view->edt233Baudrate->text(), QStringLiteral("115200"));
    QCOMPARE(view->cbbAutoMeasure->currentText(), QStringLiteral("OFF"));

    view->edtCANSpeed->clear();
    // Typing in the edit reaches the model.
    QTest::keyClicks(view->edtCANSpeed, QStringLiteral("500"));
    QCOMPARE(panel.text(ConverterPanelModel::edtCANSpeed), QStringLiteral("500"));

    // The second argument is the item's initial check state.
    panel.addGroup(QStringLiteral("Group1[H] Normal Mode"), true);
    panel.addGroup(QStringLiteral("Group2[Not Used]"), false);
    QCOMPARE(view->clbUseGroup->count(), 2);
    QCOMPARE(view->clbUseGroup->item(0)->checkState(), Qt::Checked);
    // Ticking an item in the list sets its checked flag in the model.
    view->clbUseGroup->item(1)->setCheckState(Qt::Checked);
    QVERIFY(panel.groupItems()[1].checked);

    // The apply buttons stay disabled until enableSend.
    QVERIFY(!view->btn232BaudrateApply->isEnabled());
    panel.enableSend();
    for (QPushButton *b : {view->btn232BaudrateApply, view->btn232IntApply, view->btnCANSpeedApply,
                           view->btnCANAutoMeasureApply, view->btnCANAutoMeasureINTApply})
        QVERIFY(b->isEnabled());
}

void Page3DSTest::groupPanelOpensCentredAndFollowsRules()
{
    PageRig rig;
    GroupPanelView *panel = rig.page.pnl3DSStep1;
    QVERIFY(panel->isHidden());
    rig.page.btn3DSGroupSet->click();
    QVERIFY(panel->isVisible());
    // The step panel is centred on the 1000 x 600 page, each coordinate rounded with qRound.
    QCOMPARE(panel->x(), qRound(rig.page.width() / 2.0 - panel->width() / 2.0));
    QCOMPARE(panel->y(), qRound(rig.page.height() / 2.0 - panel->height() / 2.0));

    // "Other" becomes "0" and asks for the length.
    QComboBox *length = panel->combo(GroupPanelModel::cbb3DSLength);
    // Choosing "Other" replaces the text with "0", both in the combo and in the model, and asks
    // for the length.
    length->setCurrentIndex(length->findText(QStringLiteral("Other")));
    QCOMPARE(length->currentText(), QStringLiteral("0"));
    QCOMPARE(rig.page.model().group.text(GroupPanelModel::cbb3DSLength), QStringLiteral("0"));
    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral("Input segment Length(mm)")});
    // The tunnel box refuses a horizontal arrangement.
    panel->box(GroupPanelModel::ckbTunnelAutoH)->click();
    QVERIFY(!panel->box(GroupPanelModel::ckbTunnelAutoH)->isChecked());
    QCOMPARE(rig.hooks.messages.last(), QStringLiteral("Check \"Type\""));

    // Close only hides the panel.
    panel->btn3DSGroupClose->click();
    QVERIFY(panel->isHidden());
}

void Page3DSTest::programChoices()
{
    PageRig rig;
    // By default the page selects millimetres and one axis.
    QVERIFY(rig.page.rdb3DSmm->isChecked() && rig.page.rdb3DS1Axis->isChecked());
    rig.page.rdb3DSDeg->click();
    rig.page.rdb3DS2Axis->click();
    QCOMPARE(rig.page.model().panel.unit(), ConverterPanelModel::Unit::Deg);
    QCOMPARE(rig.page.model().panel.axes(), ConverterPanelModel::Axes::Two);
    // The unit buttons exclude each other, so choosing Deg clears mm.
    QVERIFY(!rig.page.rdb3DSmm->isChecked());
}

QTEST_MAIN(Page3DSTest)
#include "tst_page3ds.moc"
