// Runs under a "." and a "," locale.
// The chart window's state and behaviour without widgets: storing a group, the data-file
// choice and the date-time lists, offsets from a line, the date filter, the series and
// grids of the profile and tunnel charts, "Auto" and the window's title.

#include "app/errorlog.h"
#include "registry/devicetree.h"
#include "results/chartpage.h"
#include "results/chartsettings.h"
#include "results/groupfile.h"
#include "support/testrig.h"

#include <QFile>
#include <QTest>

using namespace kvl;
using namespace kvl::test;

namespace {

// Date, time, then channels 1 ... 20 (fields 2 ... 21): channel c of line l holds
// c * 10 + l / 10.
QStringList sampleLines()
{
    // Builds five lines dated 10 to 14 May 2024 at noon. All of them fall inside the May filter
    // that store sets, so each line becomes one entry of the date-time list.
    QStringList lines;
    for (int line = 0; line < 5; ++line) {
        QString text = QStringLiteral("24-05-%1,12:00:00").arg(10 + line);
        for (int c = 1; c <= 20; ++c)
            text += u',' + QString::number(c * 10 + line * 0.1, 'f', 3);
        lines << text;
    }
    return lines;
}

// Builds an expected list from Latin-1 literals, to compare against the page's QStringList fields.
QStringList texts(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out << QString::fromLatin1(item);
    return out;
}

void writeLines(const QString &path, const QStringList &lines)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Lines are joined by CR LF and the last line gets its own CR LF, so the file ends on a line
    // break.
    f.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}

// Bundles a test rig, its settings and a page model over both, with the sample file already
// written into the rig's home folder.
struct ChartRig {
    TestRig rig;
    ChartSettings settings;
    // page is declared after rig and settings, so both are built before it takes them; declaring
    // it above them would hand it members that are not yet constructed.
    ChartPageModel page{rig.session, settings};
    QString dataPath = rig.home.filePath(QStringLiteral("CR000.TXT"));

    ChartRig()
    {
        // Device 2 is the selected device: store fills its GroupInfo, and
        // valueUnitFromTheGroupFile names it.
        rig.session.Selected_index = 2;
        writeLines(dataPath, sampleLines());
    }

    // Device 2, group 1: this kind, X from column s, Y from column t, n sensors, the
    // data file, the filter over May 2024.
    void store(const QString &kind, int s, int t, int n)
    {
        GroupInfo &info = settings.device(2);
        info.FilePath = dataPath;
        info.SensorType = kind;
        ChartSet &set = info.ChartSets[0];
        set.Use_flg = true;
        set.XStartNo = s;
        set.YStartNo = t;
        set.Qtn = n;
        set.ViewStartTime = daysFromDateTime(QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
        set.ViewEndTime = daysFromDateTime(QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
        // Opening again and then showing the first tab make the page take the stored group and
        // list the file's date-times; after this, profileSeriesAndGrid finds five entries.
        page.open(nullptr);
        page.TabSheet1Show();
    }

    void check(std::initializer_list<int> items)
    {
        for (const int i : items)
            page.clbDateTimeListClickCheck(i, true);
    }
};

} // namespace

class ChartPageTest : public QObject {
    Q_OBJECT
private slots:
    void profileSeriesAndGrid();
    void tunnelSeriesStartAtOrigin();
    void valueUnitFromTheGroupFile_data();
    void valueUnitFromTheGroupFile();
    void onlyTheStoredKindDraws_data();
    void onlyTheStoredKindDraws();
    void dateTimeOfMoreThanSeventeenCharactersMatchesNothing();
    void shortLineKeepsCurvesDrawnSoFar();
    void autoSelect_data();
    void autoSelect();
    void refreshFiltersByDateAndKeepsListWithoutFile();
    void refreshReadsLoggerDatesYearFirst();
    void dataFileChoiceFillsLists();
    void offsetsFromALine();
    void applyAndClearStoreTheGroup();
    void titleFollowsGroupChoice_data();
    void titleFollowsGroupChoice();
    void numberFormats_data();
    void numberFormats();
};

void ChartPageTest::profileSeriesAndGrid()
{
    ChartRig c;
    c.store(QStringLiteral("3DS-H"), 2, 0, 5);
    // The offset is set after store and is still drawn below, so the chart takes its offsets from
    // the settings at the time it draws.
    c.settings.device(2).ChartSets[0].XOffset[0] = 20.0f;
    // X from column 2 with no Y column gives the profile box.
    QCOMPARE(c.page.box, ChartPageModel::Box::Profile);
    QCOMPARE(c.page.dateTimes.size(), 5);
    // Ticking entries 0, 2 and 4 gives one series and one grid row for each entry, in list order,
    // so series 1 is the line of 12 May.
    c.check({0, 2, 4});

    const ChartData &chart = c.page.chart;
    QCOMPARE(chart.kind, ChartKind::Profile);
    QCOMPARE(chart.series.size(), 3);
    QCOMPARE(chart.gridH.size(), 3); // below the header row: four rows in all
    QCOMPARE(chart.series[1].title, QStringLiteral("24-05-12,12:00:00"));
    for (const ChartSeries &series : chart.series) {
        QCOMPARE(series.points.size(), 5);
        // The X texts are sensor numbers 1 to 5, not column numbers.
        QCOMPARE(series.xTexts, texts({"1", "2", "3", "4", "5"}));
    }
    // Line 2, channels 2 ... 6 (fields 3 ... 7), the first less its offset of 20.
    QCOMPARE(chart.series[1].points[0], QPointF(1, 20.2f - 20.0f)); // held as 32-bit floats
    QCOMPARE(chart.series[1].points[4], QPointF(5, 60.2f));
    // Grid values are formatted as formatValue does: 20.2f - 20.0f is about 0.19999981, which
    // rounds to "0.2". Each row starts with its line's date-time.
    QCOMPARE(chart.gridH[1], texts({"24-05-12,12:00:00", "0.2", "30.2", "40.2", "50.2", "60.2"}));

    // Without "Offset" the raw values are drawn.
    c.page.ckb3DSChartOffsetClick(false);
    // Unticking "Offset" redraws at once; no other call is needed before this check.
    QCOMPARE(c.page.chart.series[1].points[0], QPointF(1, 20.2f));
    QCOMPARE(c.page.chart.gridH[1][1], QStringLiteral("20.2"));

    c.page.Button2Click(); // "UncheckAll"
    // With nothing ticked, the chart holds no series.
    QVERIFY(c.page.chart.series.isEmpty());
}

void ChartPageTest::tunnelSeriesStartAtOrigin()
{
    ChartRig c;
    // X comes from column 1 and Y from column 11, for three sensors, which gives the tunnel box;
    // only sensor index 1 has offsets.
    c.store(QStringLiteral("3DS-Tunnel"), 1, 11, 3);
    ChartSet &set = c.settings.device(2).ChartSets[0];
    set.XOffset[1] = 20.0f;
    set.YOffset[1] = 100.0f;
    QCOMPARE(c.page.box, ChartPageModel::Box::Tunnel);
    c.check({1, 3});

    const ChartData &chart = c.page.chart;
    QCOMPARE(chart.kind, ChartKind::Tunnel);
    // Each series holds one point per sensor plus the origin in front of them, so three sensors
    // give four points.
    QCOMPARE(chart.series.size(), 2);
    for (const ChartSeries &series : chart.series) {
        QCOMPARE(series.points.size(), 4);
        QCOMPARE(series.points.first(), QPointF(0, 0));
    }
    // Line 3: X from channels 1 ... 3, Y from channels 11 ... 13, the second point less
    // its offsets; points keep their order.
    const ChartSeries &later = chart.series[1];
    QCOMPARE(later.points[1], QPointF(10.3f, 110.3f));
    // Sensor 2 gives 20.3 - 20 = 0.3 and 120.3 - 100 = 20.3.
    QCOMPARE(later.points[2], QPointF(20.3f - 20.0f, 120.3f - 100.0f));
    QCOMPARE(later.points[3], QPointF(30.3f, 130.3f));
    // The grids hold X and Y separately, one row per series, with offsets applied and without the
    // origin.
    QCOMPARE(chart.gridTX[1], texts({"24-05-13,12:00:00", "10.3", "0.3", "30.3"}));
    QCOMPARE(chart.gridTY[1], texts({"24-05-13,12:00:00", "110.3", "20.3", "130.3"}));
    // The texts of a series are its points, the origin included: the console prints them.
    QCOMPARE(later.xTexts, texts({"0.0", "10.3", "0.3", "30.3"}));
    QCOMPARE(later.yTexts, texts({"0.0", "110.3", "20.3", "130.3"}));
}

void ChartPageTest::valueUnitFromTheGroupFile_data()
{
    QTest::addColumn<bool>("groupFile");
    QTest::addColumn<bool>("inUse");
    QTest::addColumn<int>("resultUnit");
    QTest::addColumn<QString>("unit");
    // ResultUnit 1 reads as "degrees", and 2 and 3 read as "mm"; unit 0, a group not in use, or no
    // group file at all leave the unit empty.
    QTest::newRow("no group file") << false << true << 1 << QString();
    QTest::newRow("Deg") << true << true << 1 << QStringLiteral("degrees");
    QTest::newRow("mm(Array)") << true << true << 2 << QStringLiteral("mm");
    QTest::newRow("mm(Point)") << true << true << 3 << QStringLiteral("mm");
    QTest::newRow("no unit chosen") << true << true << 0 << QString();
    QTest::newRow("group not in use") << true << false << 1 << QString();
}

// The chart's values are in the unit the device's 3DS group computes them in, as far as
// its group file says.
void ChartPageTest::valueUnitFromTheGroupFile()
{
    QFETCH(bool, groupFile);
    QFETCH(bool, inUse);
    QFETCH(int, resultUnit);
    QFETCH(QString, unit);
    ChartRig c;
    // The group file's path is built from the home folder and the device name, so device 2 must be
    // named before the file is written.
    c.rig.registry[2].DeviceSet.DeviceName = QStringLiteral("Dam A");
    if (groupFile) {
        _3DSGroupList groups;
        // Only the first group is written, which is the index store fills for the chart.
        groups[0].Use_flg = inUse;
        groups[0].ResultUnit = resultUnit;
        groups.Setting3DSSave(_3DSGroupList::filePath(c.rig.home.path(), QStringLiteral("Dam A")));
    }
    // Both chart kinds take the same unit. store runs twice on one rig, and the second call
    // replaces the first kind.
    for (const QString &kind : {QStringLiteral("3DS-H"), QStringLiteral("3DS-Tunnel")}) {
        c.store(kind, 1, 11, 3);
        c.check({1});
        QCOMPARE(c.page.chart.valueUnit, unit);
    }
}

void ChartPageTest::onlyTheStoredKindDraws_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("kind");
    QTest::newRow("profile") << QStringLiteral("3DS-H") << int(ChartKind::Profile);
    QTest::newRow("tunnel") << QStringLiteral("3DS-Tunnel") << int(ChartKind::Tunnel);
    // Kinds must match exactly, so "3DS-V-S" and "3DS-H" with a trailing blank both draw no chart.
    QTest::newRow("vertical single axis") << QStringLiteral("3DS-V-S") << int(ChartKind::None);
    QTest::newRow("name with a blank") << QStringLiteral("3DS-H ") << int(ChartKind::None);
}

void ChartPageTest::onlyTheStoredKindDraws()
{
    QFETCH(QString, stored);
    QFETCH(int, kind);
    ChartRig c;
    c.store(stored, 1, 1, 2);
    c.page.sensorType = QStringLiteral("3DS-H"); // the combo does not decide: the stored kind does
    c.check({0});
    QCOMPARE(int(c.page.chart.kind), kind);
    // A kind that draws nothing leaves the chart with no series at all, not with an empty series.
    QCOMPARE(c.page.chart.series.size(), kind == int(ChartKind::None) ? 0 : 1);
}

void ChartPageTest::dateTimeOfMoreThanSeventeenCharactersMatchesNothing()
{
    ChartRig c;
    c.store(QStringLiteral("3DS-H"), 1, 0, 2);
    // "2024-05-10,12:00:00" has 19 characters, while a line's date-time has 17, so this entry
    // matches no line of the file.
    c.page.dateTimes.append({QStringLiteral("2024-05-10,12:00:00"), false});
    c.page.clbDateTimeListClickCheck(int(c.page.dateTimes.size()) - 1, true);
    // The ticked entry still gets a series and a grid row, but both are empty.
    QCOMPARE(c.page.chart.series.size(), 1);
    QVERIFY(c.page.chart.series[0].points.isEmpty());
    QCOMPARE(c.page.chart.gridH[0], QStringList());
}

void ChartPageTest::shortLineKeepsCurvesDrawnSoFar()
{
    ChartRig c;
    QStringList lines = sampleLines();
    lines[1] = QStringLiteral("24-05-11,12:00:00,1,2"); // two columns only
    writeLines(c.dataPath, lines);
    c.store(QStringLiteral("3DS-H"), 1, 0, 4);
    c.page.clbDateTimeListClickCheck(0, true);
    // The flag is set directly rather than through the click handler, so nothing is drawn until
    // redraw below.
    c.page.dateTimes[1].checked = true;
    QVERIFY_THROWS_EXCEPTION(PlatformError, c.page.redraw());
    // The error leaves the series drawn so far in place, including the cut one.
    QCOMPARE(c.page.chart.series.size(), 2);
    QCOMPARE(c.page.chart.series[0].points.size(), 4);
    QCOMPARE(c.page.chart.series[1].points.size(), 2); // drawn up to the missing column
}

void ChartPageTest::autoSelect_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QList<int>>("checked");
    // The step is items divided by count, rounded half to even: 25 / 10 = 2.5 gives 2 and 35 / 10
    // = 3.5 gives 4. Every step-th entry from 0 is ticked, and so is the last entry, which is why
    // 34 appears; earlier ticks are cleared.
    QTest::newRow("25 by 10: step 2 (2.5 to even)") << 25 << QStringLiteral("10")
                                                    << QList<int>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24};
    QTest::newRow("35 by 10: step 4 (3.5 to even)") << 35 << QStringLiteral("10")
                                                    << QList<int>{0, 4, 8, 12, 16, 20, 24, 28, 32, 34};
    // 3 / 10 = 0.3 rounds to a step of 0, so nothing is ticked, and the earlier tick on entry 1 is
    // cleared as well.
    QTest::newRow("3 by 10: step 0, none") << 3 << QStringLiteral("10") << QList<int>{};
    // "x" counts as 1, so 4 / 1 = 4 ticks entry 0 and then the last entry, 3.
    QTest::newRow("not a number counts as 1") << 4 << QStringLiteral("x") << QList<int>{0, 3};
    QTest::newRow("empty list") << 0 << QStringLiteral("1") << QList<int>{};
    // A count of 0 leaves the list as it was, including the tick on entry 1.
    QTest::newRow("count 0 changes nothing") << 4 << QStringLiteral("0") << QList<int>{1};
}

void ChartPageTest::autoSelect()
{
    QFETCH(int, items);
    QFETCH(QString, count);
    QFETCH(QList<int>, checked);
    ChartRig c;
    for (int i = 0; i < items; ++i)
        c.page.dateTimes.append({QString::number(i), i == 1});
    c.page.autoSelect = count;
    c.page.Button1Click();
    QList<int> got;
    for (int i = 0; i < items; ++i) {
        if (c.page.dateTimes[i].checked)
            got << i;
    }
    QCOMPARE(got, checked);
}

void ChartPageTest::refreshFiltersByDateAndKeepsListWithoutFile()
{
    ChartRig c;
    c.store(QStringLiteral("3DS-H"), 1, 0, 2);
    c.page.viewFrom = QDate(2024, 5, 11);
    c.page.viewTo = QDate(2024, 5, 13);
    // The filter includes both ends: 11, 12 and 13 May are listed, while 10 and 14 May are not.
    c.page.btn_ResetClick();
    QStringList listed;
    for (const auto &item : std::as_const(c.page.dateTimes))
        listed << item.text;
    QCOMPARE(listed, texts({"24-05-11,12:00:00", "24-05-12,12:00:00", "24-05-13,12:00:00"}));

    // The stored file gone: the list stays as it was and the status bar says so.
    QVERIFY(QFile::remove(c.dataPath));
    c.page.btn_ResetClick();
    QCOMPARE(c.page.dateTimes.size(), 3);
    // Status bar panel 4 names the missing file, and no message box is shown.
    QVERIFY(c.rig.hooks.panels.value(4).contains(c.dataPath));
    QVERIFY(c.rig.hooks.messages.isEmpty());

    // A date that is no date stops the list there.
    QStringList lines = sampleLines();
    lines[2] = QStringLiteral("Date,Time,1,2");
    writeLines(c.dataPath, lines);
    c.page.viewFrom = QDate(2024, 5, 1);
    // Reading stops with PlatformError at that line, and the two lines before it stay listed.
    QVERIFY_THROWS_EXCEPTION(PlatformError, c.page.btn_ResetClick());
    QCOMPARE(c.page.dateTimes.size(), 2);
}

// The logger's dates are year first whatever the PC's date order: under a day-first or a
// month-first PC "26/05/12" is still 12 May 2026, not 26 May 2012 and not "no date".
void ChartPageTest::refreshReadsLoggerDatesYearFirst()
{
    for (const char *pc : {"en_US", "en_GB", "de_DE"}) {
        // The default locale is set before the rig is built, so every object made afterwards sees
        // that date order.
        QLocale::setDefault(QLocale(QString::fromLatin1(pc)));
        ChartRig c;
        writeLines(c.dataPath, {QStringLiteral("26/05/11,12:00:00,1"), QStringLiteral("26/05/12,12:00:00,1"),
                                QStringLiteral("2026.06.12,12:00:00,1"), QStringLiteral("26-06-13,12:00:00,1")});
        c.store(QStringLiteral("3DS-H"), 1, 0, 1);
        c.page.viewFrom = QDate(2026, 5, 12);
        c.page.viewTo = QDate(2026, 6, 12);
        c.page.btn_ResetClick();
        QStringList texts;
        for (const auto &item : std::as_const(c.page.dateTimes))
            texts << item.text;
        QCOMPARE(texts, (QStringList{QStringLiteral("26/05/12,12:00:00"), QStringLiteral("2026.06.12,12:00:00")}));
    }
    // Restores the system locale so that later tests do not run under the last one set here.
    QLocale::setDefault(QLocale::system());
}

void ChartPageTest::dataFileChoiceFillsLists()
{
    ChartRig c;
    // Two paths are queued, one for each data-file click below.
    c.rig.hooks.paths << c.dataPath << c.dataPath;
    c.page.SpeedButton25Click();
    c.page.SpeedButton25Click();
    QCOMPARE(c.page.dataFile, c.dataPath);
    QCOMPARE(c.page.rowData.size(), 5);
    // Each click adds the file's five lines to the offset-time combo again, so 2 × 5 = 10.
    QCOMPARE(c.page.offsetTimeItems.size(), 10); // the combo's list is not emptied
    QCOMPARE(c.page.dateTimes.size(), 5);        // the date-time list is
    QCOMPARE(c.page.dateTimes[0].text, QStringLiteral("24-05-10,12:00:00"));
    // Nothing is stored before "Apply".
    QCOMPARE(c.settings.device(2).FilePath, QString());
}

void ChartPageTest::offsetsFromALine()
{
    ChartRig c;
    // Loads the file directly, without the dialog hook.
    c.page.chooseDataFile(c.dataPath);
    c.page.startNo = QStringLiteral("2");
    c.page.yStartNo = QStringLiteral("12");
    c.page.quantity = QStringLiteral("3");
    c.page.sensorType = QStringLiteral("3DS-Tunnel");
    c.page.cbb3DSInitTimeChange(QStringLiteral("24-05-11,12:00:00"));
    QCOMPARE(c.page.offsetX.mid(0, 4), texts({"20.100", "30.100", "40.100", ""}));
    // Y starts at channel 12, so the values run from 120.100 to 140.100.
    QCOMPARE(c.page.offsetY.mid(0, 3), texts({"120.100", "130.100", "140.100"}));

    // A single-axis kind leaves the Y grid empty; no matching line leaves both empty.
    c.page.sensorType = QStringLiteral("3DS-H");
    c.page.cbb3DSInitTimeChange(QStringLiteral("24-05-12,12:00:00"));
    QCOMPARE(c.page.offsetX[0], QStringLiteral("20.200"));
    QCOMPARE(c.page.offsetY[0], QString());
    // 1 June matches no line of the file, so the X grid is emptied as well.
    c.page.cbb3DSInitTimeChange(QStringLiteral("24-06-01,00:00:00"));
    QCOMPARE(c.page.offsetX[0], QString());

    c.page.quantity = QStringLiteral("0");
    c.page.cbb3DSInitTimeChange(QStringLiteral("24-05-12,12:00:00"));
    // A quantity of 0 is refused with a message, and it is the only message so far.
    QCOMPARE(c.rig.hooks.messages, QStringList{QStringLiteral("Quantity is \"0\"")});

    // Choosing a group shows its stored text without taking offsets from it.
    c.page.clb3DSGroupListClick(3);
    c.page.quantity = QStringLiteral("3");
    c.page.cbb3DSInitTimeChange(QStringLiteral("24-05-12,12:00:00"));
    // Group 3 has nothing stored, so its offsets show as "0.0", and the next date change keeps
    // them.
    QCOMPARE(c.page.offsetX[0], QStringLiteral("0.0"));
    // After a click on the combo, the next change reads the rows again; with the rows cleared, it
    // reports "Empty RowData.".
    c.page.cbb3DSInitTimeClick();
    c.page.rowData.clear();
    c.page.cbb3DSInitTimeChange(QStringLiteral("24-05-12,12:00:00"));
    QCOMPARE(c.rig.hooks.messages.last(), QStringLiteral("Empty RowData."));
}

void ChartPageTest::applyAndClearStoreTheGroup()
{
    ChartRig c;
    c.page.open(nullptr);
    // Index 4 is the fifth group, which is stored as ChartSets[4].
    c.page.clb3DSGroupListClick(4);
    c.page.groupChecked[4] = true;
    c.page.dataFile = c.dataPath;
    c.page.sensorType = QStringLiteral("3DS-Tunnel");
    c.page.startNo = QStringLiteral("3");
    // "x" is not a number and is stored as 0, as "abc" is for Y offset 1 below.
    c.page.yStartNo = QStringLiteral("x");
    c.page.quantity = QStringLiteral("8");
    c.page.length = QStringLiteral("1000");
    c.page.offsetX[0] = QStringLiteral("1.25");
    // Index 254, near the end of the offset array, is stored too.
    c.page.offsetX[254] = QStringLiteral("-2");
    c.page.offsetY[1] = QStringLiteral("abc");
    c.page.offsetTime = QStringLiteral("24-05-12,12:00:00");
    c.page.viewFrom = QDate(2024, 5, 1);
    c.page.viewTo = QDate(2024, 5, 31);
    // Apply writes the settings file, and a fresh ChartSettings reads it back below.
    c.page.btn3DSApplyClick();

    ChartSettings stored;
    stored.open(c.page.settingsPath());
    const GroupInfo &info = stored.device(2);
    QCOMPARE(info.FilePath, c.dataPath);
    QCOMPARE(info.SensorType, QStringLiteral("3DS-Tunnel"));
    const ChartSet &set = info.ChartSets[4];
    QVERIFY(set.Use_flg);
    QCOMPARE(set.XStartNo, 3);
    QCOMPARE(set.YStartNo, 0);
    QCOMPARE(set.Qtn, 8);
    QCOMPARE(set.Length, 1000);
    QCOMPARE(set.XOffset[0], 1.25f);
    QCOMPARE(set.XOffset[254], -2.0f);
    QCOMPARE(set.YOffset[1], 0.0f);
    QCOMPARE(set.OffsetTime, QStringLiteral("24-05-12,12:00:00"));
    QCOMPARE(dateTimeFromDays(set.ViewStartTime).date(), QDate(2024, 5, 1));
    QCOMPARE(dateTimeFromDays(set.ViewEndTime).date(), QDate(2024, 5, 31));
    // Only the chosen group is marked in use; group 1 stays off.
    QVERIFY(!stored.device(2).ChartSets[0].Use_flg);

    // Showing the window again reads it all back.
    c.page.open(nullptr);
    QVERIFY(c.page.groupChecked[4]);
    c.page.clb3DSGroupListClick(4);
    // The stored 1.25 comes back as text when the group is clicked.
    QCOMPARE(c.page.offsetX[0], QStringLiteral("1.25"));
    QCOMPARE(c.page.quantity, QStringLiteral("8"));

    c.page.SpeedButton16Click(); // "Clear"
    stored.open(c.page.settingsPath());
    // "Clear" zeroes the group's offsets in the file but keeps its quantity, and the page shows
    // the zeros as "0.00".
    QCOMPARE(stored.device(2).ChartSets[4].XOffset[0], 0.0f);
    QCOMPARE(stored.device(2).ChartSets[4].Qtn, 8);
    QCOMPARE(c.page.offsetY[7], QStringLiteral("0.00"));
}

void ChartPageTest::titleFollowsGroupChoice_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("chosen");
    // The title is "3DS Chart[", then the parent's text if there is one, the device text and the
    // group, then "]"; open always starts at Group1.
    QTest::newRow("top level") << QString() << QStringLiteral("Demo Logger") << 2
                               << QStringLiteral("3DS Chart[Demo Logger:Group1]")
                               << QStringLiteral("3DS Chart[Demo Logger:Group3]");
    QTest::newRow("below a site") << QStringLiteral("Site A") << QStringLiteral("SL01") << 15
                                  << QStringLiteral("3DS Chart[Site A:SL01:Group1]")
                                  << QStringLiteral("3DS Chart[Site A:SL01:Group16]");
    // Choosing a group keeps the title up to its first ":G" and adds the new group, so "A:Gate"
    // shortens to "A".
    QTest::newRow("name with :G") << QString() << QStringLiteral("A:Gate") << 1
                                  << QStringLiteral("3DS Chart[A:Gate:Group1]")
                                  << QStringLiteral("3DS Chart[A:Group2]");
}

void ChartPageTest::titleFollowsGroupChoice()
{
    QFETCH(QString, parent);
    QFETCH(QString, device);
    QFETCH(int, group);
    QFETCH(QString, opened);
    QFETCH(QString, chosen);
    ChartRig c;
    DeviceNode top;
    DeviceNode node;
    node.text = device;
    if (!parent.isEmpty()) {
        top.text = parent;
        node.parent = &top;
    }
    QVERIFY(c.page.open(&node));
    QCOMPARE(c.page.title, opened);
    // The list index is 0-based and the title is 1-based, so index 2 shows Group3.
    c.page.clb3DSGroupListClick(group);
    QCOMPARE(c.page.title, chosen);

    c.rig.session.Selected_index = -1; // no device: nothing opens
    c.page.title.clear();
    QVERIFY(!c.page.open(&node));
    // An open that is refused leaves the title as it was.
    QCOMPARE(c.page.title, QString());
}

void ChartPageTest::numberFormats_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // A whole number still gets one decimal, and "." stays the decimal point under the "," locale
    // too.
    QTest::newRow("whole") << 3.0 << QStringLiteral("3.0");
    QTest::newRow("two decimals") << 0.25 << QStringLiteral("0.25");
    QTest::newRow("rounded to three") << -1.23456 << QStringLiteral("-1.235");
    // -0.0001 rounds to zero and loses its sign.
    QTest::newRow("tiny negative") << -0.0001 << QStringLiteral("0.0");
    // No group separator is written: 1847.4321 becomes "1847.432".
    QTest::newRow("thousands without a separator") << 1847.4321 << QStringLiteral("1847.432");
}

void ChartPageTest::numberFormats()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(formatValue(value), text);
}

// QTEST_GUILESS_MAIN builds only a QCoreApplication, so the page model runs with no widgets.
QTEST_GUILESS_MAIN(ChartPageTest)
#include "tst_chartpage.moc"
