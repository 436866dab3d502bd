// Runs under a "." and a "," locale.
#include "app/errorlog.h"
#include "converter/converterrig.h"
#include "converter/grouppanel.h"
#include "converter/groupsetup.h"

#include <QTest>

using namespace kvl;
using namespace kvl::test;
using P = GroupPanelModel;

namespace {

// Builds a QStringList from C strings, decoding each one as UTF-8.
QStringList sl(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

// A converter already in write mode (the session holds it) that answers every listed
// request with "[reg] value" as it was written.
void answerWrites(ConverterRig &rig, const QStringList &requests)
{
    for (const QString &r : requests) {
        // Dropping the "#3ds_write1" prefix leaves sensor, register and value. "#3ds_write10A 2 2"
        // gives "[2] 2", and "#3ds_write100 254", which has no value, gives "[254] " because
        // parts.value(2) is empty. The prefix fixes the logger digit to 1, the default rig's
        // digit.
        const QStringList parts = r.mid(QStringLiteral("#3ds_write1").size()).split(u' ');
        rig.reply(r, QStringLiteral("[%1] %2").arg(parts[1], parts.value(2)));
    }
}

void setBoxes(P &panel, const QList<P::Box> &ticked)
{
    // Every box is set, unticking those not listed, so the panel's own initial ticks never carry
    // over.
    for (int b = 0; b < P::BoxCount; ++b)
        panel.setTicked(P::Box(b), ticked.contains(P::Box(b)));
}

} // namespace

class GroupSetupTest : public QObject {
    Q_OBJECT
private slots:
    void plan_data();
    void plan();
    void planRefusesBadInput_data();
    void planRefusesBadInput();
    void offsetText_data();
    void offsetText();
    void tunnelType_data();
    void tunnelType();
    void applyDefaultSteps();
    void applyOffsetAndTunnel();
    void applyEndings_data();
    void applyEndings();
    void consistencyRules();
};

void GroupSetupTest::plan_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QList<int>>("boxes");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<int>("n3DSType");
    QTest::addColumn<int>("endFix");
    QTest::addColumn<int>("n3DSLength");
    QTest::addColumn<int>("maxProgres");
    // These are the four boxes that applyDefaultSteps describes as the default ones.
    const QList<int> defaults{P::ckb3DSGroup, P::ckb3DSType, P::ckb3DSOption, P::ckb3DSLength};
    // Quantity is end minus start plus one, for example 0x0C − 0x0A + 1 = 3. V-S and V-D give type
    // 2, H gives 1, Tunnel gives 3 and IPI-D gives 2. Option Normal gives endFix 1, End Fix gives
    // 2 and any other text gives 0.
    QTest::newRow("vertical range") << "0A (10)" << "0C (12)" << "3DS-V-S" << "Normal" << "500" << defaults << 3 << 2 << 1 << 500 << 5;
    QTest::newRow("horizontal") << "01 (1)" << "01 (1)" << "3DS-H" << "End Fix" << "1000" << defaults << 1 << 1 << 2 << 1000 << 5;
    QTest::newRow("tunnel, offset") << "01 (1)" << "08 (8)" << "3DS-Tunnel" << "Normal" << "1000"
                                    << QList<int>{P::ckbOffset} << 8 << 3 << 1 << 1000 << 6;
    // A length that is not a number falls back to 1000.
    QTest::newRow("IPI, all boxes") << "10 (16)" << "1F (31)" << "IPI-D" << "x" << "abc"
                                    << QList<int>{0, 1, 2, 3, 4, 5} << 16 << 2 << 0 << 1000 << 7;
    // "749.6" is rounded to 750, not truncated.
    QTest::newRow("length rounded") << "02 (2)" << "01 (1)" << "3DS-V-D" << "Normal" << "749.6"
                                    << QList<int>{P::ckb3DSLength} << 0 << 2 << 1 << 750 << 4;
    // An end below the start gives a negative quantity (2 − 5 + 1 = −2) and no sensor ids; with no
    // box ticked, maxProgres is 0.
    QTest::newRow("end below start") << "05 (5)" << "02 (2)" << "3DS-H" << "Normal" << "500"
                                     << QList<int>{} << -2 << 1 << 1 << 500 << 0;
}

void GroupSetupTest::plan()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, type);
    QFETCH(QString, option);
    QFETCH(QString, length);
    QFETCH(QList<int>, boxes);
    P panel;
    panel.setText(P::cbb3DSStartID, start);
    panel.setText(P::cbb3DSEndID, end);
    panel.setText(P::cbb3DSType, type);
    panel.setText(P::cbb3DSOption, option);
    panel.setText(P::cbb3DSLength, length);
    for (int b = 0; b < P::BoxCount; ++b)
        panel.setTicked(P::Box(b), boxes.contains(b));
    const GroupSetupPlan plan = groupSetupPlan(panel);
    QTEST(plan.sensorQuantity, "quantity");
    // sensorIds holds one id per sensor, and none when the quantity is zero or negative.
    QCOMPARE(plan.sensorIds.size(), qMax(0, plan.sensorQuantity));
    if (!plan.sensorIds.isEmpty())
        QCOMPARE(plan.sensorIds.first(), start.left(2).toInt(nullptr, 16));
    QTEST(plan.type, "n3DSType");
    QTEST(plan.endFix, "endFix");
    QTEST(plan.length, "n3DSLength");
    QTEST(plan.maxProgres, "maxProgres");
}

void GroupSetupTest::planRefusesBadInput_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("groupBox");
    // Each row must make groupSetupPlan throw: a start without its bracketed decimal, or a group
    // number outside 1 to 16 while the group box is ticked. Group 17 would address register 223 +
    // 17 = 240, past group 16's 239.
    QTest::newRow("start never chosen") << "Hex(Dec)" << "1" << true;
    QTest::newRow("start typed without its decimal") << "1A" << "1" << true;
    QTest::newRow("group not a number") << "01 (1)" << "x" << true;
    QTest::newRow("group 17 would write register 240") << "01 (1)" << "17" << true;
    QTest::newRow("group 0") << "01 (1)" << "0" << true;
}

void GroupSetupTest::planRefusesBadInput()
{
    QFETCH(QString, start);
    QFETCH(QString, group);
    QFETCH(bool, groupBox);
    P panel;
    panel.setText(P::cbb3DSStartID, start);
    panel.setText(P::cbb3DSEndID, QStringLiteral("02 (2)"));
    panel.setText(P::cbbGroupNo, group);
    panel.setTicked(P::ckb3DSGroup, groupBox);
    QVERIFY_THROWS_EXCEPTION(PlatformError, groupSetupPlan(panel));

    // The button ends before anything is sent, and still says it is done.
    ConverterRig rig;
    // With write mode already held, the write-mode requests are skipped, so a refused plan leaves
    // nothing sent at all.
    rig.session._3DSWriteMode = true;
    guarded(rig.session, [&] { btn3DSGroupApplyClick(rig.session, panel); });
    QVERIFY(rig.sent().isEmpty());
    // Even on error, the button ends with its done message, clears busy, and leaves the error in
    // panel row 4.
    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral("Group setting is done.")});
    QVERIFY(!rig.hooks.panels.value(4).isEmpty());
    QVERIFY(!rig.hooks.busy);
}

void GroupSetupTest::offsetText_data()
{
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("text");
    // Offsets are rounded to three decimals and trailing zeros are dropped, so "1.23456" gives
    // "1.235" and "12.000" gives "12".
    QTest::newRow("half") << "0.5" << "0.5";
    QTest::newRow("rounded to three") << "1.23456" << "1.235";
    QTest::newRow("whole") << "12.000" << "12";
    QTest::newRow("negative") << "-0.25" << "-0.25";
    // -0.0001 rounds to zero and is written "0", without a sign.
    QTest::newRow("tiny negative") << "-0.0001" << "0";
    // Any text that does not parse, including a refusal or empty text, becomes "0".
    QTest::newRow("refusal") << "Comerr" << "0";
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("large, no grouping") << "12345.6789" << "12345.679";
    // The converter writes plain numbers whatever the PC's settings: "." is never a
    // thousands separator, and what goes back out is written with "." again.
    QTest::newRow("three decimals stay a fraction") << "1.234" << "1.234";
    QTest::newRow("negative half") << "-0.5" << "-0.5";
    // Exponent notation is accepted and written out in plain form.
    QTest::newRow("exponent") << "1e-3" << "0.001";
    // Under either locale a comma is never a decimal or grouping separator, so these readings fail
    // to parse and give "0".
    QTest::newRow("comma is no decimal point") << "1,5" << "0";
    QTest::newRow("grouping is no number") << "1,234.5" << "0";
}

void GroupSetupTest::offsetText()
{
    QFETCH(QString, reading);
    QFETCH(QString, text);
    QCOMPARE(kvl::offsetText(reading), text);
}

void GroupSetupTest::tunnelType_data()
{
    QTest::addColumn<QString>("angle");
    QTest::addColumn<int>("type");
    // The type follows the angle: 60 and 120 stay 3, while 60.01 through 100 and -100 give 4. 45,
    // 150 and unparsable text give 3.
    QTest::newRow("45") << "45" << 3;
    QTest::newRow("60 is horizontal") << "60" << 3;
    QTest::newRow("60.01") << "60.01" << 4;
    QTest::newRow("90") << "90.00" << 4;
    QTest::newRow("-100") << "-100" << 4;
    QTest::newRow("120 is horizontal") << "120" << 3;
    QTest::newRow("150") << "150" << 3;
    QTest::newRow("no number") << "err" << 3;
    QTest::newRow("100.000 is vertical") << "100.000" << 4;
    QTest::newRow("-100.000 is vertical") << "-100.000" << 4;
}

void GroupSetupTest::tunnelType()
{
    QFETCH(QString, angle);
    QFETCH(int, type);
    QCOMPARE(tunnelTypeForAngle(angle), type);
}

// 0A..0C, group 2, "3DS-V-S", "Normal", "500", the default boxes.
void GroupSetupTest::applyDefaultSteps()
{
    // With no LogID, the rig uses digit 1, and because write mode is not held, the run opens with
    // the two write-mode requests.
    ConverterRig rig;
    // After the write-mode pair, register 225 (223 + 2 for group 2) is written first, then
    // register 2 for each sensor 0A to 0C. Next comes register 209 (207 + 2), then register 1 for
    // each sensor, and finally register 3 = 500 for each sensor.
    const QStringList expected =
        sl({"#3ds_write100 254", "#3ds_write100 255 241705318", "#3ds_write100 225 2", "#3ds_write10A 2 2",
            "#3ds_write10B 2 2", "#3ds_write10C 2 2", "#3ds_write100 209 1", "#3ds_write10A 1 2", "#3ds_write10B 1 2",
            "#3ds_write10C 1 2", "#3ds_write10A 3 500", "#3ds_write10B 3 500", "#3ds_write10C 3 500"});
    rig.reply(expected[0], QStringLiteral("[254] ok"));
    rig.reply(expected[1], QStringLiteral("[255] 241705318"));
    // expected.mid(2) skips the write-mode pair, which is answered just above with its own
    // replies.
    answerWrites(rig, expected.mid(2));
    P panel;
    panel.setText(P::cbb3DSStartID, QStringLiteral("0A (10)"));
    panel.setText(P::cbb3DSEndID, QStringLiteral("0C (12)"));
    panel.setText(P::cbbGroupNo, QStringLiteral("2"));
    panel.setText(P::cbb3DSType, QStringLiteral("3DS-V-S"));
    panel.setText(P::cbb3DSLength, QStringLiteral("500"));

    QVERIFY(btn3DSGroupApplyClick(rig.session, panel));
    QCOMPARE(rig.converterRequests(), expected);
    // Five steps of 20, matching maxProgres 5 for the default boxes in plan_data.
    QCOMPARE(rig.progress(), (QList<int>{0, 20, 40, 60, 80, 100}));
    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral("Group setting is done.")});
    // The write flag stays set after a successful apply.
    QVERIFY(rig.session._3DSWriteMode);
}

// Offsets copied from registers 16/17, then the tunnel types from the angles 45, 90,
// -100 and 150; a refused read of register 17 writes 0.
void GroupSetupTest::applyOffsetAndTunnel()
{
    // LogID 12 gives digit C, and because the flag is already set, no write-mode requests come
    // before the offsets.
    ConverterRig rig(QStringLiteral("12"));
    rig.session._3DSWriteMode = true;
    const QStringList ids = sl({"01", "02", "03", "04"});
    const QStringList angles = sl({"45", "90.00", "-100", "150"});
    const QStringList r16 = sl({"0.5", "2", "-1.5", "0"});
    const QStringList r17 = sl({"1.23456", "Comerr", "3", "0.1"});
    QStringList expected;
    for (int i = 0; i < 4; ++i) {
        const QString s = ids[i];
        // For each sensor, register 16 is read and written to register 4, then register 17 is read
        // and written to register 5, both passed through offsetText.
        rig.reply(QStringLiteral("#3ds_readC%1 16").arg(s), QStringLiteral("[16] ") + r16[i]);
        rig.reply(QStringLiteral("#3ds_readC%1 17").arg(s), QStringLiteral("[17] ") + r17[i]);
        const QString w4 = QStringLiteral("#3ds_writeC%1 4 %2").arg(s, kvl::offsetText(r16[i]));
        const QString w5 = QStringLiteral("#3ds_writeC%1 5 %2").arg(s, kvl::offsetText(r17[i]));
        rig.reply(w4, QStringLiteral("[4] ok"));
        rig.reply(w5, QStringLiteral("[5] ok"));
        expected << QStringLiteral("#3ds_readC%1 16").arg(s) << w4 << QStringLiteral("#3ds_readC%1 17").arg(s) << w5;
    }
    const QStringList types = sl({"3", "4", "4", "3"});
    QStringList tunnel;
    for (int i = 0; i < 4; ++i) {
        // Each angle comes from a "#CC<id> 3DS_PA 0S;" query, and register 2 receives
        // tunnelTypeForAngle of it: 45 gives 3, 90.00 gives 4, -100 gives 4 and 150 gives 3.
        rig.reply(QStringLiteral("#CC%1 3DS_PA 0S;").arg(ids[i]), QStringLiteral("[3ds_pa] ") + angles[i]);
        const QString w = QStringLiteral("#3ds_writeC%1 2 %2").arg(ids[i], types[i]);
        rig.reply(w, QStringLiteral("[2] ") + types[i]);
        tunnel << w;
    }
    P panel;
    panel.setText(P::cbb3DSStartID, QStringLiteral("01 (1)"));
    panel.setText(P::cbb3DSEndID, QStringLiteral("04 (4)"));
    panel.setText(P::cbb3DSType, QStringLiteral("3DS-Tunnel"));
    setBoxes(panel, {P::ckbOffset, P::ckbTunnelAutoH});

    QVERIFY(btn3DSGroupApplyClick(rig.session, panel));
    // All offset steps for every sensor come before any tunnel step.
    QCOMPARE(rig.converterRequests(), expected + tunnel);
    QCOMPARE(expected[1], QStringLiteral("#3ds_writeC01 4 0.5"));
    QCOMPARE(expected[3], QStringLiteral("#3ds_writeC01 5 1.235"));
    // Sensor 02's register 17 answered Comerr, which offsetText turns into 0.
    QCOMPARE(expected[7], QStringLiteral("#3ds_writeC02 5 0"));
    // One angle query per sensor. The progress check below uses seven steps: 100/7 shows as 14 and
    // 600/7 ≈ 85.7 shows as 86, so the values are rounded.
    QCOMPARE(rig.sent().filter(QStringLiteral("3DS_PA")).size(), 4);
    // Step 1 skipped still sets 1/7; then 6/7 and 7/7.
    QCOMPARE(rig.progress(), (QList<int>{0, 14, 86, 100}));
}

void GroupSetupTest::applyEndings_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("writeMode");     // the converter takes the code
    QTest::addColumn<QString>("silent");     // a request left unanswered
    QTest::addColumn<QString>("refused");    // a request answered with its refusal
    QTest::addColumn<QList<int>>("boxes");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("requests");
    const QList<int> defaults{P::ckb3DSGroup, P::ckb3DSType, P::ckb3DSOption, P::ckb3DSLength};
    const QString done = QStringLiteral("Group setting is done.");
    // End "00 (0)" is a row marker that applyEndings turns into start 02 and end 01, a quantity of
    // zero; nothing is sent then, not even the write-mode requests.
    QTest::newRow("no sensor") << "00 (0)" << true << "" << "" << defaults
                               << QStringList{QStringLiteral("Quantity of Sensors is 0."), done} << 0;
    // A refused code ends the run after the two write-mode requests.
    QTest::newRow("write mode refused") << "02 (2)" << false << "" << "" << defaults
                                        << QStringList{QStringLiteral(" Fail - Group Setup"), done} << 2;
    // A refused type write is reported and the next sensor follows.
    QTest::newRow("type refused") << "02 (2)" << true << "" << "#3ds_write101 2 1" << QList<int>{P::ckb3DSType}
                                  << QStringList{QStringLiteral("Write mode error"), done} << 4;
    QTest::newRow("length unanswered") << "02 (2)" << true << "#3ds_write101 3 1000" << ""
                                       << QList<int>{P::ckb3DSLength}
                                       << QStringList{QStringLiteral("Fail - 3DS  mode setting"), done} << 4;
    QTest::newRow("offset write refused") << "02 (2)" << true << "" << "#3ds_write101 4 0" << QList<int>{P::ckbOffset}
                                          << QStringList{QStringLiteral("Write mode error"), done} << 4;
    QTest::newRow("offset read unanswered") << "02 (2)" << true << "#3ds_read101 16" << "" << QList<int>{P::ckbOffset}
                                            << QStringList{QStringLiteral("Fail - 3DS Offset setting"), done} << 4;
    // With no box ticked, only the write-mode pair is sent and progress never moves past 0.
    QTest::newRow("no box ticked") << "02 (2)" << true << "" << "" << QList<int>{} << QStringList{done} << 2;
}

void GroupSetupTest::applyEndings()
{
    QFETCH(QString, end);
    QFETCH(bool, writeMode);
    QFETCH(QString, silent);
    QFETCH(QString, refused);
    QFETCH(QList<int>, boxes);
    QFETCH(QStringList, messages);
    QFETCH(int, requests);
    ConverterRig rig;
    // Every request a row can reach is scripted to succeed, and the row then replaces one of them
    // with silence or a refusal.
    rig.reply(QStringLiteral("#3ds_write100 254"), QStringLiteral("[254] ok"));
    rig.reply(QStringLiteral("#3ds_write100 255 241705318"),
              writeMode ? QStringLiteral("[255] 241705318") : QStringLiteral("[255] Comerr"));
    answerWrites(rig, sl({"#3ds_write101 2 1", "#3ds_write102 2 1", "#3ds_write101 3 1000", "#3ds_write102 3 1000",
                          "#3ds_write101 4 0", "#3ds_write101 5 0"}));
    rig.reply(QStringLiteral("#3ds_read101 16"), QStringLiteral("[16] 0"));
    rig.reply(QStringLiteral("#3ds_read101 17"), QStringLiteral("[17] 0"));
    // Silence and the refusal are set after the normal replies so that they take the place of
    // those replies.
    if (!silent.isEmpty())
        rig.silence(silent);
    if (!refused.isEmpty())
        rig.reply(refused, QStringLiteral("[%1] Comerr").arg(refused.section(u' ', 1, 1)));
    P panel;
    panel.setText(P::cbb3DSStartID, QStringLiteral("01 (1)"));
    panel.setText(P::cbb3DSEndID, end == u"00 (0)" ? QStringLiteral("01 (1)") : end);
    if (end == u"00 (0)")
        panel.setText(P::cbb3DSStartID, QStringLiteral("02 (2)"));
    QList<P::Box> ticked;
    for (int b : boxes)
        ticked << P::Box(b);
    setBoxes(panel, ticked);

    // The button may return true only in the row whose single message is the done message; every
    // other row must return false.
    QVERIFY(!btn3DSGroupApplyClick(rig.session, panel) || messages.size() == 1);
    QCOMPARE(rig.hooks.messages, messages);
    QCOMPARE(rig.converterRequests().size(), requests);
    if (boxes.isEmpty())
        QCOMPARE(rig.progress(), QList<int>{0});
}

void GroupSetupTest::consistencyRules()
{
    ConverterRig rig;
    P panel;
    // Ticking the tunnel box with a horizontal arrangement is refused once.
    panel.userSetTicked(rig.session, P::ckbTunnelAutoH, true);
    QVERIFY(!panel.ticked(P::ckbTunnelAutoH));
    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral("Check \"Type\"")});
    // With a tunnel arrangement it stays; another arrangement unticks it silently.
    panel.userSetText(rig.session, P::cbb3DSType, QStringLiteral("3DS-Tunnel"));
    panel.userSetTicked(rig.session, P::ckbTunnelAutoH, true);
    QVERIFY(panel.ticked(P::ckbTunnelAutoH));
    panel.userSetText(rig.session, P::cbb3DSType, QStringLiteral("IPI-S"));
    QVERIFY(!panel.ticked(P::ckbTunnelAutoH));
    // Unticking because of a type change adds no message, so the count stays at one.
    QCOMPARE(rig.hooks.messages.size(), 1);
    // "Other" asks for the length.
    panel.userSetText(rig.session, P::cbb3DSLength, QStringLiteral("Other"));
    // Choosing Other sets the length text to 0 and asks for the length through a message.
    QCOMPARE(panel.text(P::cbb3DSLength), QStringLiteral("0"));
    QCOMPARE(rig.hooks.messages.last(), QStringLiteral("Input segment Length(mm)"));
    // The identifier items.
    const QStringList ids = P::items(P::cbb3DSStartID);
    // The items run from 01 to FF, 255 in all, each hex value followed by its decimal in brackets;
    // index 25 is 0x1A = 26.
    QCOMPARE(ids.size(), 255);
    QCOMPARE(ids.first(), QStringLiteral("01 (1)"));
    QCOMPARE(ids[25], QStringLiteral("1A (26)"));
    QCOMPARE(ids.last(), QStringLiteral("FF (255)"));
}

QTEST_GUILESS_MAIN(GroupSetupTest)
#include "tst_groupsetup.moc"
