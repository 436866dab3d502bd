#pragma once
// The 3DS sensor groups of one device and their file "s3DS_" + device name + ".dat" in the
// program folder: 16 group records of 13312 bytes back to back, 212992 bytes, no header.
// Records are read and written field by field at fixed offsets (little-endian); the
// bytes of every filler and of every field the program does not use are kept as read, so
// a load and a save give back the same file byte for byte.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

namespace kvl {

// One sensor of a group, 52 bytes. The program uses only P_Offset and R_Offset (the
// initial angles of the two axes, in degrees); the rest is carried as stored.
struct _3DSSensorInfo {
    qint32 ID = 0;
    QString HexID;           // string[4]
    QString GroupNo;         // string[2]
    qint32 Option = 0;
    QString Mode;            // string[2]
    qint32 Length = 0;
    float P1_Offset = 0;
    float P2_Offset = 0;
    float P_Offset = 0;      // initial angle of the first (X, pitch) axis
    float R1_Offset = 0;
    float R2_Offset = 0;
    float R_Offset = 0;      // initial angle of the second (Y, roll) axis
    bool Tortion_flg = false;

    static constexpr int Size = 52;
};

namespace SensorInfoLayout {
constexpr int ID = 0;
constexpr int HexID = 4;      // string[4]
constexpr int GroupNo = 9;    // string[2]
constexpr int Option = 12;
constexpr int Mode = 16;      // string[2]
constexpr int Length = 20;
constexpr int P1_Offset = 24;
constexpr int P2_Offset = 28;
constexpr int P_Offset = 32;
constexpr int R1_Offset = 36;
constexpr int R2_Offset = 40;
constexpr int R_Offset = 44;
constexpr int Tortion_flg = 48;
} // namespace SensorInfoLayout

// The arrangement codes of SensorType and the names shown for them, in combo order.
enum SensorTypeCode { Type3DS_H = 0, Type3DS_V_S = 1, Type3DS_V_D = 2, Type3DS_Tunnel = 3, TypeIPI_S = 4, TypeIPI_D = 5 };
constexpr int SensorTypeCount = 6;
QString sensorTypeName(int code); // empty outside 0..5

// One group, 13312 bytes.
struct _3DSGroupInfo {
    static constexpr int SensorCount = 255;
    static constexpr int Size = 13312;
    static constexpr int InitDateTimeCapacity = 19;

    bool Use_flg = false;
    qint32 ResultUnit = 0;   // 1 "Deg", 2 "mm(Array)", 3 "mm(Point)"
    qint32 Mode = 0;         // 1 no end correction, 2 end "0" correction
    qint32 SensorType = 0;   // SensorTypeCode
    QString InitDateTime;    // string[19]: field 0 + "," + field 1 of the initial-value line
    qint32 XStartCh = 0;     // 1-based data channel of the first X sensor
    qint32 YStartCh = 0;     // 1-based data channel of the first Y sensor (double axis)
    qint32 SensorQtn = 0;
    qint32 SensorLength = 0; // millimetres per segment
    std::array<_3DSSensorInfo, SensorCount> SensorInfo{};
};

namespace GroupInfoLayout {
constexpr int Use_flg = 0;
constexpr int ResultUnit = 4;
constexpr int Mode = 8;
constexpr int SensorType = 12;
constexpr int InitDateTime = 16; // string[19]
constexpr int XStartCh = 36;
constexpr int YStartCh = 40;
constexpr int SensorQtn = 44;
constexpr int SensorLength = 48;
constexpr int SensorInfo = 52;   // 255 x 52 bytes
} // namespace GroupInfoLayout

// The 16 groups of the device being worked on.
class _3DSGroupList {
public:
    static constexpr int GroupCount = 16;
    static constexpr int FileSize = GroupCount * _3DSGroupInfo::Size; // 212992 bytes

    _3DSGroupList();

    _3DSGroupInfo &operator[](int g) { return m_groups.at(size_t(g)); }
    const _3DSGroupInfo &operator[](int g) const { return m_groups.at(size_t(g)); }

    QByteArray toBytes() const;                // exactly FileSize bytes
    // Replaces the groups from an image; a short image fills what it has.
    void fromBytes(QByteArrayView image);

    // Loads the group file; a missing file resets every group (nothing is written). A
    // file shorter than FileSize, or one that cannot be read, resets every group too and
    // raises PlatformError naming the file: no group is taken from a damaged file, and
    // none is left from the groups held before.
    void Setting3DSOpen(const QString &path);
    // Writes the group file whole through a temporary file and an atomic rename. Raises
    // PlatformError on failure; the file then keeps its previous content.
    void Setting3DSSave(const QString &path) const;

    // Every group reset, as for a device without a group file: unused, every field zero
    // or empty, as a file the program made from nothing holds them.
    void resetAll();

    // The group file of a device: program folder + "s3DS_" + device name + ".dat".
    static QString filePath(const QString &programFolder, const QString &deviceName);

private:
    std::array<_3DSGroupInfo, GroupCount> m_groups;
    mutable QByteArray m_image; // the bytes last read or written
};

} // namespace kvl
