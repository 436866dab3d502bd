/*
 * Fills the demo device's entry in the chart settings file so its 3DS chart shows results without
 * any setting up. The entry is found by the device's slot index in the device registry, and it is
 * filled only while it has no data file yet. Both groups get four 1000 mm sensors and a date
 * filter wide enough for every demo date. Opening, reading and saving errors all come back as
 * false with the error's message.
 */
#include "loggersim/demochart.h"

#include "app/errorlog.h"
#include "app/programfolder.h"
#include "registry/deviceregistry.h"
#include "results/chartsettings.h"

#include <QDateTime>
#include <QFile>

namespace loggersim {

namespace {

constexpr int ChainSensors = 4;
constexpr int SegmentLengthMm = 1000;

// The device's result file: its 3DS result folder and name, or where the demo puts them.
QString resultFile(const QString &home, const kvl::Setup &device)
{
    QString folder = device.SaveFileSet._3DSSavePath;
    QString name = device.SaveFileSet._3DSFileName;
    // A device that names no folder or file falls back to the demo's layout, for example
    // "<home>/Data/3DSData/DemoLogger_3DS.TXT".
    if (folder.isEmpty())
        folder = kvl::joinPath(kvl::joinPath(home, QStringLiteral("Data")), QStringLiteral("3DSData"));
    if (name.isEmpty())
        name = QStringLiteral("DemoLogger_3DS");
    return kvl::joinPath(folder, name + QStringLiteral(".TXT"));
}

} // namespace

bool seedDemoChartSettings(const QString &home, const QString &deviceName, bool *written, QString *error)
{
    *written = false;
    try {
        kvl::DeviceRegistry registry;
        registry.SettingOpen(home);
        int slot = -1;
        // The first device whose name matches wins; its registry index is also its chart settings
        // index.
        for (int k = 0; k < registry.deviceCount() && slot < 0; ++k) {
            if (registry[k].DeviceSet.DeviceName == deviceName)
                slot = k;
        }
        // A missing device, or one beyond the chart file's slots, writes nothing and still counts
        // as success.
        if (slot < 0 || slot >= kvl::ChartSettings::DeviceCount)
            return true;

        const QString path = kvl::joinPath(home, kvl::ChartSettings::fileName());
        kvl::ChartSettings settings;
        settings.open(path);
        kvl::GroupInfo &info = settings.device(slot);
        // A data file already chosen means the user's chart settings stay untouched.
        if (!info.FilePath.isEmpty())
            return true;
        info.FilePath = resultFile(home, registry[slot]);
        info.SensorType = QStringLiteral("3DS-H");
        // Every date the demo writes lies in the filter.
        const double from = kvl::daysFromDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        const double to = kvl::daysFromDateTime(QDateTime(QDate(2099, 12, 31), QTime(0, 0)));
        const auto setGroup = [&](int g, int xStart, int yStart) {
            kvl::ChartSet &set = info.ChartSets[size_t(g)];
            // The set is reset to its defaults before it is filled, so no fields from an older
            // setting carry over.
            set = kvl::ChartSet{};
            set.Use_flg = true;
            set.XStartNo = xStart;
            set.YStartNo = yStart;
            set.Qtn = ChainSensors;
            set.Length = SegmentLengthMm;
            set.ViewStartTime = from;
            set.ViewEndTime = to;
        };
        setGroup(0, 1, 0);
        // Group 2's X columns start at 5 and its Y columns at 1 + 8 = 9.
        setGroup(1, 1 + ChainSensors, 1 + 2 * ChainSensors);
        settings.save(path);
        *written = true;
        return true;
    } catch (const kvl::PlatformError &e) {
        *error = e.message();
        return false;
    }
}

} // namespace loggersim
