// The 3DS calculation panel and its operations on a device tree: loading a device's
// groups, "Apply" with its conflict test, the type and unit couplings, picking initial
// values from a data file, "Calculation", and the periodic pass that visits other devices.

#include "app/errorlog.h"
#include "app/programfolder.h"
#include "registry/devicetreeactions.h"
#include "results/results3dsactions.h"
#include "support/testfiles.h"
#include "support/testrig.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace kvl;
using namespace kvl::test;

namespace {

using Unit = Setting3DSPanel::Unit;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Two devices, A and B, both with 3DS calculation on; A also with the scheduled download.
struct Rig : TestRig {
    DeviceTreeActions tree{session};
    Results3DSActions results{session, tree};

    Rig()
    {
        DeviceRegistry stored;
        const QStringList names{QStringLiteral("A"), QStringLiteral("B")};
        for (int k = 0; k < 2; ++k) {
            Setup s;
            s.DeviceSet.TreeIndex = k;
            s.DeviceSet.TreeParentsIndex = -1;
            s.DeviceSet.DeviceName = names[k];
            s.ScheduleSet.SchDown = k == 0;
            s.ScheduleSet._3DSCal = true;
            s.ScheduleSet.intervalMin = 60;
            s.ScheduleSet.DelayMin = 5;
            s.SaveFileSet.SavePath = joinPath(home.path(), QStringLiteral("Data"));
            s.SaveFileSet.FileName1 = names[k];
            s.SaveFileSet.FileName2 = names[k] + QStringLiteral("_backup");
            stored[k] = s;
        }
        stored.SettingSave(home.path());
        QDir(home.path()).mkdir(QStringLiteral("Data"));
        tree.startUp();
    }
    Setting3DSPanel &panel() { return results.panel(); }
    QString dataFile(const QString &name) const { return home.filePath(QStringLiteral("Data/") + name + QStringLiteral(".TXT")); }
    QString resultFile(const QString &name) const
    {
        return home.filePath(QStringLiteral("Data/3DSData/") + name + QStringLiteral("_3DS.TXT"));
    }
    // Group g of the shown device: single axis, mm(Point), channels from 1.
    void applyGroup(int g, int quantity, const QStringList &xValues)
    {
        results.clb3DSGroupListClick(g);
        panel().groupChecked[size_t(g)] = true;
        panel().quantity = QString::number(quantity);
        panel().length = QStringLiteral("500");
        panel().startCh = QStringLiteral("1");
        const QString name = registry[session.Selected_index].DeviceSet.DeviceName;
        panel().resultPath = home.filePath(QStringLiteral("Data/3DSData"));
        panel().resultFileName = name + QStringLiteral("_3DS");
        for (int k = 0; k < xValues.size(); ++k)
            panel().xValues[size_t(k)] = xValues[k];
        QVERIFY(results.btn3DSApplyClick());
    }
};

} // namespace

class Results3DSTest : public QObject {
    Q_OBJECT
private slots:
    void deviceWithoutGroupFile();
    void applyStoresTheCurrentGroup();
    void applyRefusesResultsOverTheDataFile();
    void typeAndUnitCouplings();
    void initialValuesFromADataFile();
    void calculationAndPeriodicPass();
    void calculationLeavesTheCurrentGroupShown();
    void damagedGroupFileIsNeverWrittenBack();
    void damagedGroupFileLendsNoGroups();
    void resultFileIsNeverTheDataFile_data();
    void resultFileIsNeverTheDataFile();
    void applyAfterStartUpStoresTheMarkedDevicesOwn();
    void calculationSaysWhatItDidAndAppendsNoDuplicates();
};

void Results3DSTest::deviceWithoutGroupFile()
{
    Rig rig;
    rig.tree.ProjectViewClick(1);
    QVERIFY(rig.panel().visible);
    QCOMPARE(rig.panel().currentGroup, 0);
    QCOMPARE(rig.panel().groupChecked, (std::array<bool, 16>{}));
    QCOMPARE(rig.panel().quantity, QStringLiteral("0"));
    QCOMPARE(rig.panel().xValues[0], QStringLiteral("0.00"));
    QVERIFY(!QFile::exists(rig.results.groupFilePath(1)));

    // A group node hides the panel; 3DS calculation switched off on a device too.
    rig.tree.page().userSetChecked(SetupPageModel::ckb3DSCal, false);
    QVERIFY(!rig.panel().visible);
    rig.tree.page().userSetChecked(SetupPageModel::ckb3DSCal, true);
    QVERIFY(rig.panel().visible);
    QCOMPARE(rig.panel().resultFileName, QStringLiteral("B_3DS"));
    QCOMPARE(rig.panel().resultPath, joinPath(joinPath(rig.home.path(), QStringLiteral("Data")), QStringLiteral("3DSData")));
}

void Results3DSTest::applyStoresTheCurrentGroup()
{
    Rig rig;
    rig.tree.ProjectViewClick(1);
    rig.panel().resultFileName = QStringLiteral("B_3DS");
    rig.results.clb3DSGroupListClick(2);
    rig.panel().groupChecked[2] = true;
    rig.panel().cbb3DSSensorTypeChange(QStringLiteral("3DS-V-D"));
    rig.panel().rdb3DSCalUnitDegClick();
    rig.panel().initTime = QStringLiteral("2023-05-01,12:00:00.5");
    rig.panel().startCh = QStringLiteral("3");
    rig.panel().yStartNo = QStringLiteral("x"); // not an integer: 0
    rig.panel().quantity = QStringLiteral("3");
    rig.panel().length = QStringLiteral("500");
    for (int k = 0; k < 5; ++k) {
        rig.panel().xValues[size_t(k)] = QString::number(k + 1) + QStringLiteral(".5");
        rig.panel().yValues[size_t(k)] = QStringLiteral("-0.25");
    }
    rig.panel().yValues[1] = QStringLiteral("abc");
    QVERIFY(rig.results.btn3DSApplyClick());

    _3DSGroupList stored;
    stored.Setting3DSOpen(rig.results.groupFilePath(1));
    const _3DSGroupInfo &g = stored[2];
    QVERIFY(g.Use_flg);
    QCOMPARE(g.SensorType, int(Type3DS_V_D));
    QCOMPARE(g.ResultUnit, 1);
    QCOMPARE(g.Mode, 2);
    QCOMPARE(g.InitDateTime, QStringLiteral("2023-05-01,12:00:00"));
    QCOMPARE(g.XStartCh, 3);
    QCOMPARE(g.YStartCh, 0);
    QCOMPARE(g.SensorQtn, 3);
    QCOMPARE(g.SensorLength, 500);
    QCOMPARE(g.SensorInfo[2].P_Offset, 3.5f);
    QCOMPARE(g.SensorInfo[0].R_Offset, -0.25f);
    QCOMPARE(g.SensorInfo[1].R_Offset, 0.0f);
    QCOMPARE(g.SensorInfo[3].P_Offset, 0.0f); // beyond the quantity
    QVERIFY(!stored[0].Use_flg);

    // The result folder and name are in Setting.dat at once.
    DeviceRegistry reread;
    reread.SettingOpen(rig.home.path());
    QCOMPARE(reread[1].SaveFileSet._3DSFileName, QStringLiteral("B_3DS"));

    // A free type text leaves the stored type as it was.
    rig.panel().sensorType = QStringLiteral("x");
    QVERIFY(rig.results.btn3DSApplyClick());
    stored.Setting3DSOpen(rig.results.groupFilePath(1));
    QCOMPARE(stored[2].SensorType, int(Type3DS_V_D));
}

void Results3DSTest::applyRefusesResultsOverTheDataFile()
{
    Rig rig;
    rig.tree.ProjectViewClick(0);
    rig.applyGroup(0, 1, {QStringLiteral("1")});
    const QByteArray before = readAll(rig.results.groupFilePath(0));

    rig.panel().resultPath = joinPath(rig.home.path(), QStringLiteral("Data"));
    rig.panel().resultFileName = QStringLiteral("A");
    rig.panel().quantity = QStringLiteral("7");
    QVERIFY(!rig.results.btn3DSApplyClick());
    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral("Change save folder or file name for 3DS result data")});
    QCOMPARE(rig.panel().resultPath, QString());
    QCOMPARE(rig.panel().resultFileName, QString());
    QCOMPARE(rig.registry[0].SaveFileSet._3DSFileName, QString());
    QCOMPARE(readAll(rig.results.groupFilePath(0)), before);
}

void Results3DSTest::typeAndUnitCouplings()
{
    Setting3DSPanel panel;
    panel.yValues[0] = QStringLiteral("1.5");
    panel.yStartNo = QStringLiteral("9");
    panel.cbb3DSSensorTypeChange(QStringLiteral("3DS-H"));
    QVERIFY(!panel.yEnabled);
    QCOMPARE(panel.yStartNo, QStringLiteral("0"));
    QCOMPARE(panel.yValues[0], QString());
    // A double-axis type makes the Y inputs editable again.
    panel.cbb3DSSensorTypeChange(QStringLiteral("IPI-D"));
    QVERIFY(panel.yEnabled);

    panel.rdb3DSCalUnitDegClick();
    QVERIFY(panel.endFix);
    panel.rdb3DSCalUnitMMClick();
    QVERIFY(panel.endFix);
    panel.rdb3DSCalUnitMMEachClick();
    QVERIFY(!panel.endFix);

    // Showing a reset group leaves the unit buttons as they were.
    panel.unit = Unit::MMArray;
    panel.GroupListSelect(_3DSGroupInfo{});
    QCOMPARE(panel.unit, Unit::MMArray);
    QVERIFY(!panel.endFix);
}

void Results3DSTest::initialValuesFromADataFile()
{
    Rig rig;
    rig.tree.ProjectViewClick(0);
    rig.panel().startCh = QStringLiteral("2");
    rig.panel().yStartNo = QStringLiteral("4");
    rig.panel().quantity = QStringLiteral("0");
    const QString file = rig.dataFile(QStringLiteral("pick"));
    writeFile(file, "23-05-01 12:00:00,9,1.5,2.5,3.5,4.5\r\n23-05-01 13:00:00,9,1.0,2.0,3.0\r\n");

    rig.hooks.paths << file;
    rig.results.SpeedButton25Click();
    QCOMPARE(rig.panel().initTimeItems, (QStringList{QStringLiteral("23-05-01,12:00:00"), QStringLiteral("23-05-01,13:00:00")}));
    rig.results.cbb3DSInitTimeChange(QStringLiteral("23-05-01,12:00:00"));
    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral("Quantity is \"0\"")});

    rig.panel().quantity = QStringLiteral("2");
    rig.panel().cbb3DSSensorTypeChange(QStringLiteral("3DS-V-D"));
    rig.results.cbb3DSInitTimeChange(QStringLiteral("23-05-01,12:00:00"));
    QCOMPARE(rig.panel().xValues[0], QStringLiteral("1.5"));
    QCOMPARE(rig.panel().xValues[1], QStringLiteral("2.5"));
    QCOMPARE(rig.panel().yValues[1], QStringLiteral("4.5"));
    // The second line is short: what it has is taken, the rest stays empty.
    rig.results.cbb3DSInitTimeChange(QStringLiteral("23-05-01,13:00:00"));
    QCOMPARE(rig.panel().yValues[0], QStringLiteral("3.0"));
    QCOMPARE(rig.panel().yValues[1], QString());

    // Showing a group from the list holds the pick-up back until the combo is used.
    rig.results.clb3DSGroupListClick(1);
    rig.results.cbb3DSInitTimeChange(QStringLiteral("23-05-01,12:00:00"));
    QCOMPARE(rig.panel().xValues[0], QStringLiteral("0.00"));

    // A cancelled dialog keeps the raw data.
    rig.results.SpeedButton25Click();
    QCOMPARE(rig.panel().rowData.size(), 2);
}

void Results3DSTest::calculationAndPeriodicPass()
{
    Rig rig;
    // A: Group1 one sensor at channel 1. B: Group1 two sensors.
    rig.tree.ProjectViewClick(0);
    rig.applyGroup(0, 1, {QStringLiteral("0")});
    rig.tree.ProjectViewClick(1);
    rig.applyGroup(0, 2, {QStringLiteral("0"), QStringLiteral("0")});

    // The manual button: B's data file converted and deleted.
    writeFile(rig.dataFile(QStringLiteral("B")), "d,t,1.0,2.0\r\n");
    QVERIFY(rig.results.btn3DSCalClick());
    QCOMPARE(readAll(rig.resultFile(QStringLiteral("B"))), QByteArray("d,t,8.7262,17.4497\r\n"));
    QVERIFY(!QFile::exists(rig.dataFile(QStringLiteral("B"))));

    // The pass visits A (scheduled) only; keeping the data file, it converts each line once.
    rig.panel().keepDataFile = true;
    writeFile(rig.dataFile(QStringLiteral("A")), "d,t,1.0\r\n");
    rig.results.tmr3DSCalTimer();
    rig.results.tmr3DSCalTimer();
    QCOMPARE(readAll(rig.resultFile(QStringLiteral("A"))), QByteArray("d,t,8.7262\r\n"));
    writeFile(rig.dataFile(QStringLiteral("A")), "d,u,2.0\r\n", QIODevice::Append);
    rig.results.tmr3DSCalTimer();
    QCOMPARE(readAll(rig.resultFile(QStringLiteral("A"))), QByteArray("d,t,8.7262\r\nd,u,17.4497\r\n"));
    // A data file replaced by a new download is converted whole.
    writeFile(rig.dataFile(QStringLiteral("A")), "e,t,1.0\r\n");
    rig.results.tmr3DSCalTimer();
    QCOMPARE(readAll(rig.resultFile(QStringLiteral("A"))), QByteArray("d,t,8.7262\r\nd,u,17.4497\r\ne,t,8.7262\r\n"));

    // Afterwards the groups and the panel are B's again: "Apply" writes B's groups.
    QCOMPARE(rig.results.groups()[0].SensorQtn, 2);
    QCOMPARE(rig.panel().quantity, QStringLiteral("2"));
    QVERIFY(rig.results.btn3DSApplyClick());
    _3DSGroupList b;
    b.Setting3DSOpen(rig.results.groupFilePath(1));
    QCOMPARE(b[0].SensorQtn, 2);
}

void Results3DSTest::calculationLeavesTheCurrentGroupShown()
{
    Rig rig;
    rig.tree.ProjectViewClick(1);
    rig.applyGroup(1, 2, {QStringLiteral("0"), QStringLiteral("0")});
    rig.applyGroup(0, 1, {QStringLiteral("0")});
    writeFile(rig.dataFile(QStringLiteral("B")), "d,t,1.0,2.0\r\n");
    QVERIFY(rig.results.btn3DSCalClick());

    // Group1 is current and shown; "Apply" leaves Group2 as it was.
    QCOMPARE(rig.panel().currentGroup, 0);
    QCOMPARE(rig.panel().quantity, QStringLiteral("1"));
    QVERIFY(rig.results.btn3DSApplyClick());
    _3DSGroupList b;
    b.Setting3DSOpen(rig.results.groupFilePath(1));
    QCOMPARE(b[0].SensorQtn, 1);
    QCOMPARE(b[1].SensorQtn, 2);
}

void Results3DSTest::damagedGroupFileIsNeverWrittenBack()
{
    Rig rig;
    rig.tree.ProjectViewClick(1);
    rig.applyGroup(3, 2, {QStringLiteral("1"), QStringLiteral("2")}); // B's groups in memory
    const QString a = rig.results.groupFilePath(0);
    writeFile(a, QByteArray(1000, '\x01'));
    rig.tree.ProjectViewClick(0); // reported, not thrown
    QCOMPARE(rig.hooks.panels.value(4).left(21), QStringLiteral("Read beyond end of fi"));
    QVERIFY_THROWS_EXCEPTION(PlatformError, rig.results.btn3DSApplyClick());
    QCOMPARE(readAll(a), QByteArray(1000, '\x01'));
}

// B's group file is cut short after A's groups were shown: B has no groups (the panel
// says why), and neither "Calculation" nor the periodic pass computes B with A's groups.
void Results3DSTest::damagedGroupFileLendsNoGroups()
{
    Rig rig;
    rig.tree.ProjectViewClick(0);
    rig.applyGroup(0, 2, {QStringLiteral("0"), QStringLiteral("0")});
    rig.applyGroup(1, 1, {QStringLiteral("0")});
    rig.registry[1].SaveFileSet._3DSSavePath = rig.home.filePath(QStringLiteral("Data/3DSData"));
    rig.registry[1].SaveFileSet._3DSFileName = QStringLiteral("B_3DS");
    const QString bGroups = rig.results.groupFilePath(1);
    writeFile(bGroups, QByteArray(100, '\x01'));
    const QByteArray bData("24-05-01,12:00:00,1.0,2.0\r\n");
    writeFile(rig.dataFile(QStringLiteral("B")), bData);

    rig.tree.ProjectViewClick(1); // reported, not thrown
    QVERIFY(rig.hooks.panels.value(4).contains(QStringLiteral("s3DS_B.dat")));
    QCOMPARE(rig.panel().groupChecked, (std::array<bool, 16>{}));
    QCOMPARE(rig.panel().quantity, QStringLiteral("0"));
    QVERIFY2(rig.panel().groupsNotice.contains(QStringLiteral("s3DS_B.dat")), qPrintable(rig.panel().groupsNotice));
    QCOMPARE(rig.panel().resultFileName, QStringLiteral("B_3DS"));

    QVERIFY(!rig.results.btn3DSCalClick());
    QCOMPARE(rig.hooks.messages.size(), 1);
    QVERIFY2(rig.hooks.messages[0].contains(QStringLiteral("s3DS_B.dat")), qPrintable(rig.hooks.messages[0]));
    QVERIFY(!QFile::exists(rig.resultFile(QStringLiteral("B"))));
    QCOMPARE(readAll(rig.dataFile(QStringLiteral("B"))), bData);
    QCOMPARE(readAll(bGroups), QByteArray(100, '\x01'));

    // The periodic pass: B refused and reported, A (also scheduled now) still computed.
    rig.registry[1].ScheduleSet.SchDown = true;
    writeFile(rig.dataFile(QStringLiteral("A")), "24-05-01,12:00:00,1.0,2.0\r\n");
    rig.results.tmr3DSCalTimer();
    QCOMPARE(readAll(rig.resultFile(QStringLiteral("A"))), QByteArray("24-05-01,12:00:00,8.7262,17.4497,8.7262\r\n"));
    QVERIFY(!QFile::exists(rig.resultFile(QStringLiteral("B"))));
    QCOMPARE(readAll(rig.dataFile(QStringLiteral("B"))), bData);
    const QByteArray log = readAll(rig.home.filePath(QStringLiteral("LogFile.Log")));
    QVERIFY2(log.contains("s3DS_B.dat"), log.constData());
    // The next passes do not log it again while it lasts.
    rig.results.tmr3DSCalTimer();
    QCOMPARE(readAll(rig.home.filePath(QStringLiteral("LogFile.Log"))), log);
    // The selected device's groups are none afterwards either.
    QCOMPARE(rig.results.groups()[0].SensorQtn, 0);
}

void Results3DSTest::resultFileIsNeverTheDataFile_data()
{
    QTest::addColumn<QString>("folder"); // "@" stands for the program folder
    QTest::addColumn<QString>("name");
    QTest::newRow("relative folder") << "Data" << "A";
    QTest::newRow("dot") << "@/Data/." << "A";
    QTest::newRow("dot dot") << "@/Data/../Data" << "A";
    QTest::newRow("doubled separator") << "@//Data/" << "A";
    QTest::newRow("link to the folder") << "@/DataLink" << "A";
    QTest::newRow("backup is the data file") << "@/Data" << "Z";
}

// However the folder is written, a result or backup file that is the data file is refused
// by "Apply", and, when Setting.dat holds it anyway, by the computation: nothing is
// written and the data file stays whole.
void Results3DSTest::resultFileIsNeverTheDataFile()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    Rig rig;
    folder.replace(u'@', rig.home.path());
    QVERIFY(QFile::link(rig.home.filePath(QStringLiteral("Data")), rig.home.filePath(QStringLiteral("DataLink"))));
    rig.tree.ProjectViewClick(0);
    rig.applyGroup(0, 1, {QStringLiteral("0")});
    if (name == u"Z") { // the data file is named as a backup file
        rig.registry[0].SaveFileSet.FileName1 = QStringLiteral("Z_BackUp");
        rig.tree.page().setText(SetupPageModel::edtSaveFile1, QStringLiteral("Z_BackUp"));
    }
    const QString dataFile = rig.results.dataFilePath(rig.registry[0]);
    const QByteArray data("24-05-01,12:00:00,1.0\r\n");
    writeFile(dataFile, data);

    rig.panel().resultPath = folder;
    rig.panel().resultFileName = name;
    QVERIFY(!rig.results.btn3DSApplyClick());
    QCOMPARE(rig.hooks.messages, QStringList{QStringLiteral("Change save folder or file name for 3DS result data")});
    QCOMPARE(rig.registry[0].SaveFileSet._3DSFileName, QString());

    rig.hooks.messages.clear();
    rig.registry[0].SaveFileSet._3DSSavePath = folder;
    rig.registry[0].SaveFileSet._3DSFileName = name;
    QVERIFY(!rig.results.btn3DSCalClick());
    QCOMPARE(rig.hooks.messages.size(), 1);
    QVERIFY2(rig.hooks.messages[0].contains(QStringLiteral("data file")), qPrintable(rig.hooks.messages[0]));
    QCOMPARE(readAll(dataFile), data);
    QVERIFY(!QFile::exists(rig.home.filePath(QStringLiteral("Data/Z_BackUp_BackUp.TXT"))));
    QVERIFY(!QFile::exists(rig.home.filePath(QStringLiteral("Data/A_BackUp.TXT"))));
}

// Right after start-up the mark is on B, and the pass over every node proposed A's result
// folder on the way: the panel holds B's own, and "Apply" keeps them.
void Results3DSTest::applyAfterStartUpStoresTheMarkedDevicesOwn()
{
    Rig rig;
    {
        DeviceRegistry stored;
        stored.SettingOpen(rig.home.path());
        stored[1].SaveFileSet._3DSSavePath = rig.home.filePath(QStringLiteral("BResults"));
        stored[1].SaveFileSet._3DSFileName = QStringLiteral("B_own");
        stored.SettingSave(rig.home.path());
    }
    rig.tree.startUp();
    QCOMPARE(rig.panel().resultFileName, QStringLiteral("B_own"));
    QCOMPARE(rig.panel().resultPath, rig.home.filePath(QStringLiteral("BResults")));
    QVERIFY(rig.results.btn3DSApplyClick());
    DeviceRegistry reread;
    reread.SettingOpen(rig.home.path());
    QCOMPARE(reread[1].SaveFileSet._3DSFileName, QStringLiteral("B_own"));
    QCOMPARE(reread[1].SaveFileSet._3DSSavePath, rig.home.filePath(QStringLiteral("BResults")));
    // "Calculation" computes the device the panel shows, too.
    QCOMPARE(rig.session.Selected_index, -1);
    writeFile(rig.dataFile(QStringLiteral("B")), "24-05-01,12:00:00,1.0\r\n");
    rig.results.btn3DSCalClick();
    QVERIFY2(rig.hooks.panels.value(4).startsWith(QStringLiteral("Calculation: no group in use")),
             qPrintable(rig.hooks.panels.value(4)));
}

void Results3DSTest::calculationSaysWhatItDidAndAppendsNoDuplicates()
{
    Rig rig;
    rig.tree.ProjectViewClick(1);
    rig.applyGroup(0, 2, {QStringLiteral("0"), QStringLiteral("0")});
    rig.applyGroup(2, 1, {QStringLiteral("0")});
    QList<CalculationOutcome> outcomes;
    connect(&rig.results, &Results3DSActions::calculated, &rig.results,
            [&](int index, const CalculationOutcome &o) {
                QCOMPARE(index, 1);
                outcomes << o;
            });
    const QString data = rig.dataFile(QStringLiteral("B"));
    const QString result = rig.resultFile(QStringLiteral("B"));
    const QString backup = rig.home.filePath(QStringLiteral("Data/3DSData/B_3DS_BackUp.TXT"));
    const QByteArray two("24-05-01,12:00:00,1.0,2.0\r\n24-05-01,13:00:00,1.0,2.0\r\n");
    const QByteArray rows("24-05-01,12:00:00,8.7262,17.4497,8.7262\r\n24-05-01,13:00:00,8.7262,17.4497,8.7262\r\n");

    writeFile(data, two);
    QVERIFY(rig.results.btn3DSCalClick());
    QCOMPARE(readAll(result), rows);
    QCOMPARE(readAll(backup), rows);
    QCOMPARE(rig.hooks.progress.value(Results3DSActions::ProgressBar).last(), 100);
    QCOMPARE(rig.hooks.panels.value(4),
             QStringLiteral("Calculation: 2 lines appended to %1 and its backup; %2 was deleted.")
                 .arg(QDir::toNativeSeparators(result), QDir::toNativeSeparators(data)));
    QCOMPARE(outcomes.size(), 1);
    QCOMPARE(outcomes[0].groups, (QList<int>{0, 2}));
    QCOMPARE(outcomes[0].resultLinesAppended, 2);
    QCOMPARE(outcomes[0].resultFileOffset, 0);
    QVERIFY(outcomes[0].dataFileDeleted);

    // The same download again with one new line: only the new line is appended.
    writeFile(data, two + "24-05-01,14:00:00,0,0\r\n");
    QVERIFY(rig.results.btn3DSCalClick());
    const QByteArray three = rows + "24-05-01,14:00:00,0.000,0.000,0.000\r\n";
    QCOMPARE(readAll(result), three);
    QCOMPARE(readAll(backup), three);
    QCOMPARE(outcomes.last().resultFileOffset, rows.size());
    QVERIFY2(rig.hooks.panels.value(4).startsWith(QStringLiteral("Calculation: 1 lines appended to")),
             qPrintable(rig.hooks.panels.value(4)));
    QVERIFY(rig.hooks.panels.value(4).contains(QStringLiteral("(2 already there)")));

    // Nothing new, the data file kept: said so, no error, nothing appended.
    rig.panel().keepDataFile = true;
    writeFile(data, two);
    QVERIFY(rig.results.btn3DSCalClick());
    QCOMPARE(readAll(result), three);
    QCOMPARE(rig.hooks.panels.value(4),
             QStringLiteral("Calculation: nothing new, all 2 lines are already in %1; %2 is kept.")
                 .arg(QDir::toNativeSeparators(result), QDir::toNativeSeparators(data)));
    QVERIFY(QFile::exists(data));
    QVERIFY(rig.hooks.messages.isEmpty());

    // Each file on its own: the result file moved away, the backup kept whole.
    QVERIFY(QFile::remove(result));
    QVERIFY(rig.results.btn3DSCalClick());
    QCOMPARE(readAll(result), rows);
    QCOMPARE(readAll(backup), three);
    QCOMPARE(outcomes.last().backupLinesAppended, 0);
}

QTEST_GUILESS_MAIN(Results3DSTest)
#include "tst_results3ds.moc"
