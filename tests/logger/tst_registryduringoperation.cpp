// The device registry while a logger operation runs: the operation works on its device's
// record as it was when it started, and the buttons that change the registry's shape or
// names are refused meanwhile, while selecting and applying stay allowed.

#include "logger/downloadactions.h"
#include "registry/devicetreeactions.h"
#include "support/testrig.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace kvl;
using namespace kvl::test;

namespace {

const QByteArray Data = "14/05/12 10:00:00,1,2\r\n14/05/12 11:00:00,5,6\r\n";
const QString Refused = QStringLiteral("Busy - the device list cannot change while an operation is running.");

// Alpha, Beta and Gamma at the top level, loggers 01 to 03, each saving to
// <name>.TXT and <name>_backup.TXT in the folder "data"; the tree built from Setting.dat
// as at start-up. Beta's logger answers a Last Down.
struct Rig : TestRig {
    DeviceTreeActions actions{session};

    Rig()
    {
        const QString names[] = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
        for (int k = 0; k < 3; ++k) {
            Setup &d = registry[k];
            d.DeviceSet.TreeParentsIndex = -1;
            d.DeviceSet.DeviceName = names[k];
            d.DeviceSet.LogID = QStringLiteral("0%1").arg(k + 1);
            d.ModemSet.ModemType = QStringLiteral("Direct");
            d.SaveFileSet.SavePath = dataFolder();
            d.SaveFileSet.FileName1 = names[k];
            d.SaveFileSet.FileName2 = names[k] + QStringLiteral("_backup");
        }
        registry.SettingSave(home.path());
        actions.startUp();
        session.Connect_flg = true;
        port.open();
        port.script("#M02 T C", {{"Terminal mode UNC\r\n", 50}});
        port.script("#M02 T O", {{"Terminal mode\r\n", 50}});
        port.script("dir", {{"[.]\r\n[..]\r\n[SL02]\r\n", 50}});
        port.script("FSIZE \\SL02\\SL020.TXT", {{"SZ " + QByteArray::number(Data.size()) + "\r\n", 50}});
        port.script("fread \\SL02\\SL020.TXT", {{Data, 600, 8}});
    }
    QString dataFolder() const { return QDir(home.path()).filePath(QStringLiteral("data")); }
    QStringList savedFiles() const { return QDir(dataFolder()).entryList(QDir::Files, QDir::Name); }
    QByteArray saved(const QString &name) const
    {
        QFile f(QDir(dataFolder()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

class RegistryDuringOperationTest : public QObject {
    Q_OBJECT
private slots:
    void downloadKeepsItsDevice();
};

// "Last Down" on Beta; while the file arrives the user clicks Alpha and presses "Del"
// (Yes), "Add", "Sub Add" and renames it, then clicks Beta and applies another save file
// name, and ends on Alpha. The shape changes are refused; the data land in Beta's files
// as they were named when the download started.
void RegistryDuringOperationTest::downloadKeepsItsDevice()
{
    Rig rig;
    rig.actions.ProjectViewClick(1);
    bool userActed = false;
    rig.clock.onDelay([&](int) {
        if (userActed || rig.port.writeCount("fread \\SL02\\SL020.TXT") == 0)
            return;
        userActed = true;
        rig.actions.ProjectViewClick(0);
        rig.hooks.answers << true;
        QVERIFY(!rig.actions.btnDeviceDelClick());
        QCOMPARE(rig.actions.btnDeviceAddClick(), -1);
        QCOMPARE(rig.actions.btnDeviceSubAddClick(), -1);
        QVERIFY(!rig.actions.ProjectViewEdited(QStringLiteral("Renamed")));
        // An editor closed with the name as it was changes nothing and says nothing.
        QVERIFY(!rig.actions.ProjectViewEdited(QStringLiteral("Alpha")));
        rig.actions.ProjectViewClick(1);
        rig.actions.page().setText(SetupPageModel::edtSaveFile1, QStringLiteral("Elsewhere"));
        QVERIFY(rig.actions.btnApplyClick());
        rig.actions.ProjectViewClick(0);
    });

    QVERIFY(lastDownButton(rig.session));

    QVERIFY(userActed);
    QVERIFY(rig.hooks.questions.isEmpty());
    QCOMPARE(rig.hooks.statusWrites.count(qMakePair(4, Refused)), 4);
    QCOMPARE(rig.savedFiles(), (QStringList{QStringLiteral("Beta.TXT"), QStringLiteral("Beta_backup.TXT")}));
    QCOMPARE(rig.saved(QStringLiteral("Beta.TXT")), Data);
    QCOMPARE(rig.saved(QStringLiteral("Beta_backup.TXT")), Data);
    // The registry kept its shape and names; the applied name is Beta's from now on.
    QCOMPARE(rig.actions.tree().count(), 3);
    QCOMPARE(rig.registry[0].DeviceSet.DeviceName, QStringLiteral("Alpha"));
    QCOMPARE(rig.registry[1].SaveFileSet.FileName1, QStringLiteral("Elsewhere"));
    QCOMPARE(rig.registry[2].DeviceSet.DeviceName, QStringLiteral("Gamma"));
    QCOMPARE(rig.session.Selected_index, 0);

    // Once the download has ended, the registry's buttons work again.
    rig.hooks.answers << true;
    QVERIFY(rig.actions.btnDeviceDelClick());
    QCOMPARE(rig.actions.tree().count(), 2);
}

QTEST_GUILESS_MAIN(RegistryDuringOperationTest)
#include "tst_registryduringoperation.moc"
