// The program wizard's line builders: the channel line with its address, mode and tail
// rules and its place before the interval and end lines; the wizard's 3DS program; and
// the program for the converter's used groups from the 3DS page's items and sensor rows.

#include "wizard/channelline.h"
#include "wizard/qbncanprogram.h"
#include "wizard/threedsprogram.h"

#include <QTest>

using namespace kvl;

namespace {

// Logger 01, channel 1, MV, 2S, "Simple Code", interval 60: the wizard's usual start.
ChannelLineInputs loggerChannel(const QString &channel = QStringLiteral("1"))
{
    // The mux stays at its placeholder ID "ID", so a row that turns the mux on without setting
    // muxId is refused, as refusedInsertLeavesProgram shows.
    ChannelLineInputs in;
    in.logger = true;
    in.loggerId = QStringLiteral("01");
    in.muxId = QStringLiteral("ID");
    in.channel = channel;
    in.sensor = QStringLiteral("MV");
    // Mode "D" equals what is written when the mode combo is disabled, so rows that leave
    // modeEnabled off still expect D.
    in.mode = QStringLiteral("D");
    in.delay = QStringLiteral("2S");
    // An interval of 60 becomes the "INT 60M;" line in insertChannelLine.
    in.interval = QStringLiteral("60");
    return in;
}

// Splits a '|'-separated literal into lines and drops empty parts, so ";P||END" gives two lines
// and a blank program line cannot be written this way.
QStringList lines(const char *text) { return QString::fromUtf8(text).split(u'|', Qt::SkipEmptyParts); }

SensorRowCells sensor(int number, const QString &hex, const QString &group)
{
    // Builds the number, the "0x"-prefixed hex ID and the group; for example, sensor(3, "03", "1")
    // gives {"3", "0x03", "1"}.
    return {QString::number(number), QStringLiteral("0x") + hex, group};
}

} // namespace

class ProgramLinesTest : public QObject {
    Q_OBJECT
private slots:
    void channelLine_data();
    void channelLine();
    void insertKeepsIntervalAndEndLast_data();
    void insertKeepsIntervalAndEndLast();
    void refusedInsertLeavesProgram_data();
    void refusedInsertLeavesProgram();
    void qbnCanProgram_data();
    void qbnCanProgram();
    void threeDsProgram_data();
    void threeDsProgram();
};

void ProgramLinesTest::channelLine_data()
{
    QTest::addColumn<ChannelLineInputs>("in");
    QTest::addColumn<QString>("line");

    // Addresses are "#R" followed by the logger and the channel digit; logger 01 with channel 1
    // gives R011.
    QTest::newRow("logger 01 channel 1") << loggerChannel() << QStringLiteral("#R011 D MV 2S;");
    // A channel of 10 carries into the logger, so logger 01 channel 10 is written as logger 02
    // channel 0, and logger 09 channel 10 as R100.
    QTest::newRow("logger 01 channel 10 is logger 02's channel 0")
        << loggerChannel(QStringLiteral("10")) << QStringLiteral("#R020 D MV 2S;");
    auto l = loggerChannel(QStringLiteral("10"));
    l.loggerId = QStringLiteral("09");
    QTest::newRow("logger 09 channel 10") << l << QStringLiteral("#R100 D MV 2S;");
    l = loggerChannel(QStringLiteral("7"));
    l.loggerId = QStringLiteral("15");
    // Two-digit loggers stay as written: logger 15 with channel 7 gives R157.
    QTest::newRow("logger 15 channel 7") << l << QStringLiteral("#R157 D MV 2S;");

    // Mux rows use the "#S" form and keep their own mode only because modeEnabled is set.
    auto m = loggerChannel(QStringLiteral("2"));
    m.logger = false;
    m.mux = true;
    m.muxId = QStringLiteral("10");
    m.sensor = QStringLiteral("VW");
    m.mode = QStringLiteral("*");
    m.modeEnabled = true;
    QTest::newRow("mux A of logger 1, VW with its mode") << m << QStringLiteral("#S1A2 * VW 2S;");
    m.channel = QStringLiteral("10");
    // Unlike the logger form, mux channel 10 does not carry but becomes the single letter A.
    QTest::newRow("mux channel 10 is A") << m << QStringLiteral("#S1AA * VW 2S;");
    auto both = loggerChannel();
    both.mux = true;
    // With both logger and mux set, the logger form is written.
    QTest::newRow("VELM3 wins over Mux") << both << QStringLiteral("#R011 D MV 2S;");

    auto fixed = loggerChannel();
    fixed.mode = QStringLiteral("+");
    // With modeEnabled off, the mode field is ignored and D is written.
    QTest::newRow("mode combo disabled writes D") << fixed << QStringLiteral("#R011 D MV 2S;");

    auto p = loggerChannel();
    p.simple = false;
    p.offset = QStringLiteral("0.5");
    p.factor = QStringLiteral("1.2");
    // With simple off, offset and factor are appended as Z and S before the semicolon.
    QTest::newRow("plain Z and S") << p << QStringLiteral("#R011 D MV 2S Z0.5 S1.2;");
    auto plainEmpty = loggerChannel();
    plainEmpty.simple = false;
    // Empty offset and factor add nothing, but the line still ends in a semicolon.
    QTest::newRow("no parameters given") << plainEmpty << QStringLiteral("#R011 D MV 2S;");
    auto simpleWins = p;
    simpleWins.simple = true;
    simpleWins.elBeam = true;
    // simple suppresses every tail, even with elBeam set.
    QTest::newRow("Simple Code wins") << simpleWins << QStringLiteral("#R011 D MV 2S;");
    auto el = p;
    el.elBeam = true;
    el.polynomial = true;
    // elBeam is chosen over polynomial and adds B1000 after the Z and S parts.
    QTest::newRow("ELBeam before Polynomal") << el << QStringLiteral("#R011 D MV 2S Z0.5 S1.2 B1000;");
    auto poly = p;
    poly.polynomial = true;
    poly.fullBridge = true;
    poly.coefficients[2] = QStringLiteral("0.5");
    // polynomial is chosen over fullBridge and replaces Z and S with the coefficients; empty
    // coefficients are skipped, so only C2 appears.
    QTest::newRow("Polynomal with only C2, before FullBridge") << poly << QStringLiteral("#R011 D MV 2S C2=0.5;");
    poly.coefficients[0] = QStringLiteral("1");
    poly.coefficients[5] = QStringLiteral("-3");
    // Coefficients are written in index order, whatever order they were set in.
    QTest::newRow("Polynomal in order C0 to C5") << poly << QStringLiteral("#R011 D MV 2S C0=1 C2=0.5 C5=-3;");
    poly.coefficients = {};
    // With no coefficient given, the expected line also lacks the closing semicolon.
    QTest::newRow("Polynomal without coefficients: no tail") << poly << QStringLiteral("#R011 D MV 2S");
    auto bridge = p;
    bridge.fullBridge = true;
    bridge.gaugeFactor = QStringLiteral("2.1");
    bridge.exVolt = QStringLiteral("5");
    // fullBridge writes gaugeFactor as Z and exVolt as S, in place of offset and factor.
    QTest::newRow("FullBridge") << bridge << QStringLiteral("#R011 D MV 2S Z2.1 S5;");
}

void ProgramLinesTest::channelLine()
{
    QFETCH(ChannelLineInputs, in);
    QFETCH(QString, line);
    QCOMPARE(kvl::channelLine(in).text, line);
}

void ProgramLinesTest::insertKeepsIntervalAndEndLast_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("message");

    // The channel line follows the existing lines, and the INT line from the interval and END are
    // added after it.
    QTest::newRow("first line after the project name")
        << lines(";Project Name") << QStringLiteral("1") << lines(";Project Name|#R011 D MV 2S;|INT 60M;|END")
        << QString();
    // An existing INT and END stay last; the new line goes just before INT, after the earlier
    // channel lines.
    QTest::newRow("second line lands before INT")
        << lines(";Project Name|#R011 D MV 2S;|INT 60M;|END") << QStringLiteral("2")
        << lines(";Project Name|#R011 D MV 2S;|#R012 D MV 2S;|INT 60M;|END") << QString();
    // An empty program gets no project-name line, only the channel, INT and END lines.
    QTest::newRow("after Clear: three lines") << QStringList() << QStringLiteral("1")
                                              << lines("#R011 D MV 2S;|INT 60M;|END") << QString();
    // With END present but no INT, the channel line goes before END and INT is appended after END,
    // so the expected program ends END, INT; channel lines are not sorted, so R011 lands after
    // R013.
    QTest::newRow("END kept, INT added before it")
        << lines(";P|#R013 D MV 2S;|END") << QStringLiteral("1")
        << lines(";P|#R013 D MV 2S;|#R011 D MV 2S;|END|INT 60M;") << QString();
}

void ProgramLinesTest::insertKeepsIntervalAndEndLast()
{
    QFETCH(QStringList, before);
    QFETCH(QString, channel);
    QFETCH(QStringList, after);
    QFETCH(QString, message);
    // Every row here must be accepted with an empty message.
    const ChannelInsert result = insertChannelLine(before, loggerChannel(channel));
    QCOMPARE(result.program, after);
    QCOMPARE(result.message, message);
    QVERIFY(result.inserted);
}

void ProgramLinesTest::refusedInsertLeavesProgram_data()
{
    QTest::addColumn<ChannelLineInputs>("in");
    QTest::addColumn<QString>("message");

    // Each row breaks one input of an otherwise valid channel and expects that input's message.
    auto none = loggerChannel();
    none.logger = false;
    QTest::newRow("neither VELM3 nor Mux") << none << QStringLiteral("Check Logger or Mux.");
    auto id = loggerChannel();
    id.loggerId = QStringLiteral("ID");
    QTest::newRow("logger still ID") << id << QStringLiteral("Check Logger ID.");
    id.loggerId = QStringLiteral("16");
    // Logger IDs are accepted only up to 15; 16 is refused like the placeholder.
    QTest::newRow("logger 16 has no character") << id << QStringLiteral("Check Logger ID.");
    auto mux = loggerChannel();
    mux.logger = false;
    mux.mux = true;
    // With logger off and the mux on, the mux ID is checked, and its placeholder is refused.
    QTest::newRow("mux still ID") << mux << QStringLiteral("Check Mux ID.");
}

void ProgramLinesTest::refusedInsertLeavesProgram()
{
    QFETCH(ChannelLineInputs, in);
    QFETCH(QString, message);
    const QStringList before = lines(";Project Name");
    const ChannelInsert result = insertChannelLine(before, in);
    QCOMPARE(result.message, message);
    QVERIFY(!result.inserted);
    // A refusal returns the program unchanged, not emptied.
    QCOMPARE(result.program, before);
}

void ProgramLinesTest::qbnCanProgram_data()
{
    QTest::addColumn<QbnCanInputs>("in");
    QTest::addColumn<QStringList>("program");
    QTest::addColumn<QString>("message");

    // Fields in order are: logger, start and end ID as shown in the combo ("hex (dec)"), sensor
    // type, mm, a second flag, delay and interval.
    QbnCanInputs vd{QStringLiteral("01"), QStringLiteral("01 (1)"), QStringLiteral("03 (3)"), QStringLiteral("3DS-V-D"),
                    true, false, QStringLiteral("0S"), QStringLiteral("60")};
    // Each measurement runs over the whole ID range before the next one starts; every line uses
    // the delay except the closing te and pv lines on the last sensor, which always use a
    // lower-case 0s.
    QTest::newRow("double axis in mm")
        << vd
        << lines(";ProjectName|#C101 3ds_pd 0S;|#C102 3ds_pd 0S;|#C103 3ds_pd 0S;|#C101 3ds_rd 0S;|#C102 3ds_rd 0S;"
                 "|#C103 3ds_rd 0S;|#C101 3ds_te 0S;|#C102 3ds_te 0S;|#C103 3ds_te 0S;|#C103 3ds_te 0s;"
                 "|#C103 3ds_pv 0s;|INT 60M;|END")
        << QString();
    QbnCanInputs h{QStringLiteral("01"), QStringLiteral("0A (10)"), QStringLiteral("0C (12)"), QStringLiteral("3DS-H"),
                   false, false, QStringLiteral("0S"), QStringLiteral("60")};
    // Logger 01 becomes the single digit after #C, and IDs come from the hex part of the combo
    // text, so 0A (10) to 0C (12) gives C10A to C10C.
    QTest::newRow("single axis in Deg")
        << h
        << lines(";ProjectName|#C10A 3ds_pa 0S;|#C10B 3ds_pa 0S;|#C10C 3ds_pa 0S;|#C10A 3ds_te 0S;|#C10B 3ds_te 0S;"
                 "|#C10C 3ds_te 0S;|#C10C 3ds_te 0s;|#C10C 3ds_pv 0s;|INT 60M;|END")
        << QString();
    QbnCanInputs fix{QStringLiteral("12"), QStringLiteral("FF (255)"), QStringLiteral("FF (255)"),
                     QStringLiteral("IPI-D"), true, true, QStringLiteral("3S"), QStringLiteral("30")};
    // Logger 12 is written as C, giving the prefix #CC; a start equal to the end gives one sensor,
    // the delay 3S appears on all but the closing lines, and interval 30 gives INT 30M.
    QTest::newRow("one sensor, end fixed, logger C, delay and interval")
        << fix
        << lines(";ProjectName|#CCFF 3ds_pld 3S;|#CCFF 3ds_rld 3S;|#CCFF 3ds_te 3S;|#CCFF 3ds_te 0s;"
                 "|#CCFF 3ds_pv 0s;|INT 30M;|END")
        << QString();
    QbnCanInputs typed = h;
    typed.startId = QStringLiteral("0c");
    typed.endId = QStringLiteral("0C");
    // Bare two-digit hex IDs are accepted in either case and written in upper case.
    QTest::newRow("IDs typed as two digits")
        << typed << lines(";ProjectName|#C10C 3ds_pa 0S;|#C10C 3ds_te 0S;|#C10C 3ds_te 0s;|#C10C 3ds_pv 0s;|INT 60M;|END")
        << QString();
    QbnCanInputs degD = vd;
    degD.mm = false;
    degD.endId = degD.startId;
    // In Deg, a double-axis type gives pa and ra instead of pd and rd.
    QTest::newRow("double axis in Deg: pa and ra")
        << degD << lines(";ProjectName|#C101 3ds_pa 0S;|#C101 3ds_ra 0S;|#C101 3ds_te 0S;|#C101 3ds_te 0s;"
                         "|#C101 3ds_pv 0s;|INT 60M;|END")
        << QString();

    // Every refusal leaves only the project-name line.
    const QStringList refused = lines(";ProjectName");
    QbnCanInputs initial = h;
    // The combo's placeholder text gives no sensor range and is refused with "No Sensor".
    initial.startId = QStringLiteral("Hex(Dec)");
    QTest::newRow("ID combo still Hex(Dec)") << initial << refused << QStringLiteral("No Sensor");
    QbnCanInputs reversed = h;
    std::swap(reversed.startId, reversed.endId);
    // A start above the end is refused the same way rather than reversed.
    QTest::newRow("reversed range") << reversed << refused << QStringLiteral("No Sensor");
    QbnCanInputs noLogger = h;
    noLogger.logger = QStringLiteral("ID");
    QTest::newRow("logger still ID") << noLogger << refused << QStringLiteral("Check Logger ID.");
}

void ProgramLinesTest::qbnCanProgram()
{
    QFETCH(QbnCanInputs, in);
    QFETCH(QStringList, program);
    QFETCH(QString, message);
    const QbnCanProgram made = kvl::qbnCanProgram(in);
    QCOMPARE(made.lines, program);
    QCOMPARE(made.message, message);
}

void ProgramLinesTest::threeDsProgram_data()
{
    QTest::addColumn<ThreeDsProgramInputs>("in");
    QTest::addColumn<QStringList>("program");
    QTest::addColumn<QString>("message");

    // Group items carry a letter in brackets and a mode text after it; groups marked "Not Used"
    // give no lines.
    const QString normalH = QStringLiteral("Group1[H] Normal Mode");
    const QList<SensorRowCells> group1{sensor(1, QStringLiteral("01"), QStringLiteral("1")),
                                       sensor(2, QStringLiteral("02"), QStringLiteral("1")),
                                       sensor(3, QStringLiteral("03"), QStringLiteral("1"))};
    // The inputs are group items, sensor rows, mm on, twoAxis off and logger 1; unlike
    // qbnCanProgram, no project-name line is added and every delay is 0s.
    ThreeDsProgramInputs h{{normalH, QStringLiteral("Group2[Not Used]")}, group1, true, false, QStringLiteral("1")};
    const QStringList group1Program = lines("#C101 3ds_pd 0s;|#C102 3ds_pd 0s;|#C103 3ds_pd 0s;|#C101 3ds_te 0s;"
                                            "|#C102 3ds_te 0s;|#C103 3ds_te 0s;|#C103 3ds_te 0s;|#C103 3ds_pv 0s;"
                                            "|INT 60M;|END");
    QTest::newRow("normal group, mm, 1Axis") << h << group1Program << QString();
    ThreeDsProgramInputs t = h;
    t.groupItems[0] = QStringLiteral("Group1[T] Normal Mode");
    // A tunnel group in mm adds rd even with twoAxis off.
    QTest::newRow("tunnel group in mm gets rd although 1Axis")
        << t
        << lines("#C101 3ds_pd 0s;|#C102 3ds_pd 0s;|#C103 3ds_pd 0s;|#C101 3ds_rd 0s;|#C102 3ds_rd 0s;"
                 "|#C103 3ds_rd 0s;|#C101 3ds_te 0s;|#C102 3ds_te 0s;|#C103 3ds_te 0s;|#C103 3ds_te 0s;"
                 "|#C103 3ds_pv 0s;|INT 60M;|END")
        << QString();
    ThreeDsProgramInputs mode2 = h;
    mode2.groupItems[0] = QStringLiteral("Group1[V] Mode 2");
    mode2.rows = mode2.rows.mid(0, 1);
    // Mode 2 gives pld and rld when twoAxis is set; only the first sensor row is kept.
    mode2.twoAxis = true;
    QTest::newRow("mode 2 with 2Axis: pld and rld")
        << mode2 << lines("#C101 3ds_pld 0s;|#C101 3ds_rld 0s;|#C101 3ds_te 0s;|#C101 3ds_te 0s;|#C101 3ds_pv 0s;"
                          "|INT 60M;|END")
        << QString();
    mode2.mm = false;
    mode2.groupItems[0] = QStringLiteral("Group1[T] Mode 2");
    // In Deg only pa is written, whatever twoAxis and the group letter are.
    QTest::newRow("Deg: pa and no second axis, whatever the axes and arrangement")
        << mode2 << lines("#C101 3ds_pa 0s;|#C101 3ds_te 0s;|#C101 3ds_te 0s;|#C101 3ds_pv 0s;|INT 60M;|END")
        << QString();

    // The demo chain: a horizontal group 1 (01-04) and a tunnel group 2 (05-08), logger A.
    QList<SensorRowCells> chain;
    // Sensors 1 to 4 are in group 1 and sensors 5 to 8 in group 2, with hex IDs 01 to 08.
    for (int i = 1; i <= 8; ++i)
        chain << sensor(i, QStringLiteral("0%1").arg(i), i <= 4 ? QStringLiteral("1") : QStringLiteral("2"));
    ThreeDsProgramInputs demo{{normalH, QStringLiteral("Group2[T] Normal Mode"), QStringLiteral("Group3[Not Used]")},
                              chain, true, false, QStringLiteral("A")};
    QStringList demoLines;
    // Group 1 gets pd, then te, for each of its sensors; group 2 gets pd, rd and te; the closing
    // te and pv lines use sensor 08, the last of the last group.
    for (const char *m : {"pd", "te"})
        for (int i = 1; i <= 4; ++i)
            demoLines << QStringLiteral("#CA0%1 3ds_%2 0s;").arg(i).arg(QLatin1String(m));
    for (const char *m : {"pd", "rd", "te"})
        for (int i = 5; i <= 8; ++i)
            demoLines << QStringLiteral("#CA0%1 3ds_%2 0s;").arg(i).arg(QLatin1String(m));
    demoLines << lines("#CA08 3ds_te 0s;|#CA08 3ds_pv 0s;|INT 60M;|END");
    QTest::newRow("two groups in list order, closing on the last sensor of the last") << demo << demoLines << QString();

    ThreeDsProgramInputs stray = h;
    // A row in group 5, which has no item, a row with a non-number group and a row without a
    // number all add nothing.
    stray.rows << sensor(4, QStringLiteral("04"), QStringLiteral("5")) << sensor(5, QStringLiteral("05"), QStringLiteral("x"))
               << SensorRowCells{QString(), QStringLiteral("0x06"), QStringLiteral("1")};
    QTest::newRow("rows of other groups, unreadable groups and empty rows get no lines")
        << stray << group1Program << QString();

    ThreeDsProgramInputs modes34 = h;
    modes34.groupItems = QStringList{QStringLiteral("Group1[H] Mode 3"), QStringLiteral("Group2[V] Mode 4")};
    // Modes 3 and 4 yield no sensor lines, yet the closing lines are still written, with the
    // logger digit but no ID.
    QTest::newRow("only modes 3 and 4: the closing lines alone, without a sensor ID")
        << modes34 << lines("#C1 3ds_te 0s;|#C1 3ds_pv 0s;|INT 60M;|END") << QString();

    ThreeDsProgramInputs noGroup = h;
    noGroup.groupItems = QStringList{QStringLiteral("Group1[Not Used]"), QStringLiteral("Group2[Not Used]")};
    // With every group unused, the result is empty and the message is "No Group".
    QTest::newRow("no used group") << noGroup << QStringList() << QStringLiteral("No Group");
    ThreeDsProgramInputs empty = h;
    empty.rows = {SensorRowCells{QString(), QString(), QStringLiteral("1")}};
    // A row with neither number nor ID counts as no sensor, giving "No Sensor".
    QTest::newRow("no sensor in the table") << empty << QStringList() << QStringLiteral("No Sensor");
}

void ProgramLinesTest::threeDsProgram()
{
    QFETCH(ThreeDsProgramInputs, in);
    QFETCH(QStringList, program);
    QFETCH(QString, message);
    const ThreeDsProgram made = kvl::threeDsProgram(in);
    QCOMPARE(made.lines, program);
    QCOMPARE(made.message, message);
}

QTEST_GUILESS_MAIN(ProgramLinesTest)
#include "tst_programlines.moc"
