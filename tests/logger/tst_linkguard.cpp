// Every logger button that needs the link, pressed while no logger is connected: it says
// " Datalogger is Unconnected" once, asks nothing and sends nothing, although the port is
// open, a device is selected and there is a program to send.

#include "converter/converterpanel.h"
#include "converter/converterparams.h"
#include "converter/convinfo.h"
#include "logger/datadelete.h"
#include "logger/downloadactions.h"
#include "logger/programactions.h"
#include "support/testrig.h"

#include <QTest>

#include <functional>

using namespace kvl;
using namespace kvl::test;

// A button press; false when the button reports that it did nothing.
using Press = std::function<bool(Session &)>;
Q_DECLARE_METATYPE(Press)

class LinkGuardTest : public QObject {
    Q_OBJECT
private slots:
    void buttonNeedsALink_data();
    void buttonNeedsALink();
};

void LinkGuardTest::buttonNeedsALink_data()
{
    QTest::addColumn<Press>("press");
    QTest::newRow("Prog Down") << Press([](Session &s) { return progDownButton(s); });
    QTest::newRow("Prog Send") << Press([](Session &s) { return progSendButton(s); });
    QTest::newRow("Prog Run") << Press([](Session &s) { return progRunButton(s); });
    QTest::newRow("All Down") << Press([](Session &s) { return allDownButton(s); });
    QTest::newRow("Last Down") << Press([](Session &s) { return lastDownButton(s); });
    QTest::newRow("Delete all data") << Press([](Session &s) {
        DeleteDataAll2(s, nullptr); // reports nothing back
        return false;
    });
    QTest::newRow("Conv-Info") << Press([](Session &s) {
        ConverterPanelModel panel;
        return btnConverterInfoClick(s, panel);
    });
    QTest::newRow("converter power on") << Press([](Session &s) { return btnQBNCANPowerClick(s, true); });
    QTest::newRow("converter sensor save") << Press([](Session &s) { return btn3DSSensorSaveClick(s); });
}

void LinkGuardTest::buttonNeedsALink()
{
    QFETCH(Press, press);
    TestRig rig;
    rig.registry[0].DeviceSet.DeviceName = QStringLiteral("Dam A");
    rig.registry[0].DeviceSet.LogID = QStringLiteral("01");
    rig.session.Selected_index = 0;
    rig.session.Connect_flg = false;
    rig.port.open();
    rig.session.Views.setLines(RxView::Program, {QStringLiteral("#R011 D MV 3S;"), QStringLiteral("END")});
    rig.hooks.answers << true << true;

    QVERIFY(!press(rig.session));

    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral(" Datalogger is Unconnected")});
    QVERIFY(rig.hooks.questions.isEmpty());
    QVERIFY(rig.port.sentLines().isEmpty());
    QVERIFY(!rig.session.operationRunning());
}

QTEST_GUILESS_MAIN(LinkGuardTest)
#include "tst_linkguard.moc"
