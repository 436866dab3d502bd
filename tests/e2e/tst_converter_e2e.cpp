// The 3DS page's operations through kvl520cli against loggersim's converter over a real
// pseudo-terminal: Conv-Info into the converter panel, a scan into the sensor table, and
// Check Set with and without write mode. Checked by the console's output and by the lines
// the simulator received, in order.

#include "app/session.h"
#include "converter/grouppanel.h"
#include "converter/groupsetup.h"
#include "e2e/clisimfixture.h"
#include "support/pcside.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

#include <memory>

using namespace kvl;
using namespace kvl::test;

namespace {

QStringList ops(std::initializer_list<const char *> words)
{
    QStringList list;
    for (const char *w : words)
        list << QString::fromUtf8(w);
    return list;
}

QStringList texts(std::initializer_list<const char *> words)
{
    return ops(words);
}

// The received lines that start with one of the converter's command words.
QStringList converterLines(const QStringList &received)
{
    QStringList out;
    for (const QString &l : received)
        if (l.startsWith(QStringLiteral("#3ds_")) || l.startsWith(QStringLiteral("#scan")))
            out << l;
    return out;
}

} // namespace

class ConverterE2E : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void convInfoListsATunnelGroup();
    void convInfoStopsAtASilentRegister();
    void scanOfThreeSensorsFillsThreeRows();
    void checkSetOutsideWriteModeIsRefused();
    void checkSetInWriteModeIsReadBackByTheNextScan();
    void clearEntersWriteModeFirst_data();
    void clearEntersWriteModeFirst();
    void groupSetupSendsItsStepsInOrder();
    void groupSetupEndsWhenTheLineVanishes();
    void groupSetupFromPresentReadings_data();
    void groupSetupFromPresentReadings();
    void linkParametersPowerAndSave_data();
    void linkParametersPowerAndSave();
    void demoLoggerCarriesTheDemoChain();

private:
    QString home() const { return m_home->path(); }
    bool startSim(const QByteArray &scenario)
    {
        m_sim->setScenario(scenario);
        return m_sim->start(7);
    }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<LoggerSimProcess> m_sim;
};

void ConverterE2E::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_sim = std::make_unique<LoggerSimProcess>(home());
}

void ConverterE2E::cleanup()
{
    m_sim.reset();
    m_home.reset();
}

// LogID 12 addresses the converter with the digit C. Group 12 is a tunnel in normal mode,
// group 3 answers "1" without its leading zero and so counts as not used: its mode
// register is not read.
void ConverterE2E::convInfoListsATunnelGroup()
{
    writeDevice(home(), [](Setup &s) { s.DeviceSet.LogID = QStringLiteral("12"); });
    QVERIFY2(startSim("logid=12\n3ds_group=12 03 01\n3ds_group=1 01 02\n3ds_group=3 1 01\n3ds_register=245 1\n"),
             qPrintable(m_sim->error()));
    const CliRun r = runOnDevice(home(), ops({"connect", "3ds-info"}));
    QCOMPARE(r.exitCode, 0);
    const QStringList out = splitLines(r.out);
    QStringList expected = texts({"edt233Baudrate: 115200", "edtAutoInterval: 1000", "edtCANSpeed: 250",
                                  "cbbAutoMeasure: ON", "edtAutoMeasureInt: 1000", "group: [x] Group1[H] Mode 2"});
    for (int g = 2; g <= 16; ++g)
        expected << (g == 12 ? QStringLiteral("group: [x] Group12[T] Normal Mode")
                             : QStringLiteral("group: [ ] Group%1[Not Used]").arg(g));
    const qsizetype first = out.indexOf(expected.first());
    QVERIFY2(first >= 0, qPrintable(r.out));
    QCOMPARE(out.mid(first, expected.size()), expected);
    QVERIFY2(out.contains(QStringLiteral("message: 3DS-Converter Information is downloaded - OK")), qPrintable(r.out));

    const QStringList sent = converterLines(m_sim->receivedLines());
    QCOMPARE(sent.mid(0, 5), texts({"#3ds_readC00 242", "#3ds_readC00 243", "#3ds_readC00 244", "#3ds_readC00 245",
                                    "#3ds_readC00 246"}));
    QVERIFY(sent.contains(QStringLiteral("#3ds_readC00 219")));
    QVERIFY(sent.contains(QStringLiteral("#3ds_readC00 208")));
    QVERIFY(!sent.contains(QStringLiteral("#3ds_readC00 210")));
    QCOMPARE(sent.size(), 5 + 16 + 2);
}

// A register left unanswered: one resend, then the read gives up; the registers after it
// are not asked and the panel keeps what was read before it.
void ConverterE2E::convInfoStopsAtASilentRegister()
{
    writeDevice(home());
    QVERIFY2(startSim("logid=01\n3ds_silent_registers=245\n"), qPrintable(m_sim->error()));
    const CliRun r = runOnDevice(home(), ops({"connect", "3ds-info"}));
    QCOMPARE(r.exitCode, 1);
    const QStringList out = splitLines(r.out);
    QVERIFY2(out.contains(QStringLiteral("message: 3DS-Converter [read] Failed.")), qPrintable(r.out));
    QVERIFY2(out.contains(QStringLiteral("edtCANSpeed: 250")), qPrintable(r.out));
    QVERIFY2(out.contains(QStringLiteral("edtAutoMeasureInt: ")), qPrintable(r.out));
    QCOMPARE(converterLines(m_sim->receivedLines()),
             texts({"#3ds_read100 242", "#3ds_read100 243", "#3ds_read100 244", "#3ds_read100 245",
                    "#3ds_read100 245"}));
}

// Three sensors listed: exactly three rows, each read register by register, 1 to 7.
void ConverterE2E::scanOfThreeSensorsFillsThreeRows()
{
    writeDevice(home());
    QVERIFY2(startSim("logid=01\n3ds_sensors=01,02\n3ds_sensor=1A 4 03 500 0.5 -1.25 0 0\n"), qPrintable(m_sim->error()));
    const CliRun r = runOnDevice(home(), ops({"connect", "3ds-scan"}));
    QCOMPARE(r.exitCode, 0);
    const QStringList out = splitLines(r.out);
    QCOMPARE(withPrefix(out, QStringLiteral("sensor: ")),
             texts({"1,1,0x01,1,H,1000,0.000,0.000,0.000,0.000", "2,2,0x02,1,H,1000,0.000,0.000,0.000,0.000",
                    "3,26,0x1A,4,Tunnel_H,500,0.5,-1.25,0,0"}));
    QVERIFY2(out.contains(QStringLiteral("message:  Sensor Scan is done.")), qPrintable(r.out));

    QStringList expected{QStringLiteral("#scan01")};
    for (const char *id : {"01", "02", "1A"})
        for (int k = 1; k <= 7; ++k)
            expected << QStringLiteral("#3ds_read1%1 %2").arg(QLatin1String(id)).arg(k);
    QCOMPARE(converterLines(m_sim->receivedLines()), expected);
}

// Not in write mode, every write is refused: registers 1 to 3 each show "Write mode
// error" and go on, the refusal of register 4 ends the operation.
void ConverterE2E::checkSetOutsideWriteModeIsRefused()
{
    writeDevice(home());
    QVERIFY2(startSim("logid=01\n3ds_sensors=01,02\n"), qPrintable(m_sim->error()));
    const CliRun r = runOnDevice(home(), ops({"--yes", "connect", "3ds-scan", "3ds-tick", "01,02", "3ds-set"}));
    const QStringList out = splitLines(r.out);
    const qsizetype asked = out.indexOf(QStringLiteral("question: Do you want to Send setting values?\\n"));
    QVERIFY2(asked >= 0, qPrintable(r.out));
    // The disconnect at the end of the run adds a message of its own after these.
    QCOMPARE(withPrefix(out.mid(asked), QStringLiteral("message: ")).mid(0, 5),
             texts({"Write mode error", "Write mode error", "Write mode error", "Write mode error",
                    "Check Set is done"}));
    const QStringList sent = converterLines(m_sim->receivedLines());
    QCOMPARE(sent.mid(sent.indexOf(QStringLiteral("#3ds_write101 1 1"))),
             texts({"#3ds_write101 1 1", "#3ds_write101 2 1", "#3ds_write101 3 1000", "#3ds_write101 4 0.000"}));
}

// In write mode the edited cells reach the sensor: the next scan reads them back, the
// Type name through its code.
void ConverterE2E::checkSetInWriteModeIsReadBackByTheNextScan()
{
    writeDevice(home());
    QVERIFY2(startSim("logid=01\n3ds_write_mode=1\n3ds_sensors=01,1A\n"), qPrintable(m_sim->error()));
    const CliRun r = runOnDevice(home(), ops({"--yes", "connect", "3ds-scan", "3ds-cell", "1A", "Type", "Tunnel_V",
                                              "3ds-cell", "1A", "Group", "3", "3ds-cell", "1A", "P1_Init", "0.25",
                                              "3ds-tick", "1A", "3ds-set", "3ds-scan"}));
    QCOMPARE(r.exitCode, 0);
    const QStringList out = splitLines(r.out);
    QVERIFY2(!out.contains(QStringLiteral("message: Write mode error")), qPrintable(r.out));
    QVERIFY2(out.contains(QStringLiteral("message: Check Set is done")), qPrintable(r.out));
    QCOMPARE(withPrefix(out, QStringLiteral("sensor: ")).mid(2),
             texts({"1,1,0x01,1,H,1000,0.000,0.000,0.000,0.000", "2,26,0x1A,3,Tunnel_V,1000,0.25,0.000,0.000,0.000"}));
    const QStringList sent = converterLines(m_sim->receivedLines());
    QCOMPARE(sent.mid(sent.indexOf(QStringLiteral("#3ds_write11A 1 3")), 7),
             texts({"#3ds_write11A 1 3", "#3ds_write11A 2 4", "#3ds_write11A 3 1000", "#3ds_write11A 4 0.25",
                    "#3ds_write11A 5 0.000", "#3ds_write11A 6 0.000", "#3ds_write11A 7 0.000"}));
}

// "초기화" on two ticked sensors: the write-enable sequence, then six writes per sensor;
// the next scan reads the cleared registers back, the length untouched. A converter that
// refuses the write-enable code gets nothing written.
void ConverterE2E::clearEntersWriteModeFirst_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("writes"); // sensor writes received
    QTest::addColumn<QString>("rescanned"); // row of sensor 1A after the clear

    QTest::newRow("write enable accepted")
        << QByteArray() << QStringLiteral("3DS-Sensor Value clear") << 12
        << QStringLiteral("3,26,0x1A,0,Not Used,500,0.0,0.0,0.0,0.0");
    QTest::newRow("write enable refused")
        << QByteArray("3ds_refuse_write_enable=1\n") << QStringLiteral(" Fail - Setting Clear.") << 0
        << QStringLiteral("3,26,0x1A,2,V,500,1.5,0.000,0.000,0.000");
}

void ConverterE2E::clearEntersWriteModeFirst()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, message);
    QFETCH(int, writes);
    QFETCH(QString, rescanned);
    writeDevice(home());
    QVERIFY2(startSim("logid=01\n3ds_sensors=01,02\n3ds_sensor=1A 2 02 500 1.5\n" + scenario),
             qPrintable(m_sim->error()));
    const CliRun r = runOnDevice(home(), ops({"connect", "3ds-scan", "3ds-tick", "01,1A", "3ds-clear", "3ds-scan"}));
    const QStringList out = splitLines(r.out);
    QVERIFY2(out.contains(QStringLiteral("message: ") + message), qPrintable(r.out));
    QCOMPARE(withPrefix(out, QStringLiteral("sensor: ")).last(), rescanned);

    const QStringList sent = converterLines(m_sim->receivedLines());
    const qsizetype enable = sent.indexOf(QStringLiteral("#3ds_write100 255 241705318"));
    QVERIFY2(enable > 0, qPrintable(sent.join(u'|')));
    QCOMPARE(sent[enable - 1], QStringLiteral("#3ds_write100 254"));
    QStringList sensorWrites;
    for (const QString &l : sent)
        if (l.startsWith(QStringLiteral("#3ds_write1")) && !l.startsWith(QStringLiteral("#3ds_write100")))
            sensorWrites << l;
    QCOMPARE(sensorWrites.size(), writes);
    if (writes > 0)
        QCOMPARE(sensorWrites.mid(6), texts({"#3ds_write11A 1 0", "#3ds_write11A 2 0", "#3ds_write11A 4 0.0",
                                             "#3ds_write11A 5 0.0", "#3ds_write11A 6 0.0", "#3ds_write11A 7 0.0"}));
}

// Sensors 0A to 0C into group 2 as "3DS-V-S", "Normal", 500 mm with the default boxes:
// write mode first, then the five steps in order, the progress bar at 20, 40, 60, 80, 100.
void ConverterE2E::groupSetupSendsItsStepsInOrder()
{
    QVERIFY2(startSim("logid=01\n3ds_sensors=0A,0B,0C\n"), qPrintable(m_sim->error()));
    PcSide pc(home());
    QVERIFY(pc.connectTo(7));
    GroupPanelModel panel;
    panel.userSetText(pc.session, GroupPanelModel::cbb3DSStartID, QStringLiteral("0A (10)"));
    panel.userSetText(pc.session, GroupPanelModel::cbb3DSEndID, QStringLiteral("0C (12)"));
    panel.userSetText(pc.session, GroupPanelModel::cbbGroupNo, QStringLiteral("2"));
    panel.userSetText(pc.session, GroupPanelModel::cbb3DSType, QStringLiteral("3DS-V-S"));
    panel.userSetText(pc.session, GroupPanelModel::cbb3DSLength, QStringLiteral("500"));

    QVERIFY(btn3DSGroupApplyClick(pc.session, panel));
    QCOMPARE(pc.hooks.messages, QStringList{QStringLiteral("Group setting is done.")});
    QCOMPARE(pc.hooks.progress.value(QStringLiteral("pgb3DS")), (QList<int>{0, 20, 40, 60, 80, 100}));
    QVERIFY(pc.session._3DSWriteMode);
    QCOMPARE(converterLines(m_sim->receivedLines()),
             texts({"#3ds_write100 254", "#3ds_write100 255 241705318", "#3ds_write100 225 2",
                    "#3ds_write10A 2 2", "#3ds_write10B 2 2", "#3ds_write10C 2 2", "#3ds_write100 209 1",
                    "#3ds_write10A 1 2", "#3ds_write10B 1 2", "#3ds_write10C 1 2", "#3ds_write10A 3 500",
                    "#3ds_write10B 3 500", "#3ds_write10C 3 500"}));
}

// The line vanishes (the adapter pulled) between two requests of "Apply": nothing more
// is sent, and the user is told that the setup failed and why, before its closing message.
void ConverterE2E::groupSetupEndsWhenTheLineVanishes()
{
    QVERIFY2(startSim("logid=01\n3ds_sensors=0A,0B,0C\n"), qPrintable(m_sim->error()));
    PcSide pc(home());
    QVERIFY(pc.open(7));
    GroupPanelModel panel;
    panel.userSetText(pc.session, GroupPanelModel::cbb3DSStartID, QStringLiteral("0A (10)"));
    panel.userSetText(pc.session, GroupPanelModel::cbb3DSEndID, QStringLiteral("0C (12)"));
    // Watched from the waits of "Apply", which take timer events.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        if (m_sim->received(QStringLiteral("#3ds_write10B 2 1")) > 0) {
            ::kill(pid_t(m_sim->process().processId()), SIGUSR1);
            watch.stop();
        }
    });
    watch.start();

    QVERIFY(!btn3DSGroupApplyClick(pc.session, panel));
    QCOMPARE(pc.hooks.messages.size(), 2);
    QVERIFY2(pc.hooks.messages[0].startsWith(QStringLiteral("Fail - 3DS  mode setting (Com port "))
                 && pc.hooks.messages[0].endsWith(QStringLiteral(" is closed)")),
             qPrintable(pc.hooks.messages[0]));
    QCOMPARE(pc.hooks.messages[1], QStringLiteral("Group setting is done."));
    const QStringList sent = converterLines(m_sim->receivedLines());
    QVERIFY2(sent.endsWith(QStringLiteral("#3ds_write10B 2 1")) || sent.endsWith(QStringLiteral("#3ds_write10C 2 1")),
             qPrintable(sent.join(u'|')));
    // The lost line is reported once (the port's own report); no write on the closed port.
    const QByteArray log = readFile(QDir(home()).filePath(QStringLiteral("LogFile.Log")));
    QVERIFY2(!log.contains("is not open"), log.constData());
}

// Steps that read the sensors first: the offsets copied from registers 16 and 17 as at
// most three decimals, and the tunnel sensors typed by their measured angles; a scan
// afterwards reads what was written.
void ConverterE2E::groupSetupFromPresentReadings_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QStringList>("group"); // the 3ds-group arguments
    QTest::addColumn<QStringList>("writes"); // the sensor writes received
    QTest::addColumn<QStringList>("rows");   // the scan afterwards

    QTest::newRow("offsets")
        << QByteArray("3ds_sensor=01 1 01 1000 9 9 0 0 0.5 1.23456\n")
        << texts({"01", "01", "1", "3DS-H", "Normal", "1000", "Offset"})
        << texts({"#3ds_write101 4 0.5", "#3ds_write101 5 1.235"})
        << texts({"1,1,0x01,1,H,1000,0.5,1.235,0,0"});
    QTest::newRow("tunnel types by angle")
        << QByteArray("3ds_sensor=05 2 01 1000 0 0 0 0 0 0 45\n3ds_sensor=06 2 01 1000 0 0 0 0 0 0 90\n"
                      "3ds_sensor=07 2 01 1000 0 0 0 0 0 0 -100\n3ds_sensor=08 2 01 1000 0 0 0 0 0 0 150\n")
        << texts({"05", "08", "2", "3DS-Tunnel", "Normal", "1000", "TunnelAuto"})
        << texts({"#3ds_write105 2 3", "#3ds_write106 2 4", "#3ds_write107 2 4", "#3ds_write108 2 3"})
        << texts({"1,5,0x05,2,Tunnel_H,1000,0,0,0,0", "2,6,0x06,2,Tunnel_V,1000,0,0,0,0",
                  "3,7,0x07,2,Tunnel_V,1000,0,0,0,0", "4,8,0x08,2,Tunnel_H,1000,0,0,0,0"});
}

void ConverterE2E::groupSetupFromPresentReadings()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QStringList, group);
    QFETCH(QStringList, writes);
    QFETCH(QStringList, rows);
    writeDevice(home());
    QVERIFY2(startSim("logid=01\n" + scenario), qPrintable(m_sim->error()));
    const CliRun r = runOnDevice(home(), QStringList{QStringLiteral("connect"), QStringLiteral("3ds-group")} + group
                                             + QStringList{QStringLiteral("3ds-scan")});
    QCOMPARE(r.exitCode, 0);
    const QStringList out = splitLines(r.out);
    QVERIFY2(out.contains(QStringLiteral("message: Group setting is done.")), qPrintable(r.out));
    QCOMPARE(withPrefix(out, QStringLiteral("sensor: ")), rows);
    QStringList sensorWrites;
    for (const QString &l : converterLines(m_sim->receivedLines()))
        if (l.startsWith(QStringLiteral("#3ds_write1")) && !l.startsWith(QStringLiteral("#3ds_write100")))
            sensorWrites << l;
    QCOMPARE(sensorWrites, writes);
}

// The converter panel's operations, each run checked by its messages in order and the
// logger commands received: a parameter sent after "Edit" and read back by Conv-Info,
// "Save" from read mode, and the bus power, whose first switch goes unanswered in one case
// and is recovered by the short resend.
void ConverterE2E::linkParametersPowerAndSave_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QStringList>("messages"); // in order, the disconnect's left out
    QTest::addColumn<QStringList>("commands"); // the converter and power lines received
    QTest::addColumn<QStringList>("printed");  // further output lines expected


    QTest::newRow("baud rate after Edit")
        << QByteArray()
        << texts({"3ds-edit", "3ds-param", "242", "38400", "3ds-auto", "on", "3ds-info"})
        << texts({"OK", "OK", "3DS-Converter Information is downloaded - OK"})
        << texts({"#3ds_write100 254", "#3ds_write100 255 241705318", "#3ds_write100 242 384", "#3ds_write100 245 1"})
        << texts({"edt233Baudrate: 38400", "cbbAutoMeasure: ON"});
    QTest::newRow("save from read mode")
        << QByteArray()
        << texts({"3ds-save"})
        << texts({"Save all OK.", "OK - 3DS-Converter Read mode", "All parameters are saved."})
        << texts({"#3ds_write100 254", "#3ds_write100 255 241705318", "#3ds_saveall01", "#configsave01",
                  "#3ds_write100 254"})
        << QStringList();
    QTest::newRow("save with write enable refused")
        << QByteArray("3ds_refuse_write_enable=1\n")
        << texts({"3ds-save"})
        << texts({" Fail - Save Step"})
        << texts({"#3ds_write100 254", "#3ds_write100 255 241705318"})
        << QStringList();
    QTest::newRow("power on, first send unanswered")
        << QByteArray("3ds_power_first_unanswered=1\n")
        << texts({"3ds-power", "on"})
        << texts({"Power On & QBN-CAN Parameter save complete."})
        << texts({"#Power01 on", "#Power01", "#configsave01"})
        << QStringList();
    QTest::newRow("power off, then the scan finds no sensor")
        << QByteArray()
        << texts({"3ds-power", "off", "3ds-scan"})
        << texts({"Power Off & QBN-CAN Parameter save complete.", " Sensor Scan is done."})
        << texts({"#Power01 off", "#configsave01", "#scan01"})
        << QStringList();
}

void ConverterE2E::linkParametersPowerAndSave()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QStringList, operations);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, printed);
    writeDevice(home());
    QVERIFY2(startSim("logid=01\n3ds_sensors=01\n" + scenario), qPrintable(m_sim->error()));
    const CliRun r = runOnDevice(home(), QStringList{QStringLiteral("connect")} + operations);
    const QStringList out = splitLines(r.out);
    const QStringList shown = withPrefix(out, QStringLiteral("message: "));
    QCOMPARE(shown.mid(1, messages.size()), messages); // after the connect's own message
    for (const QString &line : std::as_const(printed))
        QVERIFY2(out.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + r.out));
    QStringList received;
    for (const QString &l : m_sim->receivedLines())
        if (l.startsWith(QStringLiteral("#3ds_write")) || l.startsWith(QStringLiteral("#3ds_saveall"))
            || l.startsWith(QStringLiteral("#configsave")) || l.startsWith(QStringLiteral("#Power"))
            || l.startsWith(QStringLiteral("#scan")))
            received << l;
    QCOMPARE(received, commands);
}

// The demo's own set-up: --seed-demo adds "Demo Logger" and gives its converter the
// demo chain, a horizontal group 1 (01-04) and a tunnel group 2 (05-08).
void ConverterE2E::demoLoggerCarriesTheDemoChain()
{
    QVERIFY2(m_sim->start(7, {QStringLiteral("--seed-demo")}), qPrintable(m_sim->error()));
    const CliRun r = runKvl520cli(home(), ops({"--device", "Demo Logger", "connect", "3ds-info", "3ds-scan"}));
    QCOMPARE(r.exitCode, 0);
    const QStringList out = splitLines(r.out);
    const QStringList groups = withPrefix(out, QStringLiteral("group: "));
    QCOMPARE(groups.size(), 16);
    QCOMPARE(groups.mid(0, 3), texts({"[x] Group1[H] Normal Mode", "[x] Group2[T] Normal Mode", "[ ] Group3[Not Used]"}));
    QStringList idsGroupsTypes;
    for (const QString &row : withPrefix(out, QStringLiteral("sensor: "))) {
        const QStringList cells = row.split(u',');
        idsGroupsTypes << cells.mid(2, 3).join(u' ');
    }
    QCOMPARE(idsGroupsTypes, texts({"0x01 1 H", "0x02 1 H", "0x03 1 H", "0x04 1 H", "0x05 2 Tunnel_H", "0x06 2 Tunnel_V",
                                    "0x07 2 Tunnel_V", "0x08 2 Tunnel_H"}));
}

QTEST_GUILESS_MAIN(ConverterE2E)
#include "tst_converter_e2e.moc"
