// The displacement computation: values against numbers worked by hand for every kind of
// group and unit, the "0.000#" writing, readings, the merge of groups into one line, the
// result files, and the error paths that must leave every file as it was.

#include "app/errorlog.h"
#include "results/displacement.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kvl;
using namespace kvl::test;

namespace {

// Fields are filled by position in the order {type, unit, mode, xStart, yStart, length, initialX,
// initialY}, so moving one shifts every call. The defaults give a single-axis group with unit 2
// (the rows in values_data call it mm(Array)), mode 1, X from channel 1, no Y channel and 500 mm
// sensors.
struct GroupSpec {
    int type = Type3DS_H;
    int unit = 2;
    int mode = 1;
    int xStart = 1;
    int yStart = 0;
    int length = 500;
    QList<float> initialX;
    QList<float> initialY;
    int quantity = -1; // -1: as many as initial values
};

// Marks group g in use and copies the spec into it. Initial X values go to P_Offset and initial Y
// values go to R_Offset, from sensor 0 on; sensors past the lists keep what the group held.
void setGroup(_3DSGroupList &list, int g, const GroupSpec &spec)
{
    _3DSGroupInfo &group = list[g];
    group.Use_flg = true;
    group.SensorType = spec.type;
    group.ResultUnit = spec.unit;
    group.Mode = spec.mode;
    group.XStartCh = spec.xStart;
    group.YStartCh = spec.yStart;
    group.SensorLength = spec.length;
    // With quantity -1, {0, 0} gives two sensors. errorsLeaveFilesAsTheyWere passes a quantity
    // with empty lists to set the count on its own.
    group.SensorQtn = spec.quantity >= 0 ? spec.quantity : int(spec.initialX.size());
    for (int k = 0; k < spec.initialX.size(); ++k)
        group.SensorInfo[size_t(k)].P_Offset = spec.initialX[k];
    for (int k = 0; k < spec.initialY.size(); ++k)
        group.SensorInfo[size_t(k)].R_Offset = spec.initialY[k];
}

// Returns "<missing>" when the file cannot be opened, so a comparison with expected content fails
// instead of matching an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Each test gets its own temporary folder, holding the data file CR000.TXT and the result folder
// 3DSData, so result() and backup() name CR000_3DS.TXT and CR000_3DS_BackUp.TXT there. The folder
// goes away with the fixture.
class Fixture {
public:
    Fixture()
    {
        job.dataFile = dir.filePath(QStringLiteral("CR000.TXT"));
        job.resultFolder = dir.filePath(QStringLiteral("3DSData"));
        job.resultName = QStringLiteral("CR000_3DS");
        job.format = ValueFormat{};
    }
    QString result() const { return dir.filePath(QStringLiteral("3DSData/CR000_3DS.TXT")); }
    QString backup() const { return dir.filePath(QStringLiteral("3DSData/CR000_3DS_BackUp.TXT")); }
    // Overwrites the data file on each call, so a second run in one fixture sees only the new
    // data. The groups and job are passed to Calculation3D as they stand.
    CalculationOutcome run(const QByteArray &data)
    {
        writeFile(job.dataFile, data);
        return Calculation3D(groups, job);
    }

    QTemporaryDir dir;
    _3DSGroupList groups;
    CalculationJob job;
};

} // namespace

class DisplacementTest : public QObject {
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void format_data();
    void format();
    void readings_data();
    void readings();
    void groupsMergeInGroupOrder();
    void resultFilesAndDataFile();
    void errorsLeaveFilesAsTheyWere_data();
    void errorsLeaveFilesAsTheyWere();
    void nothingToDo();
};

void DisplacementTest::values_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<float>>("initialX");
    QTest::addColumn<QList<float>>("initialY");
    QTest::addColumn<int>("yStartCh");
    QTest::addColumn<QByteArray>("readings"); // channels 1 on
    QTest::addColumn<QByteArray>("values");

    const QList<float> zero2{0, 0};
    const QList<float> zero3{0, 0, 0};
    // Single axis, L 500, initial 0 and 0, readings 1 and 2 degrees.
    QTest::newRow("single, mm(Array)") << int(Type3DS_H) << 2 << 1 << 500 << zero2 << QList<float>() << 0
                                       << QByteArray("1.0,2.0") << QByteArray("8.7262,26.176");
    // mm(Point) writes each sensor on its own: 500·sin 1° = 8.7262 and 500·sin 2° = 17.4497. The
    // mm(Array) row above sums them, and 8.7262 + 17.4497 = 26.1759 is written as 26.176.
    QTest::newRow("single, mm(Point)") << int(Type3DS_V_S) << 3 << 1 << 500 << zero2 << QList<float>() << 0
                                       << QByteArray("1.0,2.0") << QByteArray("8.7262,17.4497");
    // End correction in mm(Array) takes from each running sum the end value times that sensor's
    // share of the length: 8.7262 − 26.1759·1/2 = −4.3618. The last value becomes 0.
    QTest::newRow("single, mm(Array), end corrected") << int(TypeIPI_S) << 2 << 2 << 500 << zero2 << QList<float>() << 0
                                                      << QByteArray("1.0,2.0") << QByteArray("-4.3618,0.000");
    // In degrees the correction angle is arcsin(26.1759 / 1000) ≈ 1.49994°, taken from each angle:
    // 1 − 1.49994 gives −0.4999 and 2 − 1.49994 gives 0.5001.
    QTest::newRow("single, Deg, end corrected") << int(Type3DS_H) << 1 << 2 << 500 << zero2 << QList<float>() << 0
                                                << QByteArray("1.0,2.0") << QByteArray("-0.4999,0.5001");
    // Without correction the degree values are the readings themselves, negatives included.
    QTest::newRow("single, Deg, no correction") << int(Type3DS_H) << 1 << 1 << 500 << zero2 << QList<float>() << 0
                                                << QByteArray("1.0,-2.5") << QByteArray("1.000,-2.500");
    // A reading of 0 and a field that is not a number both fall back to the initial angles 1 and
    // 2. They give the same values as readings of 1 and 2 would.
    QTest::newRow("single, missing readings take the initial angle")
        << int(Type3DS_H) << 3 << 1 << 500 << QList<float>{1, 2} << QList<float>() << 0
        << QByteArray("0,abc") << QByteArray("8.7262,17.4497");
    // Double axis, L 1000: X channels 1-2, Y channels 3-4.
    QTest::newRow("double, mm(Point), X reading 0 takes the initial angle")
        << int(Type3DS_V_D) << 3 << 1 << 1000 << QList<float>{0.25f, 0.5f} << zero2 << 3
        << QByteArray("0,1.5,-0.25,0.75") << QByteArray("4.3633,26.1769,-4.3633,13.0896");
    QTest::newRow("double, mm(Array), end corrected on both axes")
        << int(TypeIPI_D) << 2 << 2 << 1000 << QList<float>{0.25f, 0.5f} << zero2 << 3
        << QByteArray("0.5,1.5,-0.25,0.75") << QByteArray("-2.1803,13.0898,-8.7265,0.000");
    // Tunnel, L 1000, three sensors at 10, 20 and 30 degrees.
    QTest::newRow("tunnel, mm(Array)") << int(Type3DS_Tunnel) << 2 << 1 << 1000 << zero3 << QList<float>() << 0
                                       << QByteArray("10,20,30")
                                       << QByteArray("984.8078,1924.5004,2790.5258,173.6482,515.6683,1015.6683");
    QTest::newRow("tunnel, mm(Array), end corrected") << int(Type3DS_Tunnel) << 2 << 2 << 1000 << zero3 << QList<float>() << 0
                                                      << QByteArray("10,20,30")
                                                      << QByteArray("1054.6325,2064.1499,3000.000,-164.9079,-161.4439,0.000");
    // Even with mode 2, mm(Point) writes the plain per-sensor values 1000·cos and 1000·sin of each
    // angle.
    QTest::newRow("tunnel, mm(Point)") << int(Type3DS_Tunnel) << 3 << 2 << 1000 << zero3 << QList<float>() << 0
                                       << QByteArray("10,20,30")
                                       << QByteArray("984.8078,939.6926,866.0254,173.6482,342.0201,500.000");
    QTest::newRow("tunnel, Deg: angles only") << int(Type3DS_Tunnel) << 1 << 2 << 1000 << zero3 << QList<float>() << 0
                                              << QByteArray("10,20,30") << QByteArray("5.9961,15.9961,25.9961");
    // With no initial values the group has zero sensors, so the result line carries the date and
    // time and nothing more.
    QTest::newRow("no sensors, corrected: date and time alone")
        << int(Type3DS_H) << 2 << 2 << 500 << QList<float>() << QList<float>() << 0
        << QByteArray("1.0,2.0") << QByteArray();
}

void DisplacementTest::values()
{
    QFETCH(int, type);
    QFETCH(int, unit);
    QFETCH(int, mode);
    QFETCH(int, length);
    QFETCH(QList<float>, initialX);
    QFETCH(QList<float>, initialY);
    QFETCH(int, yStartCh);
    QFETCH(QByteArray, readings);
    QFETCH(QByteArray, values);

    Fixture f;
    // Quantity stays at -1, so the sensor count is the number of initial X values, and X channels
    // start at 1.
    setGroup(f.groups, 0, {type, unit, mode, 1, yStartCh, length, initialX, initialY});
    const CalculationOutcome outcome = f.run("23-05-01,12:00:00," + readings + "\r\n");
    QCOMPARE(outcome.linesComputed, 1);
    // An empty values column expects the line to end right after the time, with no trailing comma.
    QCOMPARE(readAll(f.result()), "23-05-01,12:00:00" + (values.isEmpty() ? QByteArray() : "," + values) + "\r\n");
}

void DisplacementTest::format_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("text");

    // formatValue writes at most four decimals and at least three, rounding half away from zero.
    // Here 26.1759516 rounds to 26.1760, and the fourth decimal, a zero, is dropped.
    QTest::newRow("fourth decimal zero dropped") << 26.1759516 << "." << "26.176";
    QTest::newRow("four decimals") << 8.72620321 << "." << "8.7262";
    QTest::newRow("negative") << -4.361773 << "." << "-4.3618";
    QTest::newRow("tiny negative is zero without sign") << -3.5e-15 << "." << "0.000";
    // 0.03125 is exact in binary, so the tie itself is rounded outward.
    QTest::newRow("exact half rounds away from zero") << 0.03125 << "." << "0.0313";
    QTest::newRow("negative exact half") << -0.03125 << "." << "-0.0313";
    // This row and the next put the cut between 1.00005, which rounds up, and 1.0000499, which
    // rounds down.
    QTest::newRow("printed half rounds up") << 1.00005 << "." << "1.0001";
    QTest::newRow("just under a half") << 1.0000499 << "." << "1.000";
    QTest::newRow("carry into the integer") << 9.99996 << "." << "10.000";
    // The format's decimal character replaces the point in the output.
    QTest::newRow("system decimal comma") << 17.4497484 << "," << "17,4497";
    // The panel's initial values: "0.00#".
    QTest::newRow("initial value, float 0.1") << double(0.1f) << "." << "0.10";
    // The float nearest −1.2345 lies just beyond it in magnitude, so three decimals give −1.235.
    // Float 0.1 above likewise comes out as 0.10 under "0.00#".
    QTest::newRow("initial value, three decimals") << double(-1.2345f) << "." << "-1.235";
    QTest::newRow("initial value, zero") << 0.0 << "." << "0.00";
}

void DisplacementTest::format()
{
    QFETCH(double, value);
    QFETCH(QString, point);
    QFETCH(QString, text);
    const ValueFormat format{point.toLatin1()};
    // Rows whose tag begins with "initial value" go to formatInitialValue. Renaming such a row
    // sends it to formatValue instead.
    const bool initialValue = QByteArray(QTest::currentDataTag()).startsWith("initial value");
    QCOMPARE(initialValue ? formatInitialValue(value, format) : formatValue(value, format), text);
}

void DisplacementTest::readings_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("point");
    QTest::addColumn<bool>("number");
    QTest::addColumn<double>("value");

    // A field counts as a number when, after its blanks are trimmed, it is one signed decimal with
    // an optional exponent. Text, empty fields, two signs, infinity, trailing characters and times
    // of day are refused.
    QTest::newRow("plus sign") << QByteArray("+1.234") << "." << true << 1.234;
    QTest::newRow("minus sign") << QByteArray("-0.5") << "." << true << -0.5;
    QTest::newRow("blanks around") << QByteArray(" 2.5 ") << "." << true << 2.5;
    QTest::newRow("exponent") << QByteArray("1E2") << "." << true << 100.0;
    QTest::newRow("leading point") << QByteArray(".5") << "." << true << 0.5;
    QTest::newRow("system comma") << QByteArray("1,5") << "," << true << 1.5;
    // Under a comma system a point is still accepted as the decimal.
    QTest::newRow("point under a comma system") << QByteArray("1.5") << "," << true << 1.5;
    QTest::newRow("text") << QByteArray("abc") << "." << false << 0.0;
    QTest::newRow("empty") << QByteArray("") << "." << false << 0.0;
    QTest::newRow("two signs") << QByteArray("+-1") << "." << false << 0.0;
    QTest::newRow("infinity") << QByteArray("inf") << "." << false << 0.0;
    QTest::newRow("trailing text") << QByteArray("1.5V") << "." << false << 0.0;
    QTest::newRow("time of day") << QByteArray("12:00:00") << "." << false << 0.0;
}

void DisplacementTest::readings()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, point);
    QFETCH(bool, number);
    QFETCH(double, value);
    // −999 differs from every expected value, so a result that was never written would show. It is
    // checked only for fields that are numbers.
    double got = -999;
    QCOMPARE(readReading(std::string_view(field.constData(), size_t(field.size())), ValueFormat{point.toLatin1()}, &got),
             number);
    if (number)
        QCOMPARE(got, value);
}

void DisplacementTest::groupsMergeInGroupOrder()
{
    // Group2 (single, channels 3-4) and Group5 (single, channels 1-2); Group1 unused. The
    // line holds date, time, Group2's values, then Group5's.
    Fixture f;
    // Group index 4 reads channels 1-2 and group index 1 reads channels 3-4. Both are mm(Point)
    // with initial angles 0.
    setGroup(f.groups, 4, {Type3DS_H, 3, 1, 1, 0, 500, {0, 0}, {}});
    setGroup(f.groups, 1, {Type3DS_H, 3, 1, 3, 0, 500, {0, 0}, {}});
    // A group with Mode other than 1 or 2 adds nothing.
    setGroup(f.groups, 7, {Type3DS_H, 3, 0, 1, 0, 500, {0, 0}, {}});
    QList<int> shown;
    // The blank between date and time splits them into two fields, which are written back with a
    // comma. The empty middle line produces no output and is not counted.
    writeFile(f.job.dataFile, "23-05-01 12:00:00,1.0,2.0,2.0,1.0\r\n\r\n23-05-01 13:00:00,2.0,0,0,1.0\r\n");
    // The callback receives each in-use group index in ascending order. Group 7 is included,
    // though its mode 0 adds no values.
    const CalculationOutcome outcome = Calculation3D(f.groups, f.job, [&](int g) { shown << g; });
    QCOMPARE(shown, (QList<int>{1, 4, 7}));
    QCOMPARE(outcome.linesComputed, 2);
    // First line: group 1 reads 2.0 and 1.0, giving 17.4497 and 8.7262; then group 4 reads 1.0 and
    // 2.0, giving 8.7262 and 17.4497. On the second line the 0 readings take the initial angle 0
    // and write 0.000.
    QCOMPARE(readAll(f.result()), QByteArray("23-05-01,12:00:00,17.4497,8.7262,8.7262,17.4497\r\n"
                                             "23-05-01,13:00:00,0.000,8.7262,17.4497,0.000\r\n"));
}

void DisplacementTest::resultFilesAndDataFile()
{
    Fixture f;
    setGroup(f.groups, 0, {Type3DS_H, 3, 1, 1, 0, 500, {0}, {}});
    QVERIFY(QDir().mkdir(f.job.resultFolder));
    // An existing result file is appended to, not replaced. The backup does not exist yet, so it
    // is created holding only the new lines.
    writeFile(f.result(), "old\r\n");

    // Kept: the data file stays, both files grow by the same lines.
    f.job.keepDataFile = true;
    f.run("d,t,1.0\r\n");
    QVERIFY(QFile::exists(f.job.dataFile));
    QCOMPARE(readAll(f.result()), QByteArray("old\r\nd,t,8.7262\r\n"));
    QCOMPARE(readAll(f.backup()), QByteArray("d,t,8.7262\r\n"));

    // Not kept: the data file is gone after the pass; a later part of a file converts
    // from where the earlier pass ended.
    f.job.keepDataFile = false;
    // 9 is the length of "d,t,1.0\r\n", so this pass starts at the second line.
    f.job.fromOffset = 9;
    const CalculationOutcome outcome = f.run("d,t,1.0\r\nd,u,2.0");
    // 16 is 9 plus the seven bytes of "d,u,2.0". A last line with no line break is still converted
    // and is reported as lastLine.
    QCOMPARE(outcome.endOffset, 16);
    QCOMPARE(outcome.lastLine, QByteArray("d,u,2.0"));
    QVERIFY(!QFile::exists(f.job.dataFile));
    // The backup holds the lines of both passes.
    QCOMPARE(readAll(f.backup()), QByteArray("d,t,8.7262\r\nd,u,17.4497\r\n"));
}

void DisplacementTest::errorsLeaveFilesAsTheyWere_data()
{
    QTest::addColumn<int>("quantity");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("data");

    // In each row the pass fails partway through. The checks below show that no file changes, even
    // when earlier lines had already been converted.
    QTest::newRow("quantity beyond the line's channels") << 3 << 3 << 1 << QByteArray("d,t,1.0,2.0,3.0\r\nd,u,1.0,2.0\r\n");
    // The second line is a single field, so it carries no time.
    QTest::newRow("line without a time") << 1 << 3 << 1 << QByteArray("d,t,1.0\r\nlonely\r\n");
    QTest::newRow("correction beyond the sensor's range") << 1 << 1 << 2 << QByteArray("d,t,1.0\r\n");
}

void DisplacementTest::errorsLeaveFilesAsTheyWere()
{
    QFETCH(int, quantity);
    QFETCH(int, unit);
    QFETCH(int, mode);
    QFETCH(QByteArray, data);

    Fixture f;
    // Length 1 mm: a corrected angle would need arcsin of more than 1.
    setGroup(f.groups, 0, {Type3DS_H, unit, mode, 1, 0, mode == 2 ? 0 : 500, {}, {}, quantity});
    QVERIFY(QDir().mkdir(f.job.resultFolder));
    writeFile(f.result(), "kept\r\n");
    writeFile(f.job.dataFile, data);
    // Calculation3D reports these failures by throwing PlatformError.
    QVERIFY_THROWS_EXCEPTION(PlatformError, Calculation3D(f.groups, f.job));
    QCOMPARE(readAll(f.result()), QByteArray("kept\r\n"));
    QVERIFY(!QFile::exists(f.backup()));
    QCOMPARE(readAll(f.job.dataFile), data);
}

void DisplacementTest::nothingToDo()
{
    Fixture f;
    // No data file: nothing at all.
    CalculationOutcome outcome = Calculation3D(f.groups, f.job);
    QVERIFY(!outcome.dataFileFound);
    // No group in use: nothing written, the data file stays.
    outcome = f.run("d,t,1.0\r\n");
    QVERIFY(outcome.dataFileFound);
    QVERIFY(!outcome.groupsInUse);
    QVERIFY(QFile::exists(f.job.dataFile));
    // With no group in use, the result folder is not even created.
    QVERIFY(!QDir(f.job.resultFolder).exists());
}

QTEST_GUILESS_MAIN(DisplacementTest)
#include "tst_displacement.moc"
