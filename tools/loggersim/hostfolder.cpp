/*
 * Prepares the PC program's home folder for the simulator: it records the device path behind a COM
 * port number and adds a demo device to the device registry. demoDevice builds the device record
 * from the scenario's modem kind, LogID and chainData flag. seedDemoDevice puts that record in the
 * first slot after the devices in use, as the last top-level tree entry, unless a device with the
 * demo's name is already there or every slot is taken.
 */
#include "loggersim/hostfolder.h"

#include "app/errorlog.h"
#include "app/programfolder.h"
#include "link/comportmap.h"
#include "registry/deviceregistry.h"

#include <QDir>
#include <QFile>

namespace loggersim {

namespace {

kvl::Setup demoDevice(const QString &home, int comNumber, const Scenario &scenario)
{
    kvl::Setup demo;
    demo.DeviceSet.TreeParentsIndex = -1;
    demo.DeviceSet.DeviceName = demoDeviceName(scenario.modem);
    // An empty scenario LogID becomes "01", the same default the built-in logger files use for
    // their folder names.
    demo.DeviceSet.LogID = scenario.logId.isEmpty() ? QStringLiteral("01") : scenario.logId;
    demo.PortSet.COMPORT = comNumber;
    demo.PortSet.Parity = QStringLiteral("None");
    demo.PortSet.StopBits = QStringLiteral("1");
    demo.ScheduleSet.intervalMin = 60;
    demo.ScheduleSet.DelayMin = 5;
    // The save path ends with a slash.
    demo.SaveFileSet.SavePath = kvl::joinPath(home, QStringLiteral("Data")) + QLatin1Char('/');
    QString fileName;
    // Each modem kind sets its communication number, baud rate, modem fields and base file name;
    // Mrx417, for example, gives communication 2, 9600 baud and "DemoMrx417Logger".
    switch (scenario.modem) {
    case Scenario::Modem::None:
        demo.DeviceSet.Communication = 0;
        demo.PortSet.Baudrate = QStringLiteral("115200");
        demo.ModemSet.ModemType = QStringLiteral("Direct");
        fileName = QStringLiteral("DemoLogger");
        break;
    case Scenario::Modem::At:
        demo.DeviceSet.Communication = 1;
        demo.PortSet.Baudrate = QStringLiteral("9600");
        demo.ModemSet.ModemType = QStringLiteral("H315k");
        demo.ModemSet.Command = QStringLiteral("AT+CRM=129");
        demo.ModemSet.CallCMD = QStringLiteral("ATDT");
        demo.ModemSet.ModemNo = QStringLiteral("01012345678");
        demo.ModemSet.DiscntCMD = QStringLiteral("+++");
        fileName = QStringLiteral("DemoModemLogger");
        break;
    case Scenario::Modem::Mrx417:
        demo.DeviceSet.Communication = 2;
        demo.PortSet.Baudrate = QStringLiteral("9600");
        demo.ModemSet.ModemType = QStringLiteral("MRX-417");
        demo.ModemSet.Command = QStringLiteral("AT");
        demo.ModemSet.CallCMD = QStringLiteral("ATDT");
        demo.ModemSet.ModemNo = QStringLiteral("01012345678");
        demo.ModemSet.DiscntCMD = QStringLiteral("+++");
        fileName = QStringLiteral("DemoMrx417Logger");
        break;
    }
    demo.SaveFileSet.FileName1 = fileName;
    demo.SaveFileSet.FileName2 = fileName + QStringLiteral("_backup");
    if (scenario.chainData) {
        // The demo's 3DS chain: its results beside the data, as the panel proposes them.
        demo.ScheduleSet._3DSCal = true;
        // Without a modem this gives "DemoLogger_3DS" in Data/3DSData, the same result file that
        // the chart seeding falls back to when a device names none.
        demo.SaveFileSet._3DSSavePath = kvl::joinPath(kvl::joinPath(home, QStringLiteral("Data")), QStringLiteral("3DSData"));
        demo.SaveFileSet._3DSFileName = fileName + QStringLiteral("_3DS");
    }
    return demo;
}

} // namespace

bool registerComPort(const QString &home, int comNumber, const QString &devicePath, QString *error)
{
    // mkpath also creates missing parents and succeeds when the folder already exists.
    if (!QDir().mkpath(home)) {
        *error = QStringLiteral("cannot create %1").arg(home);
        return false;
    }
    if (kvl::writeComPortMapEntry(home, comNumber, devicePath))
        return true;
    *error = QStringLiteral("cannot write %1").arg(kvl::joinPath(home, kvl::comPortIniFileName()));
    return false;
}

QString demoDeviceName(Scenario::Modem modem)
{
    switch (modem) {
    case Scenario::Modem::At:
        return QStringLiteral("Demo Modem Logger");
    case Scenario::Modem::Mrx417:
        return QStringLiteral("Demo MRX-417 Logger");
    case Scenario::Modem::None:
        break;
    }
    // Reached for Modem::None and for any value outside the enumeration.
    return QStringLiteral("Demo Logger");
}

bool seedDemoDevice(const QString &home, int comNumber, const Scenario &scenario, bool *written, QString *error)
{
    *written = false;
    try {
        kvl::DeviceRegistry registry;
        // With no registry file, the slots are cleared instead of read, and the save writes a new
        // file.
        if (QFile::exists(kvl::joinPath(home, kvl::DeviceRegistry::fileName())))
            registry.SettingOpen(home);
        else
            registry.clearSlotsFrom(0);
        const int used = registry.deviceCount();
        int topLevel = 0;
        for (int k = 0; k < used; ++k) {
            // The name depends on the modem kind, so demos of different kinds can sit side by
            // side, but a second one of the same kind is never added.
            if (registry[k].DeviceSet.DeviceName == demoDeviceName(scenario.modem))
                return true;
            // Counting the top-level entries gives the demo the next tree index: with three
            // top-level devices it gets TreeIndex 3.
            if (registry[k].DeviceSet.TreeLevel == 0)
                ++topLevel;
        }
        // A full registry is left as it is and still counts as success.
        if (used >= kvl::DeviceRegistry::SlotCount)
            return true;
        kvl::Setup demo = demoDevice(home, comNumber, scenario);
        demo.DeviceSet.TreeLevel = 0;
        demo.DeviceSet.TreeIndex = topLevel;
        demo.image = registry[used].image; // the slot's unused bytes stay as they were
        // The demo takes slot `used`, which assumes the devices in use fill the slots before it.
        registry[used] = demo;
        registry.SettingSave(home);
        *written = true;
        return true;
    } catch (const kvl::PlatformError &e) {
        *error = e.message();
        return false;
    }
}

} // namespace loggersim
