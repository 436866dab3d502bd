// The simulated converter behind loggersim's logger, driven through the logger's command
// dispatch: each case gives scenario lines and a run of command lines, and names every
// reply, so the write protection, the refusals, the read-back encodings, the scan listing,
// the bus power and the failure switches are pinned where the end-to-end tests rely on them.

#include "loggersim/loggermodel.h"
#include "loggersim/scenario.h"

#include <QTest>

using namespace loggersim;

namespace {

// A command and what it is answered: its reply lines joined by " | ", empty for silence.
using Transcript = QList<QPair<QString, QString>>;

// Flattens an answer: each reply's bytes are split on '\n', a trailing '\r' is cut, empty lines
// are dropped and the rest are joined with " | ". So "SENSOR_QTY_0,\r\nSCAN END\r\n" becomes
// "SENSOR_QTY_0, | SCAN END", and an answer with no replies gives the empty string the transcripts
// use for silence.
QString replyText(const Answer &a)
{
    QStringList lines;
    for (const Reply &r : a.replies) {
        for (QByteArray l : r.bytes.split('\n')) {
            if (l.endsWith('\r'))
                l.chop(1);
            if (!l.isEmpty())
                lines << QString::fromLatin1(l);
        }
    }
    return lines.join(QStringLiteral(" | "));
}

// Splits each "key=value" line at its first '=', so a value may hold spaces, as the 3ds_sensor
// lines do. A line that set() refuses ends the run with qFatal and its error, so faulty test data
// never runs.
Scenario scenarioOf(const QStringList &lines)
{
    Scenario s;
    for (const QString &l : lines) {
        const qsizetype eq = l.indexOf(u'=');
        QString error;
        if (!s.set(l.first(eq), l.sliced(eq + 1), &error))
            qFatal("bad scenario line %s: %s", qPrintable(l), qPrintable(error));
    }
    return s;
}

// The register 255 write the transcripts use to enter write mode; when accepted it is echoed as
// "[255] 241705318", when refused it gets Comerr.
const QString WriteEnable = QStringLiteral("#3ds_write100 255 241705318");

} // namespace

class ConverterModelTest : public QObject {
    Q_OBJECT
private slots:
    void transcript_data();
    void transcript();
    void badScenarioValuesAreRefused_data();
    void badScenarioValuesAreRefused();
    void demoChainCarriesTwoGroups();
};

// Each row's commands go in order to one logger, so later commands see what earlier ones changed,
// such as write mode.
void ConverterModelTest::transcript_data()
{
    QTest::addColumn<QStringList>("scenario");
    QTest::addColumn<Transcript>("expected");

    const QStringList logger01{QStringLiteral("logid=01")};
    // Identifier 00 addresses the converter; 235 and 219 read back zero-padded to two digits, 242
    // and 245 come back as plain numbers, and 250 is answered with Comerr.
    QTest::newRow("converter registers and their defaults")
        << logger01
        << Transcript{{QStringLiteral("#3ds_read100 242"), QStringLiteral("[242] 1152")},
                      {QStringLiteral("#3ds_read100 245"), QStringLiteral("[245] 0")},
                      {QStringLiteral("#3ds_read100 235"), QStringLiteral("[235] 00")},
                      {QStringLiteral("#3ds_read100 219"), QStringLiteral("[219] 01")},
                      {QStringLiteral("#3ds_read100 250"), QStringLiteral("[250] Comerr")}};
    // Outside write mode a write gets Comerr; inside it a write is echoed as sent ("3") while the
    // read pads it ("03"). The value-less write to 254 answers OK and ends write mode, as the last
    // write, of 700, is refused.
    QTest::newRow("writes refused outside write mode, kept inside it")
        << logger01
        << Transcript{{QStringLiteral("#3ds_write100 243 500"), QStringLiteral("[243] Comerr")},
                      {QStringLiteral("#3ds_write100 254"), QStringLiteral("[254] OK")},
                      {WriteEnable, QStringLiteral("[255] 241705318")},
                      {QStringLiteral("#3ds_write100 243 500"), QStringLiteral("[243] 500")},
                      {QStringLiteral("#3ds_write100 225 3"), QStringLiteral("[225] 3")},
                      {QStringLiteral("#3ds_write100 209 2"), QStringLiteral("[209] 2")},
                      {QStringLiteral("#3ds_read100 243"), QStringLiteral("[243] 500")},
                      {QStringLiteral("#3ds_read100 225"), QStringLiteral("[225] 03")},
                      {QStringLiteral("#3ds_read100 209"), QStringLiteral("[209] 02")},
                      {QStringLiteral("#3ds_write100 254"), QStringLiteral("[254] OK")},
                      {QStringLiteral("#3ds_write100 243 700"), QStringLiteral("[243] Comerr")}};
    // 3ds_write_mode=1 starts in write mode, so each Comerr here comes from the value: empty,
    // outside what 208, 245 or sensor register 2 take, "0,5" with a comma, or "1.0" for register
    // 16.
    QTest::newRow("values a register does not take are refused")
        << QStringList{QStringLiteral("logid=01"), QStringLiteral("3ds_write_mode=1"), QStringLiteral("3ds_sensors=01")}
        << Transcript{{QStringLiteral("#3ds_write100 242 "), QStringLiteral("[242] Comerr")},
                      {QStringLiteral("#3ds_write100 208 5"), QStringLiteral("[208] Comerr")},
                      {QStringLiteral("#3ds_write100 245 2"), QStringLiteral("[245] Comerr")},
                      {QStringLiteral("#3ds_write101 1 "), QStringLiteral("[1] Comerr")},
                      {QStringLiteral("#3ds_write101 2 7"), QStringLiteral("[2] Comerr")},
                      {QStringLiteral("#3ds_write101 4 0,5"), QStringLiteral("[4] Comerr")},
                      {QStringLiteral("#3ds_write101 16 1.0"), QStringLiteral("[16] Comerr")}};
    // Though the scenario starts in write mode, after the wrong code 123 the write to 243 is
    // refused, and 3ds_refuse_write_enable=1 refuses even the correct WriteEnable.
    QTest::newRow("a wrong code or a refusing converter stays out of write mode")
        << QStringList{QStringLiteral("logid=01"), QStringLiteral("3ds_write_mode=1"),
                       QStringLiteral("3ds_refuse_write_enable=1")}
        << Transcript{{QStringLiteral("#3ds_write100 255 123"), QStringLiteral("[255] Comerr")},
                      {QStringLiteral("#3ds_write100 243 500"), QStringLiteral("[243] Comerr")},
                      {WriteEnable, QStringLiteral("[255] Comerr")}};
    // The sensor line gives identifier 1A and then its values; register 2 reads "07" and 17 reads
    // "1.23456" as given, 8 is Comerr, and the 3DS_PA query returns the last field with two
    // decimals, "90.00". After the writes, register 2 reads back padded ("04") while 1 and 5
    // return "0" and "0.0" as written.
    QTest::newRow("sensor registers read back as written")
        << QStringList{QStringLiteral("logid=01"), QStringLiteral("3ds_sensor=1A 3 07 500 0.1 0.2 0.3 0.4 0.5 1.23456 90")}
        << Transcript{{QStringLiteral("#3ds_read11A 2"), QStringLiteral("[2] 07")},
                      {QStringLiteral("#3ds_read11A 17"), QStringLiteral("[17] 1.23456")},
                      {QStringLiteral("#3ds_read11A 8"), QStringLiteral("[8] Comerr")},
                      {QStringLiteral("#3ds_write11A 2 4"), QStringLiteral("[2] Comerr")},
                      {WriteEnable, QStringLiteral("[255] 241705318")},
                      {QStringLiteral("#3ds_write11A 2 4"), QStringLiteral("[2] 4")},
                      {QStringLiteral("#3ds_write11A 1 0"), QStringLiteral("[1] 0")},
                      {QStringLiteral("#3ds_write11A 5 0.0"), QStringLiteral("[5] 0.0")},
                      {QStringLiteral("#3ds_read11A 2"), QStringLiteral("[2] 04")},
                      {QStringLiteral("#3ds_read11A 1"), QStringLiteral("[1] 0")},
                      {QStringLiteral("#3ds_read11A 5"), QStringLiteral("[5] 0.0")},
                      {QStringLiteral("#C11A 3DS_PA 0S;"), QStringLiteral("[3ds_pa] 90.00")}};
    // With logid=12 the digit C answers, in lower case too, and 1 does not; sensor 02 is not on
    // the bus, so its read and its 3DS_PA query go unanswered; scan and config save answer only to
    // 12.
    QTest::newRow("who answers: the digit, the LogID, the sensors on the bus")
        << QStringList{QStringLiteral("logid=12"), QStringLiteral("3ds_sensors=01")}
        << Transcript{{QStringLiteral("#3ds_readC00 244"), QStringLiteral("[244] 250")},
                      {QStringLiteral("#3ds_readc01 3"), QStringLiteral("[3] 1000")},
                      {QStringLiteral("#3ds_read100 244"), QString()},
                      {QStringLiteral("#3ds_readC02 3"), QString()},
                      {QStringLiteral("#CC02 3DS_PA 0S;"), QString()},
                      {QStringLiteral("#scan01"), QString()},
                      {QStringLiteral("#configsave12"), QStringLiteral("Config Save OK")},
                      {QStringLiteral("#3ds_saveall12"), QStringLiteral("3ds_saveall OK")}};
    // Registers listed in 3ds_silent_registers go unanswered on the converter (245) and on the
    // sensors (3) alike, while sensor register 2 still replies.
    QTest::newRow("silent registers")
        << QStringList{QStringLiteral("logid=01"), QStringLiteral("3ds_sensors=01"),
                       QStringLiteral("3ds_silent_registers=3,245")}
        << Transcript{{QStringLiteral("#3ds_read100 245"), QString()},
                      {QStringLiteral("#3ds_read101 3"), QString()},
                      {QStringLiteral("#3ds_read101 2"), QStringLiteral("[2] 01")}};
    // The listing is in ascending order, 1A after 08 though the scenario gives it first; each
    // identifier takes a comma, a line holds eight, and the ninth starts the next line ahead of
    // the count.
    QTest::newRow("scan lists eight a line with a comma after each")
        << QStringList{QStringLiteral("logid=01"), QStringLiteral("3ds_sensors=1A,01,02,03,04,05,06,07,08")}
        << Transcript{{QStringLiteral("#scan01"),
                       QStringLiteral("3DS_SCAN,01,02,03,04,05,06,07,08, | 1A,SENSOR_QTY_9, | SCAN END")}};
    QTest::newRow("scan of an empty bus")
        << logger01
        << Transcript{{QStringLiteral("#scan01"), QStringLiteral("3DS_SCAN,SENSOR_QTY_0, | SCAN END")}};
    // "#Power01" alone reports the state; while off, the scan finds nothing and a sensor read is
    // silent, yet converter register 242 answers, and power on brings sensor 01 back.
    QTest::newRow("bus power off silences the sensors, not the converter")
        << QStringList{QStringLiteral("logid=01"), QStringLiteral("3ds_sensors=01,02,1A")}
        << Transcript{{QStringLiteral("#scan01"), QStringLiteral("3DS_SCAN,01,02,1A,SENSOR_QTY_3, | SCAN END")},
                      {QStringLiteral("#Power01 off"), QStringLiteral("Power Off")},
                      {QStringLiteral("#Power01"), QStringLiteral("Power Off")},
                      {QStringLiteral("#scan01"), QStringLiteral("3DS_SCAN,SENSOR_QTY_0, | SCAN END")},
                      {QStringLiteral("#3ds_read101 1"), QString()},
                      {QStringLiteral("#3ds_read100 242"), QStringLiteral("[242] 1152")},
                      {QStringLiteral("#Power01 on"), QStringLiteral("Power On")},
                      {QStringLiteral("#3ds_read101 1"), QStringLiteral("[1] 1")}};
    // The first switch gets no reply yet takes effect, as the following query answers Power Off.
    QTest::newRow("first power switch carried out unanswered")
        << QStringList{QStringLiteral("logid=01"), QStringLiteral("3ds_power_first_unanswered=1")}
        << Transcript{{QStringLiteral("#Power01 off"), QString()},
                      {QStringLiteral("#Power01"), QStringLiteral("Power Off")},
                      {QStringLiteral("#Power01 on"), QStringLiteral("Power On")}};
    // There is no logid line here; neither a converter read nor a scan is answered.
    QTest::newRow("a silent logger relays nothing")
        << QStringList{QStringLiteral("silent=1"), QStringLiteral("3ds_sensors=01")}
        << Transcript{{QStringLiteral("#3ds_read100 242"), QString()}, {QStringLiteral("#scan01"), QString()}};
}

// A fresh logger per row answers each command in turn; both sides of the comparison carry the
// command, so a failure shows which command got the wrong reply.
void ConverterModelTest::transcript()
{
    QFETCH(QStringList, scenario);
    QFETCH(Transcript, expected);
    const Scenario s = scenarioOf(scenario);
    LoggerModel logger(s, LoggerFiles::builtIn(s.logId, s.year, 4));
    for (const auto &[command, reply] : expected)
        QCOMPARE(command + QStringLiteral(" -> ") + replyText(logger.answer(command.toLatin1())),
                 command + QStringLiteral(" -> ") + reply);
}

// Each row is a key and a value that Scenario::set must refuse, such as an identifier of 00 or
// over FF, a last sensor field "steep" that is not a number, group 17, or a register without a
// value.
void ConverterModelTest::badScenarioValuesAreRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("identifier not hex") << QStringLiteral("3ds_sensors") << QStringLiteral("01,GG");
    QTest::newRow("identifier 00") << QStringLiteral("3ds_sensor") << QStringLiteral("00 1");
    QTest::newRow("identifier over FF") << QStringLiteral("3ds_sensors") << QStringLiteral("100");
    QTest::newRow("angle not a number") << QStringLiteral("3ds_sensor")
                                        << QStringLiteral("01 1 01 1000 0 0 0 0 0 0 steep");
    QTest::newRow("group 17") << QStringLiteral("3ds_group") << QStringLiteral("17 01 01");
    QTest::newRow("group without mode") << QStringLiteral("3ds_group") << QStringLiteral("2 01");
    QTest::newRow("register without value") << QStringLiteral("3ds_register") << QStringLiteral("242");
    QTest::newRow("unknown chain") << QStringLiteral("3ds_chain") << QStringLiteral("tunnel");
}

// A refused value returns false, names its key in the error and adds no sensor.
void ConverterModelTest::badScenarioValuesAreRefused()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    Scenario s;
    QString error;
    QVERIFY(!s.set(key, value, &error));
    QVERIFY2(error.contains(key), qPrintable(error));
    QVERIFY(s.converter.sensors.isEmpty());
}

// The demo chain puts sensors 01 to 08 on the bus; exactly eight fill the first scan line, so the
// count moves to a line of its own, unlike the empty bus.
void ConverterModelTest::demoChainCarriesTwoGroups()
{
    const Scenario s = scenarioOf({QStringLiteral("logid=01"), QStringLiteral("3ds_chain=demo")});
    LoggerModel logger(s, LoggerFiles::builtIn(s.logId, s.year, 4));
    // Returns flattened text, so the sums below join two replies with nothing between them, as in
    // "[224] 01[208] 01".
    const auto ask = [&logger](const QByteArray &command) { return replyText(logger.answer(command)); };
    QCOMPARE(ask("#scan01"), QStringLiteral("3DS_SCAN,01,02,03,04,05,06,07,08, | SENSOR_QTY_8, | SCAN END"));
    QCOMPARE(ask("#3ds_read100 224") + ask("#3ds_read100 208"), QStringLiteral("[224] 01[208] 01"));
    QCOMPARE(ask("#3ds_read100 225") + ask("#3ds_read100 209"), QStringLiteral("[225] 03[209] 01"));
    QCOMPARE(ask("#3ds_read100 226"), QStringLiteral("[226] 00"));
    // Horizontal chain in group 1, the tunnel ring in group 2 typed by its angles.
    QStringList groupsAndTypes;
    // Sensors 02 and 03 are skipped; register 1 reads 1 for 01 and 04 and 2 for 05 to 08, and
    // register 3 reads 1000 for all six.
    for (const char *id : {"01", "04", "05", "06", "07", "08"}) {
        groupsAndTypes << ask(QByteArray("#3ds_read1") + id + " 1") + QLatin1Char(' ')
                              + ask(QByteArray("#3ds_read1") + id + " 2") + QLatin1Char(' ')
                              + ask(QByteArray("#3ds_read1") + id + " 3");
    }
    QCOMPARE(groupsAndTypes, QStringList({QStringLiteral("[1] 1 [2] 01 [3] 1000"), QStringLiteral("[1] 1 [2] 01 [3] 1000"),
                                          QStringLiteral("[1] 2 [2] 03 [3] 1000"), QStringLiteral("[1] 2 [2] 04 [3] 1000"),
                                          QStringLiteral("[1] 2 [2] 04 [3] 1000"), QStringLiteral("[1] 2 [2] 03 [3] 1000")}));
}

QTEST_GUILESS_MAIN(ConverterModelTest)
#include "tst_convertermodel.moc"
