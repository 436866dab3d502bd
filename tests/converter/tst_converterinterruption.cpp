// Every multi-step converter operation ended half way, by the user's Stop during a wait or
// by the line going between two requests: nothing more is sent, the operation ends
// through its own failure path (with its closing steps) and says why, and it reports
// failure. Also: "Apply" works with the group panel as it was when pressed.

#include "converter/checkset.h"
#include "converter/converterparams.h"
#include "converter/converterrig.h"
#include "converter/convinfo.h"
#include "converter/grouppanel.h"
#include "converter/groupsetup.h"
#include "converter/sensorscan.h"
#include "converter/sensortable.h"

#include <QTest>

using namespace kvl;
using namespace kvl::test;
using T = SensorTableModel;
using G = GroupPanelModel;

namespace {

enum class Kind { Scan, CheckSet, GroupApply, Clear, Power, Parameter, Save, ConvInfo };

// Every request the operations below send before or at their interruption, answered.
void answerConverter(ConverterRig &rig)
{
    const auto reply = [&](const char *command, const char *line) {
        rig.reply(QString::fromLatin1(command), QString::fromLatin1(line));
    };
    rig.port.script("#scan01", {{"01,02,\rEND\r", 50}});
    for (const char *id : {"01", "02"}) {
        for (int k = 1; k <= 7; ++k)
            rig.reply(QStringLiteral("#3ds_read1%1 %2").arg(QLatin1String(id)).arg(k),
                      QStringLiteral("[%1] %2").arg(k).arg(k == 2 ? QStringLiteral("01") : QStringLiteral("1")));
    }
    reply("#3ds_write101 1 1", "[1] 1");      // Check Set, register 1
    reply("#3ds_write101 2 1", "[2] 1");      // Check Set and Apply, register 2
    reply("#3ds_write100 224 1", "[224] 1");  // Apply, the group's arrangement
    reply("#3ds_write101 1 0", "[1] 0");      // clear
    reply("#3ds_write101 2 0", "[2] 0");
    reply("#Power01 on", "Power On");
    reply("#3ds_write100 243 500", "[243] 500");
    reply("#3ds_saveall01", "3ds saveall done");
    reply("#3ds_read100 242", "[242] 1152");
    reply("#3ds_read100 243", "[243] 500");
}

struct Operation {
    SensorTableModel table;
    GroupPanelModel group;
    ConverterPanelModel panel;

    explicit Operation(ConverterRig &rig)
    {
        for (int r = 1; r <= 3; ++r) {
            table.setCell(r, T::ColNo, QString::number(r));
            table.addCheckBox(r, T::ColCheck, r == 1);
            table.setCell(r, T::ColIdHex, QStringLiteral("0x0%1").arg(r));
            table.setCell(r, T::ColGroup, QStringLiteral("1"));
            table.setCell(r, T::ColType, QStringLiteral("H"));
            table.setCell(r, T::ColLength, QStringLiteral("1000"));
        }
        group.setText(G::cbb3DSStartID, QStringLiteral("01 (1)"));
        group.setText(G::cbb3DSEndID, QStringLiteral("02 (2)"));
        panel.setText(ConverterPanelModel::edtAutoInterval, QStringLiteral("500"));
        rig.hooks.answers << true; // Check Set asks first
    }

    bool run(ConverterRig &rig, Kind kind)
    {
        Session &s = rig.session;
        switch (kind) {
        case Kind::Scan:
            return btn3DSSensorScanClick(s, table, group);
        case Kind::CheckSet:
            return btn3DSCheckSetClick(s, table, group);
        case Kind::GroupApply:
            return btn3DSGroupApplyClick(s, group);
        case Kind::Clear:
            return btn3DSCheckClearClick(s, table);
        case Kind::Power:
            return btnQBNCANPowerClick(s, true);
        case Kind::Parameter:
            return sendConverterParameter(s, panel, ConverterPanelModel::edtAutoInterval);
        case Kind::Save:
            return btn3DSSensorSaveClick(s);
        case Kind::ConvInfo:
            return btnConverterInfoClick(s, panel);
        }
        return false;
    }
};

} // namespace

class ConverterInterruptionTest : public QObject {
    Q_OBJECT
private slots:
    void interrupted_data();
    void interrupted();
    void applyTakesThePanelOnce();
};

void ConverterInterruptionTest::interrupted_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("stop");         // Stop during the wait for `at`; else the line goes once it is answered
    QTest::addColumn<QString>("at");        // the last line that may go out
    QTest::addColumn<QStringList>("messages");
    const auto rows = [](const char *name, Kind kind, const char *at, const QString &stopped, const QString &gone,
                         const QString &closing = QString()) {
        const auto with = [&](const QString &failure) {
            return closing.isEmpty() ? QStringList{failure} : QStringList{failure, closing};
        };
        QTest::newRow(qPrintable(QStringLiteral("%1, Stop").arg(QLatin1String(name))))
            << int(kind) << true << QString::fromLatin1(at) << with(stopped + QStringLiteral(" (Stopped)"));
        if (gone.isEmpty())
            return; // no request follows this one
        QTest::newRow(qPrintable(QStringLiteral("%1, line gone").arg(QLatin1String(name))))
            << int(kind) << false << QString::fromLatin1(at) << with(gone + QStringLiteral(" (Com port COM1 is closed)"));
    };
    rows("scan", Kind::Scan, "#3ds_read101 2", QStringLiteral("Fail - Sensor Scan. Sensor 0x01 register 2"),
         QStringLiteral("Fail - Sensor Scan. Sensor 0x01 register 3"), QStringLiteral(" Sensor Scan is done."));
    rows("scan listing", Kind::Scan, "#scan01", QStringLiteral("Fail - Sensor Scan."), QString(),
         QStringLiteral(" Sensor Scan is done."));
    rows("Check Set", Kind::CheckSet, "#3ds_write101 2 1", QStringLiteral("Fail - 3DS  mode setting"),
         QStringLiteral("Fail - 3DS  mode setting"), QStringLiteral("Check Set is done"));
    rows("group Apply", Kind::GroupApply, "#3ds_write101 2 1", QStringLiteral("Fail - 3DS  mode setting"),
         QStringLiteral("Fail - 3DS  mode setting"), QStringLiteral("Group setting is done."));
    rows("clear", Kind::Clear, "#3ds_write101 2 0", QStringLiteral("Fail - Clear"), QStringLiteral("Fail - Clear"));
    rows("power", Kind::Power, "#Power01 on", QStringLiteral("Power on - Failed"),
         QStringLiteral("QBN-CAN Parameter save failed"));
    rows("parameter send", Kind::Parameter, "#3ds_write100 243 500", QStringLiteral("Send 243 failed"), QString());
    QTest::newRow("Save, Stop") << int(Kind::Save) << true << "#3ds_saveall01"
                                << QStringList{QStringLiteral("Fail - Save Step #3ds_saveall01 (Stopped)")};
    QTest::newRow("Save, line gone")
        << int(Kind::Save) << false << "#3ds_saveall01"
        << QStringList{QStringLiteral("Save all OK."),
                       QStringLiteral("Fail - Save Step #configsave01 (Com port COM1 is closed)")};
    rows("Conv-Info", Kind::ConvInfo, "#3ds_read100 243", QStringLiteral("3DS-Converter [read] Failed."),
         QStringLiteral("3DS-Converter [read] Failed."));
}

void ConverterInterruptionTest::interrupted()
{
    QFETCH(int, kind);
    QFETCH(bool, stop);
    QFETCH(QString, at);
    QFETCH(QStringList, messages);
    ConverterRig rig;
    rig.session._3DSWriteMode = true; // held since an earlier "Edit"
    answerConverter(rig);
    if (stop) {
        rig.silence(at);
        rig.clock.onDelay([&](int) {
            if (!rig.session.delay_stop_flg && !rig.sent().isEmpty() && rig.sent().last() == at)
                rig.session.Stop_flg();
        });
    } else {
        // Called after the port has delivered what was due: the answer is in, then the line goes.
        rig.clock.onAdvance([&](qint64) {
            if (rig.port.isOpen() && !rig.sent().isEmpty() && rig.sent().last() == at && !rig.session.Buff.isEmpty())
                rig.port.close();
        });
    }
    Operation operation(rig);

    QVERIFY(!operation.run(rig, Kind(kind)));
    QCOMPARE(rig.sent().last(), at);
    QCOMPARE(rig.port.writeCount(at.toLatin1()), 1);
    QCOMPARE(rig.hooks.messages, messages);
    QVERIFY(!rig.hooks.busy);
    if (Kind(kind) == Kind::Scan) {
        // The closing steps ran: the rows after the listed sensors are emptied.
        QVERIFY(operation.table.cell(3, T::ColNo).isEmpty());
        QVERIFY(!operation.table.hasCheckBox(3, T::ColCheck));
    }
    if (Kind(kind) == Kind::Save)
        QVERIFY(rig.session._3DSWriteMode); // not saved, still in write mode
}

// The panel is read once, when "Apply" is pressed: what the user changes on it while the
// setup waits for the converter changes nothing of the running setup.
void ConverterInterruptionTest::applyTakesThePanelOnce()
{
    QStringList untouched;
    for (const bool edit : {false, true}) {
        ConverterRig rig;
        rig.session._3DSWriteMode = true;
        GroupPanelModel panel;
        panel.setText(G::cbb3DSStartID, QStringLiteral("01 (1)"));
        panel.setText(G::cbb3DSEndID, QStringLiteral("02 (2)"));
        panel.setText(G::cbbGroupNo, QStringLiteral("3"));
        for (const char *line : {"#3ds_write100 226 1", "#3ds_write100 210 1"})
            rig.reply(QString::fromLatin1(line), QStringLiteral("[%1] 1").arg(QString::fromLatin1(line).mid(14, 3)));
        for (const char *id : {"01", "02"})
            for (const auto &[reg, value] : {std::pair{1, "3"}, std::pair{2, "1"}, std::pair{3, "1000"}})
                rig.reply(QStringLiteral("#3ds_write1%1 %2 %3").arg(QLatin1String(id)).arg(reg).arg(QLatin1String(value)),
                          QStringLiteral("[%1] %2").arg(reg).arg(QLatin1String(value)));
        if (edit) {
            rig.clock.onDelay([&](int) {
                panel.setText(G::cbbGroupNo, QStringLiteral("7"));
                panel.setTicked(G::ckb3DSLength, false);
                panel.setTicked(G::ckbOffset, true);
            });
        }
        QVERIFY(btn3DSGroupApplyClick(rig.session, panel));
        if (!edit)
            untouched = rig.converterRequests();
        else
            QCOMPARE(rig.converterRequests(), untouched);
    }
    QCOMPARE(untouched.size(), 2 + 3 * 2);
    QVERIFY(untouched.contains(QStringLiteral("#3ds_write102 1 3")));
}

QTEST_GUILESS_MAIN(ConverterInterruptionTest)
#include "tst_converterinterruption.moc"
