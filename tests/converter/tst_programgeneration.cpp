// "PROG" on the 3DS page: the program is read from the page's group items, sensor table,
// unit and axes and the selected device's logger digit, and appended to the wizard's memo
// under what it held; a page without a used group or sensor appends nothing.

#include "converter/page3dsmodel.h"
#include "converter/programgeneration.h"
#include "support/testrig.h"
#include "wizard/progwizardmodel.h"

#include <QTest>

using namespace kvl;
using namespace kvl::test;

namespace {

// ProgRig makes device 0 the selected device with LogID "12", and gives the page one used group
// and one unused group. Row 1 holds sensor 0x1A in group 1 and row 2 holds sensor 0x1B in group 2,
// so only 0x1A falls in a used group.
struct ProgRig : TestRig {
    Page3DSModel page;
    ProgWizardModel wizard;

    ProgRig()
    {
        registry[0].DeviceSet.LogID = QStringLiteral("12");
        session.Selected_index = 0;
        page.panel.addGroup(QStringLiteral("Group1[T] Normal Mode"), true);
        page.panel.addGroup(QStringLiteral("Group2[Not Used]"), false);
        // The expected program names only 1A, so the sensor in the unused group 2 produces no
        // lines.
        sensor(1, QStringLiteral("0x1A"), QStringLiteral("1"));
        sensor(2, QStringLiteral("0x1B"), QStringLiteral("2"));
    }
    void sensor(int row, const QString &hex, const QString &group)
    {
        page.table.setCell(row, SensorTableModel::ColNo, QString::number(row));
        page.table.setCell(row, SensorTableModel::ColIdHex, hex);
        page.table.setCell(row, SensorTableModel::ColGroup, group);
    }
};

} // namespace

class ProgramGenerationTest : public QObject {
    Q_OBJECT
private slots:
    void appendsBelowTheMemoEachPress();
    void refusals();
};

void ProgramGenerationTest::appendsBelowTheMemoEachPress()
{
    ProgRig rig;
    rig.session.Stop_flg();
    rig.page.panel.setUnit(ConverterPanelModel::Unit::Mm);
    // In Mm the memo starts with its ";Project Name" line, then the seven generated lines. The Mm
    // unit emits separate pd and rd lines for the sensor.
    QVERIFY(btn3DSProgClick(rig.session, rig.page, rig.wizard));
    const QStringList once{QStringLiteral("#CC1A 3ds_pd 0s;"), QStringLiteral("#CC1A 3ds_rd 0s;"),
                           QStringLiteral("#CC1A 3ds_te 0s;"), QStringLiteral("#CC1A 3ds_te 0s;"),
                           QStringLiteral("#CC1A 3ds_pv 0s;"), QStringLiteral("INT 60M;"), QStringLiteral("END")};
    QCOMPARE(rig.wizard.program(), QStringList{QStringLiteral(";Project Name")} + once);
    // A press that succeeds must leave delay_stop_flg cleared after Stop_flg ran.
    QVERIFY(!rig.session.delay_stop_flg);

    // The unit changes to Deg between presses, so the second block shows how the unit alone
    // changes the output.
    rig.page.panel.setUnit(ConverterPanelModel::Unit::Deg);
    QVERIFY(btn3DSProgClick(rig.session, rig.page, rig.wizard));
    // mid(1 + once.size()) skips the header line and the first block, so this checks only what the
    // second press appended. In Deg one pa line takes the place of the pd and rd pair.
    QCOMPARE(rig.wizard.program().mid(1 + once.size()),
             QStringList({QStringLiteral("#CC1A 3ds_pa 0s;"), QStringLiteral("#CC1A 3ds_te 0s;"),
                          QStringLiteral("#CC1A 3ds_te 0s;"), QStringLiteral("#CC1A 3ds_pv 0s;"),
                          QStringLiteral("INT 60M;"), QStringLiteral("END")}));
    QVERIFY(rig.hooks.messages.isEmpty());
}

void ProgramGenerationTest::refusals()
{
    ProgRig rig;
    // The memo as constructed is captured, so the end can prove that neither refused press
    // appended anything.
    const QStringList before = rig.wizard.program();
    rig.page.panel.clearGroups();
    rig.page.panel.addGroup(QStringLiteral("Group1[Not Used]"), false);
    // The only group left is unused, so the press is refused with "No Group".
    QVERIFY(!btn3DSProgClick(rig.session, rig.page, rig.wizard));
    rig.page.panel.addGroup(QStringLiteral("Group2[H] Mode 2"), true);
    // A used group now exists but both sensor rows are cleared, so the second refusal comes from
    // the sensor table with "No Sensor".
    rig.page.table.clearRow(1, true);
    rig.page.table.clearRow(2, true);
    QVERIFY(!btn3DSProgClick(rig.session, rig.page, rig.wizard));
    QCOMPARE(rig.hooks.messages, QStringList({QStringLiteral("No Group"), QStringLiteral("No Sensor")}));
    QCOMPARE(rig.wizard.program(), before);
}

QTEST_GUILESS_MAIN(ProgramGenerationTest)
#include "tst_programgeneration.moc"
