// The settings backup: the file's exact lines, a backup and restore that gives back the
// same Setting.dat, the column conversions, and restores that stop (all or nothing).

#include "app/errorlog.h"
#include "app/programfolder.h"
#include "registry/devicetreeactions.h"
#include "registry/settingbackup.h"
#include "registry/settingbackupactions.h"
#include "support/testfiles.h"
#include "support/testrig.h"

#include <QFile>
#include <QTest>

using namespace kvl;
using namespace kvl::test;

namespace {

// Tests the settings backup between the device registry and its CSV file: SettingBackup::toCsv
// writes a header line plus one CR LF ended line per slot, and SettingBackup::restore parses such
// a file back into a DeviceRegistry. The device helper builds a fully set Setup whose values
// include a comma and a leading quote, so quoting shows in the output, and backupWith wraps raw
// data lines under the header. Tests built on TestRig go through the handlers
// btnSettingBackUpClick and SpeedButton11Click. They queue dialog answers and chosen paths in
// rig.hooks and read the resulting messages and status text back from it. Data-driven tests pair a
// _data slot that lists rows with a slot that runs once per row.
Setup device(const QString &name, int level, int index, int parentIndex)
{
    Setup s;
    s.DeviceSet.TreeLevel = level;
    s.DeviceSet.TreeIndex = index;
    s.DeviceSet.TreeParentsIndex = parentIndex;
    s.DeviceSet.DeviceName = name;
    s.DeviceSet.LogID = QStringLiteral("03");
    s.DeviceSet.Communication = 2;
    s.PortSet.COMPORT = 12;
    s.PortSet.Baudrate = QStringLiteral("115200");
    s.PortSet.Parity = QStringLiteral("None");
    s.PortSet.StopBits = QStringLiteral("1");
    s.ModemSet.ModemNo = QStringLiteral("0105551234");
    s.ModemSet.ModemType = QStringLiteral("MRX-417");
    s.ModemSet.Command = QStringLiteral("AT&F,E0"); // a comma inside a value
    s.ModemSet.CallCMD = QStringLiteral("ATDT");
    s.ModemSet.DiscntCMD = QStringLiteral("\"+++\""); // starts with a quote
    s.ScheduleSet.SchDown = true;
    s.ScheduleSet.AppendData = true;
    s.ScheduleSet.intervalMin = 15;
    s.ScheduleSet.DelayMin = -2;
    s.ScheduleSet._3DSCal = true;
    s.SaveFileSet.SavePath = QStringLiteral("C:\\Field Data\\") + name;
    s.SaveFileSet.FileName1 = name;
    s.SaveFileSet.FileName2 = name + QStringLiteral("_backup");
    s.SaveFileSet._3DSSavePath = QStringLiteral("/results/") + name;
    s.SaveFileSet._3DSFileName = QStringLiteral("r_") + name;
    s._3DSSetPath = QStringLiteral("s3DS_") + name + QStringLiteral(".dat");
    return s;
}

// The line toCsv writes for a reset slot, with 29 values, one per header column: False for SchDown
// (column 17), 60 and 5 for intervalMin and DelayMin (22, 23), and empty text. Splitting it on
// commas gives one editable field per column, so index 3 is DeviceName and index 28 is
// _3DSSetPath.
const QByteArray EmptySlotLine = "0,0,0,,,0,0,,,,,,,,,,,False,0,0,0,0,60,5,0,,,,";

// Builds a whole backup file in memory: the header from SettingBackup::headerLine, then each given
// line as it stands, all ended with CR LF as the backup writes them. Nothing is quoted or checked
// here, so damaged lines reach restore unchanged.
QByteArray backupWith(const QList<QByteArray> &dataLines)
{
    QByteArray csv = SettingBackup::headerLine().toLatin1() + "\r\n";
    for (const QByteArray &line : dataLines)
        csv += line + "\r\n";
    return csv;
}

} // namespace

class TestSettingBackup : public QObject {
    Q_OBJECT

private slots:
    // With no devices, the backup is the header plus one EmptySlotLine for each of the 255 slots,
    // 256 lines in all.
    void emptyRegistryGivesHeaderAnd255EmptyLines()
    {
        TestRig rig;
        DeviceTreeActions actions(rig.session);
        actions.AllSettingSave(); // no devices: every slot reset to the empty values
        btnSettingBackUpClick(rig.session);

        const QByteArray csv = readFile(joinPath(rig.home.path(), SettingBackup::fileName()));
        QVERIFY(csv.endsWith("\r\n"));
        // Dropping the final CR LF before splitting keeps split from adding an empty last item, so
        // the count is exactly header plus slots.
        const QStringList lines = QString::fromLatin1(csv.chopped(2)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 256);
        QCOMPARE(lines.first(), QStringLiteral(
            "TreeLevel,TreeIndex,TreeParentsIndex,DeviceName,LogID,Communication,COMPORT,Baudrate,Parity,"
            "StopBits,ModemNo,ModemType,Command,CallCMD,DiscntCMD,IP,Port,SchDown,SensorNoCheck,CheckSum,"
            "DeleteDATAAfter,AppendData,intervalMin,DelayMin,_3DSCal,SavePath,FileName1,FileName2,"
            "_3DSSetPath"));
        for (int k = 1; k < lines.size(); ++k)
            QCOMPARE(lines.at(k), QString::fromLatin1(EmptySlotLine));
        // The backup of an empty registry raises no message.
        QVERIFY(rig.hooks.messages.isEmpty());
    }

    void deviceLineWritesTheSpecifiedForms()
    {
        DeviceRegistry registry;
        registry[0] = device(QStringLiteral("Pump Station 1"), 0, 0, -1);
        // toCsv ends lines with CR LF, so splitting on LF leaves the CR at the end of each piece,
        // which the expected line keeps. Index 1 is slot 0, after the header.
        const QList<QByteArray> lines = SettingBackup::toCsv(registry).split('\n');
        // Command AT&F,E0 is quoted for its comma. DiscntCMD "+++" has each inner quote doubled
        // and the whole value quoted. SchDown is written True, while AppendData and _3DSCal are
        // written -1. The 3DS result folder and name set by device() have no column.
        QCOMPARE(lines.at(1), QByteArray("0,0,-1,Pump Station 1,03,2,12,115200,None,1,0105551234,MRX-417,"
                                         "\"AT&F,E0\",ATDT,\"\"\"+++\"\"\",,,True,0,0,0,-1,15,-2,-1,"
                                         "C:\\Field Data\\Pump Station 1,Pump Station 1,"
                                         "Pump Station 1_backup,s3DS_Pump Station 1.dat\r"));
    }

    // Back up, wipe the tree, restore: the tree and Setting.dat come back as they were.
    void backupAndRestoreRoundTrip()
    {
        TestRig rig;
        rig.registry[0] = device(QStringLiteral("Site A"), 0, 0, -1);
        // A child of slot 0 at level 1, whose comma must survive quoting in both the backup and
        // the restore.
        rig.registry[1] = device(QStringLiteral("Pump, north"), 1, 0, 0);
        rig.registry[2] = device(QStringLiteral("Site B"), 0, 1, -1);
        // Resets slots 3 onward, so the saved file holds three devices and reset slots.
        rig.registry.clearSlotsFrom(3);
        rig.registry.SettingSave(rig.home.path());
        // The file's bytes before the backup, compared field by field at the end.
        const QByteArray before = readFile(joinPath(rig.home.path(), DeviceRegistry::fileName()));

        DeviceTreeActions actions(rig.session);
        actions.startUp();
        btnSettingBackUpClick(rig.session);
        const QString backup = joinPath(rig.home.path(), SettingBackup::fileName());
        // The backup is moved away and the tree emptied, as on a new PC.
        const QString moved = joinPath(rig.home.path(), QStringLiteral("moved.csv"));
        QVERIFY(QFile::rename(backup, moved));
        // Deletes the first node until none are left. Each delete is confirmed by queuing a true
        // answer just before btnDeviceDelClick asks.
        while (actions.tree().count() > 0) {
            actions.ProjectViewClick(0);
            rig.hooks.answers << true;
            QVERIFY(actions.btnDeviceDelClick());
        }

        // The queued path is what SpeedButton11Click receives as the file chosen to restore.
        rig.hooks.paths << moved;
        QVERIFY(SpeedButton11Click(rig.session, actions));
        QCOMPARE(actions.tree().count(), 3);
        // Node 1 is the child, so its comma-holding name and level 1 show the tree was rebuilt
        // from the restored tree fields.
        QCOMPARE(actions.tree().nodeAt(1)->text, QStringLiteral("Pump, north"));
        QCOMPARE(actions.tree().nodeAt(1)->level(), 1);
        const QByteArray after = readFile(joinPath(rig.home.path(), DeviceRegistry::fileName()));
        QCOMPARE(after.size(), before.size());
        // Every field the file carries, with the bytes that carry no field set aside.
        const auto fields = [](const QByteArray &file, int slot) {
            Setup s = Setup::fromBytes(file.mid(slot * Setup::Size, Setup::Size));
            s.image.clear();
            s.SaveFileSet._3DSSavePath.clear();
            s.SaveFileSet._3DSFileName.clear();
            return s.toBytes();
        };
        // Covers all 255 slots, the reset ones included, not just the three devices.
        for (int slot = 0; slot < DeviceRegistry::SlotCount; ++slot)
            QCOMPARE(fields(after, slot), fields(before, slot));
        QVERIFY(rig.hooks.messages.isEmpty());
    }

    // Each row replaces one column of an otherwise empty line, restores it, and checks that column
    // as toCsv writes it again.
    void columnConversions_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // the field read back, as the backup writes it

        QTest::newRow("integer") << 6 << "7" << "7";
        QTest::newRow("negative integer") << 2 << "-1" << "-1";
        // Integer columns read text that is not a number, or an empty value, as 0.
        QTest::newRow("integer not a number is 0") << 22 << "sixty" << "0";
        QTest::newRow("empty integer is 0") << 23 << "" << "0";
        // Column 17, SchDown, reads True in any case and any non-zero number as True, and writes
        // the word back.
        QTest::newRow("word any case") << 17 << "tRUE" << "True";
        QTest::newRow("word as number") << 17 << "5" << "True";
        QTest::newRow("word as zero") << 17 << "0" << "False";
        // Flag columns such as 18 and 24 take True or 1 and are written as -1.
        QTest::newRow("flag True") << 18 << "True" << "-1";
        QTest::newRow("flag 1") << 24 << "1" << "-1";
        QTest::newRow("blanks belong to text") << 3 << " Pump Station 1 " << " Pump Station 1 ";
        // LogID holds two characters, so 1234 is restored and written as 12.
        QTest::newRow("text cut to capacity") << 4 << "1234" << "12";
        QTest::newRow("quoted comma") << 3 << "\"A,B\"" << "\"A,B\"";
        // An opening quote with no closing quote is taken as plain text. Writing it back doubles
        // the quote and wraps the value, so "A becomes """A".
        QTest::newRow("quote not closed is plain") << 3 << "\"A" << "\"\"\"A\"";
    }

    void columnConversions()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QList<QByteArray> fields = EmptySlotLine.split(',');
        // Column 3 gets a name first; a row that tests column 3 then overwrites it.
        fields[3] = "Dev";
        fields[column] = text.toLatin1();
        DeviceRegistry registry;
        SettingBackup::restore(registry, backupWith({fields.join(',')}));
        // A quoted value may itself hold a comma: compare the text after the preceding columns.
        const QByteArray line = SettingBackup::toCsv(registry).split('\n').at(1).chopped(1);
        // start ends just past the column-th comma. Counting commas is exact because only the
        // tested value can be quoted and every column before it is plain. For column 4 this lands
        // on the text after "0,0,0,Dev,".
        int start = 0;
        for (int k = 0; k < column; ++k)
            start = line.indexOf(',', start) + 1;
        // Columns before 28 are followed by a comma, so the check also proves the value ends where
        // expected. Column 28, the last, has nothing after it.
        QVERIFY(line.mid(start).startsWith(expected.toLatin1() + (column < 28 ? "," : "")));
    }

    // A bad line anywhere changes no slot; lines beyond the 255th are not stored.
    void restoreIsAllOrNothing_data()
    {
        QTest::addColumn<int>("badLine"); // data line (1-based) that is damaged
        QTest::addColumn<int>("column");  // the damaged value; -1: the damage is the whole line
        QTest::addColumn<QByteArray>("damage");
        // SchDown accepts no other word, and, unlike an integer column, an empty value is an
        // error.
        QTest::newRow("boolean word") << 2 << 17 << QByteArray("yes");
        QTest::newRow("empty boolean") << 3 << 17 << QByteArray("");
        QTest::newRow("too few values") << 3 << -1 << QByteArray("short,line");
        // An unquoted comma in a path: every later value would land one field too far.
        QTest::newRow("more values than the header") << 2 << 25 << QByteArray("D:\\Data,2024");
        // A tab inside a name fails the line.
        QTest::newRow("control character in a name") << 1 << 3 << QByteArray("Pump\tStation");
    }

    void restoreIsAllOrNothing()
    {
        QFETCH(int, badLine);
        QFETCH(int, column);
        QFETCH(QByteArray, damage);
        TestRig rig;
        // One device, Keep, with the other slots reset and saved, gives the on-disk baseline that
        // a refused restore must leave as it is.
        rig.registry[0] = device(QStringLiteral("Keep"), 0, 0, -1);
        rig.registry.clearSlotsFrom(1);
        rig.registry.SettingSave(rig.home.path());
        const QString store = joinPath(rig.home.path(), DeviceRegistry::fileName());
        const QByteArray before = readFile(store);

        QList<QByteArray> lines;
        // Three data lines named New1 to New3, with the damage placed in line badLine.
        for (int n = 1; n <= 3; ++n) {
            QList<QByteArray> fields = EmptySlotLine.split(',');
            fields[3] = "New" + QByteArray::number(n);
            if (n == badLine && column >= 0)
                fields[column] = damage;
            // A column of -1 replaces the whole line with the damage instead of one field.
            lines << (n == badLine && column < 0 ? damage : fields.join(','));
        }
        const QString csv = joinPath(rig.home.path(), QStringLiteral("bad.csv"));
        writeFile(csv, backupWith(lines));

        DeviceTreeActions actions(rig.session);
        actions.startUp();
        rig.hooks.paths << csv;
        bool completed = false;
        // If the call raises, completed keeps its false value, so both a refusal and a raised
        // error pass the next check.
        guarded(rig.session, [&] { completed = SpeedButton11Click(rig.session, actions); });
        QVERIFY(!completed);
        QVERIFY(rig.hooks.panels.value(4).contains(QStringLiteral("line %1").arg(badLine + 1)));
        // The registry, Setting.dat and the tree all stay as before the restore.
        QCOMPARE(rig.registry[0].DeviceSet.DeviceName, QStringLiteral("Keep"));
        QCOMPARE(rig.registry[1].DeviceSet.DeviceName, QString());
        QCOMPARE(readFile(store), before);
        QCOMPARE(actions.tree().count(), 1);
    }

    // A file saved with LF or CR line ends (by another program or system) restores as one
    // with CR LF.
    void restoreReadsEveryLineEnd_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR") << QByteArray("\r");
    }

    void restoreReadsEveryLineEnd()
    {
        QFETCH(QByteArray, lineEnd);
        QList<QByteArray> a = EmptySlotLine.split(','), b = a;
        a[3] = "NewA";
        b[3] = "NewB";
        // Filling the last column checks that the line end is not read into the final value.
        b[28] = "s3DS_NewB.dat";
        // The header and both lines use the same line end, including after the last line.
        const QByteArray csv = SettingBackup::headerLine().toLatin1() + lineEnd + a.join(',') + lineEnd + b.join(',') + lineEnd;
        DeviceRegistry registry;
        // Slot 2 has no line in the file and must keep its old name.
        registry[2].DeviceSet.DeviceName = QStringLiteral("Old2");
        SettingBackup::restore(registry, csv);
        QCOMPARE(registry[0].DeviceSet.DeviceName, QStringLiteral("NewA"));
        QCOMPARE(registry[1].DeviceSet.DeviceName, QStringLiteral("NewB"));
        QCOMPARE(registry[1]._3DSSetPath, QStringLiteral("s3DS_NewB.dat"));
        QCOMPARE(registry[2].DeviceSet.DeviceName, QStringLiteral("Old2"));
    }

    void restoreIgnoresLinesBeyondTheLastSlot()
    {
        QList<QByteArray> lines;
        // SlotCount + 2 lines, named D1 to D257.
        for (int n = 1; n <= DeviceRegistry::SlotCount + 2; ++n) {
            QList<QByteArray> fields = EmptySlotLine.split(',');
            fields[3] = "D" + QByteArray::number(n);
            lines << fields.join(',');
        }
        // Because the restore still succeeds, this line, which cannot be parsed, is shown never to
        // be parsed.
        lines.last() = "not,a,device"; // beyond the registry: not even read
        DeviceRegistry registry;
        SettingBackup::restore(registry, backupWith(lines));
        // The 255th line, D255, fills the last slot.
        QCOMPARE(registry[DeviceRegistry::SlotCount - 1].DeviceSet.DeviceName, QStringLiteral("D255"));
    }

    void restoreOfTwoLinesKeepsTheOtherSlots()
    {
        DeviceRegistry registry;
        // Four old devices, so slots 2 and 3 lie beyond the two restored lines.
        for (int k = 0; k < 4; ++k)
            registry[k] = device(QStringLiteral("Old%1").arg(k), 0, k, -1);
        QList<QByteArray> a = EmptySlotLine.split(','), b = a;
        a[3] = "NewA";
        b[3] = "NewB";
        SettingBackup::restore(registry, backupWith({a.join(','), b.join(',')}));
        QCOMPARE(registry[0].DeviceSet.DeviceName, QStringLiteral("NewA"));
        QCOMPARE(registry[1].DeviceSet.DeviceName, QStringLiteral("NewB"));
        QCOMPARE(registry[2].DeviceSet.DeviceName, QStringLiteral("Old2"));
        // The 3DS result folder and name are not in the file and stay in their slot.
        QCOMPARE(registry[0].SaveFileSet._3DSFileName, QStringLiteral("r_Old0"));
    }

    void cancelledDialogRebuildsAndSavesUnchanged()
    {
        TestRig rig;
        rig.registry[0] = device(QStringLiteral("Only"), 0, 0, -1);
        rig.registry.clearSlotsFrom(1);
        DeviceTreeActions actions(rig.session);
        QVERIFY(SpeedButton11Click(rig.session, actions)); // no path: the dialog was cancelled
        QCOMPARE(actions.tree().count(), 1);
        // Setting.dat is still written after a cancel, holding the registry's bytes unchanged.
        QCOMPARE(readFile(joinPath(rig.home.path(), DeviceRegistry::fileName())), rig.registry.toBytes());
    }

    void restoreRefusedWhileAnOperationRuns()
    {
        TestRig rig;
        DeviceTreeActions actions(rig.session);
        // Held for the rest of the test, this guard marks an operation as running in rig.session.
        OperationGuard running(rig.session);
        rig.hooks.paths << QStringLiteral("never-asked.csv");
        QVERIFY(!SpeedButton11Click(rig.session, actions));
        // The queued path was not taken, so no file was asked for.
        QCOMPARE(rig.hooks.paths.size(), 1); // no dialog shown
        // The refusal is reported in panel 4.
        QVERIFY(!rig.hooks.panels.value(4).isEmpty());
        // A refused restore writes no Setting.dat.
        QVERIFY(!QFile::exists(joinPath(rig.home.path(), DeviceRegistry::fileName())));
    }
};

// The guiless test main runs each private slot in the order declared. The class is declared in
// this .cpp, so the moc output included below supplies its Q_OBJECT code.
QTEST_GUILESS_MAIN(TestSettingBackup)
#include "tst_settingbackup.moc"
