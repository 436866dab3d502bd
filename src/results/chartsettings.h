#pragma once
// The chart window's own settings, per device and per chart group, kept in
// "3DSChartSetting.dat": 256 device records of 34336 bytes back to back, no header.
// Read and written field by field at fixed offsets, little-endian; the bytes no field
// covers (fillers, the unused tail of a short string) keep what the file held.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

namespace kvl {

// One chart group of a device.
struct ChartSet {
    bool Use_flg = false;       // marked in the group list
    qint32 XStartNo = 0;        // column number of the first X value
    qint32 YStartNo = 0;        // column number of the first Y value
    qint32 Qtn = 0;             // sensors, points per curve
    qint32 Length = 0;          // segment length in mm (kept, not drawn)
    std::array<float, 256> XOffset{};
    std::array<float, 256> YOffset{};
    QString OffsetTime;         // the date-time the offsets were taken from
    double ViewStartTime = 0;   // first day of the date filter, days since 1899-12-30
    double ViewEndTime = 0;     // last day of the date filter

    static constexpr int Size = 2112;
};

// One device's chart settings.
struct GroupInfo {
    QString DeviceName;         // not set by the program: kept as read
    qint32 DeviceIndex = 0;     // not set by the program: kept as read
    QString FilePath;           // the data file to chart
    QString SensorType;         // the chart kind, as the sensor type box reads
    std::array<ChartSet, 16> ChartSets; // "Group1" ... "Group16"

    static constexpr int Size = 34336;
    static constexpr int GroupCount = 16;
};

namespace ChartSetLayout {
constexpr int Use_flg = 0;
constexpr int XStartNo = 4;
constexpr int YStartNo = 8;
constexpr int Qtn = 12;
constexpr int Length = 16;
constexpr int XOffset = 20;       // 256 x float32
constexpr int YOffset = 1044;     // 256 x float32
constexpr int OffsetTime = 2068;  // string[20]
constexpr int ViewStartTime = 2096;
constexpr int ViewEndTime = 2104;
constexpr int OffsetTimeCapacity = 20;
} // namespace ChartSetLayout

namespace ChartGroupInfoLayout {
constexpr int DeviceName = 0;     // string[255]
constexpr int DeviceIndex = 256;
constexpr int FilePath = 260;     // string[255]
constexpr int SensorType = 516;   // string[20]
constexpr int ChartSets = 544;    // 16 x ChartSet
constexpr int NameCapacity = 255;
constexpr int FilePathCapacity = 255;
constexpr int SensorTypeCapacity = 20;
} // namespace ChartGroupInfoLayout

// Date-times as the file holds them: days since 30 December 1899, the fraction being the
// time of day (a negative value counts its days back, its fraction still forward).
QDateTime dateTimeFromDays(double days);
double daysFromDateTime(const QDateTime &dateTime);

// The whole settings file in memory: 256 devices (slot 255 is never addressed).
class ChartSettings {
public:
    static constexpr int DeviceCount = 256;
    static constexpr qint64 FileSize = qint64(DeviceCount) * GroupInfo::Size; // 8790016
    static QString fileName() { return QStringLiteral("3DSChartSetting.dat"); }

    ChartSettings();

    GroupInfo &device(int slot) { return m_devices.at(size_t(slot)); }
    const GroupInfo &device(int slot) const { return m_devices.at(size_t(slot)); }

    // Reads the file at path. A missing file leaves every setting zero or empty; one that
    // cannot be opened raises PlatformError and changes nothing. A file shorter than
    // FileSize keeps every device record it holds whole (the rest empty), is copied to
    // "3DSChartSetting.dat.bad" (the next save writes the file whole again) and raises
    // PlatformError that says so.
    void open(const QString &path);
    // Writes every device to path through a temporary file and an atomic rename; raises
    // PlatformError when that fails (the file on disk then keeps its former content).
    void save(const QString &path);

    // The file image of the settings as they stand (exactly FileSize bytes).
    QByteArray toBytes() const;
    // The settings held in a file image of at least FileSize bytes.
    void fromBytes(const QByteArray &bytes);

private:
    std::vector<GroupInfo> m_devices;
    QByteArray m_image; // the bytes last read or written, for the bytes no field covers
};

} // namespace kvl
