// The 3DS page's operations through kvl520cli against loggersim's converter over a real
// pseudo-terminal: Conv-Info into the converter panel, a scan into the sensor table, and
// Check Set with and without write mode. Checked by the console's output and by the lines
// the simulator received, in order.

#include "e2e/clisimfixture.h"

#include <QTemporaryDir>
#include <QTest>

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
    void scanOfThreeSensorsFillsThreeRows();
    void checkSetOutsideWriteModeIsRefused();
    void checkSetInWriteModeIsReadBackByTheNextScan();
    void clearEntersWriteModeFirst_data();
    void clearEntersWriteModeFirst();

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

QTEST_GUILESS_MAIN(ConverterE2E)
#include "tst_converter_e2e.moc"
