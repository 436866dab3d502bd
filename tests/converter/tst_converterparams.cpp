/*
 * Exercises the converter panel's parameter operations on a ConverterRig: entering write mode,
 * one-field parameter writes, the auto-measure switch, the QBN-CAN power switch and the save
 * sequence. Each case scripts the converter's reply, or silence, per command line and calls one
 * panel function with the rig's session. It then checks the returned success against the messages
 * shown, the exact lines sent, the progress and status panels, and the session's write mode
 * afterwards.
 */
#include "converter/converterparams.h"
#include "converter/converterrig.h"

#include <QTest>

using namespace kvl;
using namespace kvl::test;
using F = ConverterPanelModel::Field;

class ConverterParamsTest : public QObject {
    Q_OBJECT
private slots:
    void editEnablesSend_data();
    void editEnablesSend();
    void parameterSend_data();
    void parameterSend();
    void parameterSendOnClosedPort();
    void autoRead_data();
    void autoRead();
    void powerOnRecoversOnShortResend();
    void powerOffUnanswered();
    void save_data();
    void save();
};

// With write mode already held nothing is sent. Otherwise two requests go out, the 254 write and
// then the code write, and only a reply echoing the code enables sending.
void ConverterParamsTest::editEnablesSend_data()
{
    QTest::addColumn<bool>("held");       // the session already holds write mode
    QTest::addColumn<QString>("enable");  // the converter's answer to the code
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("requests");
    QTest::newRow("already held") << true << "" << true << 0;
    QTest::newRow("code echoed") << false << "[255] 241705318" << true << 2;
    QTest::newRow("code refused") << false << "[255] Comerr" << false << 2;
}

void ConverterParamsTest::editEnablesSend()
{
    QFETCH(bool, held);
    QFETCH(QString, enable);
    QFETCH(bool, enabled);
    QFETCH(int, requests);
    ConverterRig rig;
    rig.session._3DSWriteMode = held;
    rig.reply(QStringLiteral("#3ds_write100 254"), QStringLiteral("[254] ok"));
    rig.reply(QStringLiteral("#3ds_write100 255 241705318"), enable);
    ConverterPanelModel panel;
    // The returned result and the panel's send enablement follow write mode alike, and no row
    // shows a message, not even the refused one.
    QCOMPARE(btn3DSConvEditModeClick(rig.session, panel), enabled);
    QCOMPARE(panel.sendEnabled(), enabled);
    QCOMPARE(rig.converterRequests().size(), requests);
    QVERIFY(rig.hooks.messages.isEmpty());
}

// The baud field loses its last two digits, as the rows trace: 38400 sends 384, 9600 sends 96, and
// 96 sends an empty value that is still written and echoed as OK.
void ConverterParamsTest::parameterSend_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reply"); // empty: silence
    QTest::addColumn<QStringList>("messages");
    const QStringList ok{QStringLiteral("OK")};
    const QStringList refused{QStringLiteral("Write mode error")};
    QTest::newRow("baud 38400") << int(F::edt233Baudrate) << "38400" << "#3ds_write100 242 384" << "[242] 384" << ok;
    QTest::newRow("baud 96 sends nothing") << int(F::edt233Baudrate) << "96" << "#3ds_write100 242 " << "[242] " << ok;
    QTest::newRow("baud refused") << int(F::edt233Baudrate) << "9600" << "#3ds_write100 242 96" << "[242] Comerr" << refused;
    QTest::newRow("interval") << int(F::edtAutoInterval) << "500" << "#3ds_write100 243 500" << "[243] 500" << ok;
    QTest::newRow("CAN speed refused") << int(F::edtCANSpeed) << "250" << "#3ds_write100 244 250" << "[244] Comerr" << refused;
    // An unanswered write fails without any message and is not sent again.
    QTest::newRow("auto interval unanswered") << int(F::edtAutoMeasureInt) << "1000" << "#3ds_write100 246 1000" << ""
                                              << QStringList{};
}

void ConverterParamsTest::parameterSend()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, command);
    QFETCH(QString, reply);
    QFETCH(QStringList, messages);
    ConverterRig rig;
    rig.session.Connect_flg = false; // the sends do not look at the link flag
    if (reply.isEmpty())
        rig.silence(command);
    else
        rig.reply(command, reply);
    ConverterPanelModel panel;
    panel.setText(F(field), text);
    // Only a row whose messages are exactly OK counts as success; Write mode error and silence
    // both return false.
    QCOMPARE(sendConverterParameter(rig.session, panel, F(field)), messages == QStringList{QStringLiteral("OK")});
    // Exactly one line is sent: no #M01 T C line comes first and no retry follows, even without an
    // answer.
    QCOMPARE(rig.sent(), QStringList{command});
    QCOMPARE(rig.hooks.messages, messages);
}

// An earlier reply still in Buff is no answer to a write that could not be sent.
void ConverterParamsTest::parameterSendOnClosedPort()
{
    ConverterRig rig;
    rig.port.close();
    rig.session.Buff = QStringLiteral("[243] 500");
    ConverterPanelModel panel;
    panel.setText(F::edtAutoInterval, QStringLiteral("750"));
    // Nothing can be written, so the call fails quietly instead of taking the stale echo as its
    // answer.
    QVERIFY(!sendConverterParameter(rig.session, panel, F::edtAutoInterval));
    QVERIFY(rig.hooks.messages.isEmpty());
    QVERIFY(rig.sent().isEmpty());
}

void ConverterParamsTest::autoRead_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("message");
    // Only ON sends 1; OFF and an empty box both send 0. Every outcome, failures included, ends
    // with exactly one message.
    QTest::newRow("on") << "ON" << "#3ds_write100 245 1" << "[245] 1" << "OK";
    QTest::newRow("off") << "OFF" << "#3ds_write100 245 0" << "[245] 0" << "OK";
    QTest::newRow("no text") << "" << "#3ds_write100 245 0" << "[245] 0" << "OK";
    QTest::newRow("refused") << "ON" << "#3ds_write100 245 1" << "[245] Comerr" << "Write mode error";
    QTest::newRow("unanswered") << "ON" << "#3ds_write100 245 1" << "" << "3DS-Converter [read] Failed.";
}

void ConverterParamsTest::autoRead()
{
    QFETCH(QString, box);
    QFETCH(QString, command);
    QFETCH(QString, reply);
    QFETCH(QString, message);
    ConverterRig rig;
    if (reply.isEmpty())
        rig.silence(command);
    else
        rig.reply(command, reply);
    ConverterPanelModel panel;
    panel.setText(F::cbbAutoMeasure, box);
    QCOMPARE(btnCANAutoMeasureApplyClick(rig.session, panel), message == u"OK");
    QCOMPARE(rig.sent().first(), command);
    QCOMPARE(rig.sent().size(), reply.isEmpty() ? 2 : 1); // asked again after 6 polls
    QCOMPARE(rig.hooks.messages, QStringList{message});
    // Panel 2 ends with [300msec] in every row, answered or not.
    QCOMPARE(rig.hooks.panels.value(2).endsWith(u"[300msec]"), true);
}

// The first switch line is lost; the short repeat after the third poll is answered.
void ConverterParamsTest::powerOnRecoversOnShortResend()
{
    ConverterRig rig;
    // The full switch line gets no answer while the bare #Power01 repeat does, and the config save
    // answers only after 700 ms, so the save is polled several times.
    rig.silence(QStringLiteral("#Power01 on"));
    rig.reply(QStringLiteral("#Power01"), QStringLiteral("Power On"));
    rig.port.script("#configsave01", {{"Config Save\r", 700}});
    // Set to 7 so the check below shows that the successful switch resets it to 0.
    rig.session.RxTypeIndex = 7;

    QVERIFY(btnQBNCANPowerClick(rig.session, true));
    // The #M01 T C line goes first, answered by the rig's own Terminal Unconnected script.
    QCOMPARE(rig.sent(), (QStringList{QStringLiteral("#M01 T C"), QStringLiteral("#Power01 on"), QStringLiteral("#Power01"), QStringLiteral("#configsave01")}));
    // 20 at the first send, 40 on the answer, 40 + 1.5 (n - 1) after each save poll.
    QCOMPARE(rig.progress(), (QList<int>{0, 20, 40, 40, 42, 43, 100}));
    QCOMPARE(rig.hooks.panels.value(3), QStringLiteral("Power On & QBN-CAN Parameter save complete."));
    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral("Power On & QBN-CAN Parameter save complete.")});
    QCOMPARE(rig.session.RxTypeIndex, 0);
    QVERIFY(!rig.hooks.busy);
}

void ConverterParamsTest::powerOffUnanswered()
{
    ConverterRig rig;
    // With both the switch line and its short repeat silent, the switch fails, progress falls back
    // to 0 and no config save is sent.
    rig.silence(QStringLiteral("#Power01 off"));
    rig.silence(QStringLiteral("#Power01"));
    QVERIFY(!btnQBNCANPowerClick(rig.session, false));
    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral("Power off - Failed")});
    QCOMPARE(rig.progress().last(), 0);
    QCOMPARE(rig.port.writeCount("#configsave01"), 0);
}

// Only the saved row returns true. The write mode refused row fails before any save step, with a
// leading space in its message and write mode left off.
void ConverterParamsTest::save_data()
{
    QTest::addColumn<QString>("enable");
    QTest::addColumn<bool>("saveAllAnswered");
    QTest::addColumn<bool>("configSaveAnswered");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("lastSent");
    QTest::addColumn<bool>("writeModeAfter"); // the converter is still held in write mode
    const QString enabled = QStringLiteral("[255] 241705318");
    QTest::newRow("saved") << enabled << true << true
                           << QStringList{QStringLiteral("Save all OK."), QStringLiteral("OK - 3DS-Converter Read mode"),
                                          QStringLiteral("All parameters are saved.")}
                           << "#3ds_write100 254" << false;
    // A step that is not answered ends the sequence, named: nothing further goes out and
    // the converter, not saved, stays in write mode.
    QTest::newRow("saveall unanswered") << enabled << false << true
                                        << QStringList{QStringLiteral("Fail - Save Step #3ds_saveall01 (no answer)")}
                                        << "#3ds_saveall01" << true;
    QTest::newRow("configsave unanswered")
        << enabled << true << false
        << QStringList{QStringLiteral("Save all OK."), QStringLiteral("Fail - Save Step #configsave01 (no answer)")}
        << "#configsave01" << true;
    QTest::newRow("write mode refused") << "[255] Comerr" << true << true << QStringList{QStringLiteral(" Fail - Save Step")}
                                        << "#3ds_write100 255 241705318" << false;
}

void ConverterParamsTest::save()
{
    QFETCH(QString, enable);
    QFETCH(bool, saveAllAnswered);
    QFETCH(bool, configSaveAnswered);
    QFETCH(QStringList, messages);
    QFETCH(QString, lastSent);
    QFETCH(bool, writeModeAfter);
    ConverterRig rig;
    rig.reply(QStringLiteral("#3ds_write100 254"), QStringLiteral("[254] ok"));
    rig.reply(QStringLiteral("#3ds_write100 255 241705318"), enable);
    if (saveAllAnswered)
        rig.reply(QStringLiteral("#3ds_saveall01"), QStringLiteral("3ds saveall done"));
    else
        rig.silence(QStringLiteral("#3ds_saveall01"));
    if (configSaveAnswered)
        rig.reply(QStringLiteral("#configsave01"), QStringLiteral("Config Save"));
    else
        rig.silence(QStringLiteral("#configsave01"));

    QCOMPARE(btn3DSSensorSaveClick(rig.session), messages.size() == 3);
    QCOMPARE(rig.hooks.messages, messages);
    // Panel 4 shows it until the next received line (the read-mode answer) replaces it.
    QCOMPARE(rig.hooks.statusWrites.contains(qMakePair(4, QStringLiteral("QBN-CAN Parameter save complete."))),
             configSaveAnswered && saveAllAnswered && enable == u"[255] 241705318");
    // After a full save the last line sent is the 254 write again, answered [254] ok, which the
    // rows show as the read-mode step that drops write mode.
    QCOMPARE(rig.session._3DSWriteMode, writeModeAfter);
    QCOMPARE(rig.sent().last(), lastSent);
    // Every path, success or failure, must clear the busy state.
    QVERIFY(!rig.hooks.busy);
}

QTEST_GUILESS_MAIN(ConverterParamsTest)
#include "tst_converterparams.moc"
