/*
 * Converts the 16 group records between their fixed-layout byte image and the _3DSGroupInfo
 * structs. FieldReader and FieldWriter address each field as a record base plus a layout offset,
 * little-endian. The list keeps m_image, the bytes last read or written, and toBytes writes only
 * changed fields onto a copy of it, so unused bytes survive. Setting3DSOpen reads the file and
 * hands it to fromBytes; Setting3DSSave serializes through toBytes, commits, and only then
 * replaces m_image.
 */
#include "results/groupfile.h"

#include "app/errorlog.h"
#include "app/programfolder.h"
#include "app/textcodec.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>

namespace kvl {

namespace {

// Writes a field only when its stored bytes say something else, so that the bytes after
// a short string's length and the exact bits of an unchanged float stay as read.
class FieldWriter {
public:
    // The writer holds a reference to the byte array, so the array must outlive it; base is the
    // record's start and each offset is relative to it.
    FieldWriter(QByteArray &bytes, int base) : m_bytes(bytes), m_base(base) {}

    // No comparison is needed here: an equal integer always gives the same four bytes.
    void integer(int offset, qint32 value) { qToLittleEndian<qint32>(value, at(offset)); }
    void real(int offset, float value)
    {
        const float stored = qFromLittleEndian<float>(at(offset));
        // The bit test finds a changed value; the equality test keeps the stored bits when they
        // differ but compare equal, e.g. stored -0.0 against 0.0 is left as -0.0.
        if (std::memcmp(&stored, &value, sizeof value) != 0 && !(stored == value))
            qToLittleEndian<float>(value, at(offset));
    }
    void boolean(int offset, bool value)
    {
        // Any nonzero stored byte reads as true, so a stored 2 stays 2 while the value is true;
        // only a real change writes 1 or 0.
        if ((*at(offset) != 0) != value)
            *at(offset) = value ? 1 : 0;
    }
    void shortString(int offset, int capacity, const QString &text)
    {
        const AnsiCodec &codec = AnsiCodec::instance();
        // The length byte is clamped to the field's capacity: a stored 200 with capacity 4
        // compares only 4 bytes.
        const int storedLength = qMin<int>(quint8(*at(offset)), capacity);
        if (codec.decode(QByteArray(at(offset) + 1, storedLength)) == text)
            return;
        // The length byte becomes the encoded size and only that many bytes are copied; bytes
        // after them keep what they held.
        const QByteArray encoded = codec.encodeCut(text, capacity);
        *at(offset) = char(encoded.size());
        std::memcpy(at(offset) + 1, encoded.constData(), size_t(encoded.size()));
    }

private:
    char *at(int offset) { return m_bytes.data() + m_base + offset; }
    QByteArray &m_bytes;
    int m_base;
};

class FieldReader {
public:
    FieldReader(QByteArrayView bytes, int base) : m_bytes(bytes), m_base(base) {}
    qint32 integer(int offset) const { return qFromLittleEndian<qint32>(at(offset)); }
    float real(int offset) const { return qFromLittleEndian<float>(at(offset)); }
    bool boolean(int offset) const { return *at(offset) != 0; }
    QString shortString(int offset, int capacity) const
    {
        // Same clamp as the writer, so a damaged length byte never reads past the field into the
        // next one.
        const int length = qMin<int>(quint8(*at(offset)), capacity);
        return AnsiCodec::instance().decode(QByteArray(at(offset) + 1, length));
    }

private:
    const char *at(int offset) const { return m_bytes.data() + m_base + offset; }
    QByteArrayView m_bytes;
    int m_base;
};

// Offsets are the sensor's place within its group record; the writer adds the group's base.
// Example: P_Offset of sensor 2 in group 1 lands at 13312 + 52 + 2*52 + 32 = 13500.
void writeSensor(FieldWriter &w, int base, const _3DSSensorInfo &s)
{
    namespace L = SensorInfoLayout;
    w.integer(base + L::ID, s.ID);
    w.shortString(base + L::HexID, 4, s.HexID);
    w.shortString(base + L::GroupNo, 2, s.GroupNo);
    w.integer(base + L::Option, s.Option);
    w.shortString(base + L::Mode, 2, s.Mode);
    w.integer(base + L::Length, s.Length);
    w.real(base + L::P1_Offset, s.P1_Offset);
    w.real(base + L::P2_Offset, s.P2_Offset);
    w.real(base + L::P_Offset, s.P_Offset);
    w.real(base + L::R1_Offset, s.R1_Offset);
    w.real(base + L::R2_Offset, s.R2_Offset);
    w.real(base + L::R_Offset, s.R_Offset);
    w.boolean(base + L::Tortion_flg, s.Tortion_flg);
}

_3DSSensorInfo readSensor(const FieldReader &r, int base)
{
    namespace L = SensorInfoLayout;
    _3DSSensorInfo s;
    s.ID = r.integer(base + L::ID);
    s.HexID = r.shortString(base + L::HexID, 4);
    s.GroupNo = r.shortString(base + L::GroupNo, 2);
    s.Option = r.integer(base + L::Option);
    s.Mode = r.shortString(base + L::Mode, 2);
    s.Length = r.integer(base + L::Length);
    s.P1_Offset = r.real(base + L::P1_Offset);
    s.P2_Offset = r.real(base + L::P2_Offset);
    s.P_Offset = r.real(base + L::P_Offset);
    s.R1_Offset = r.real(base + L::R1_Offset);
    s.R2_Offset = r.real(base + L::R2_Offset);
    s.R_Offset = r.real(base + L::R_Offset);
    s.Tortion_flg = r.boolean(base + L::Tortion_flg);
    return s;
}

} // namespace

QString sensorTypeName(int code)
{
    // Indexed by SensorTypeCode; codes outside 0..5 give an empty string.
    static const std::array<const char16_t *, SensorTypeCount> names{
        u"3DS-H", u"3DS-V-S", u"3DS-V-D", u"3DS-Tunnel", u"IPI-S", u"IPI-D"};
    return code >= 0 && code < SensorTypeCount ? QString::fromUtf16(names[size_t(code)]) : QString();
}

_3DSGroupList::_3DSGroupList() { resetAll(); }

// The image is zeroed too, so a toBytes right after a reset gives all zero bytes: every default
// field already matches the zero image and none is written.
void _3DSGroupList::resetAll()
{
    m_groups.fill(_3DSGroupInfo{});
    m_image = QByteArray(FileSize, '\0');
}

QByteArray _3DSGroupList::toBytes() const
{
    namespace L = GroupInfoLayout;
    // Starting from the last image keeps the fillers and unused fields as read.
    QByteArray bytes = m_image;
    for (int g = 0; g < GroupCount; ++g) {
        const _3DSGroupInfo &group = m_groups[size_t(g)];
        FieldWriter w(bytes, g * _3DSGroupInfo::Size);
        w.boolean(L::Use_flg, group.Use_flg);
        w.integer(L::ResultUnit, group.ResultUnit);
        w.integer(L::Mode, group.Mode);
        w.integer(L::SensorType, group.SensorType);
        w.shortString(L::InitDateTime, _3DSGroupInfo::InitDateTimeCapacity, group.InitDateTime);
        w.integer(L::XStartCh, group.XStartCh);
        w.integer(L::YStartCh, group.YStartCh);
        w.integer(L::SensorQtn, group.SensorQtn);
        w.integer(L::SensorLength, group.SensorLength);
        for (int k = 0; k < _3DSGroupInfo::SensorCount; ++k)
            writeSensor(w, L::SensorInfo + k * _3DSSensorInfo::Size, group.SensorInfo[size_t(k)]);
    }
    return bytes;
}

void _3DSGroupList::fromBytes(QByteArrayView image)
{
    namespace L = GroupInfoLayout;
    // Only the first have bytes of m_image are replaced; the rest, and the structs of groups not
    // held whole, keep their previous content.
    const qsizetype have = qMin<qsizetype>(image.size(), FileSize);
    m_image.replace(0, have, image.first(have).toByteArray());
    for (int g = 0; g < GroupCount; ++g) {
        // Example: a 20000-byte image fills group 0 only, since group 1 would need 26624 bytes.
        if ((g + 1) * _3DSGroupInfo::Size > have)
            break; // a short image fills only the groups it holds whole
        const FieldReader r(m_image, g * _3DSGroupInfo::Size);
        _3DSGroupInfo &group = m_groups[size_t(g)];
        group.Use_flg = r.boolean(L::Use_flg);
        group.ResultUnit = r.integer(L::ResultUnit);
        group.Mode = r.integer(L::Mode);
        group.SensorType = r.integer(L::SensorType);
        group.InitDateTime = r.shortString(L::InitDateTime, _3DSGroupInfo::InitDateTimeCapacity);
        group.XStartCh = r.integer(L::XStartCh);
        group.YStartCh = r.integer(L::YStartCh);
        group.SensorQtn = r.integer(L::SensorQtn);
        group.SensorLength = r.integer(L::SensorLength);
        for (int k = 0; k < _3DSGroupInfo::SensorCount; ++k)
            group.SensorInfo[size_t(k)] = readSensor(r, L::SensorInfo + k * _3DSSensorInfo::Size);
    }
}

void _3DSGroupList::Setting3DSOpen(const QString &path)
{
    QFile file(path);
    // A missing file is not an error: every group is reset and nothing is raised.
    if (!file.exists()) {
        resetAll();
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        resetAll();
        throw PlatformError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    }
    // At most FileSize bytes are read, so bytes past them in a longer file are ignored.
    const QByteArray bytes = file.read(FileSize);
    if (bytes.size() < FileSize) {
        resetAll();
        throw PlatformError(QStringLiteral("Read beyond end of file \"%1\" (%2 of %3 bytes).")
                                .arg(path).arg(bytes.size()).arg(FileSize));
    }
    fromBytes(bytes);
}

void _3DSGroupList::Setting3DSSave(const QString &path) const
{
    const QByteArray bytes = toBytes();
    QSaveFile file(path);
    // QSaveFile writes a temporary file and commit renames it over the target; a failure at any
    // step leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw PlatformError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
    // Updated only after a successful commit, so later saves compare against what the file now
    // holds.
    m_image = bytes;
}

QString _3DSGroupList::filePath(const QString &programFolder, const QString &deviceName)
{
    return joinPath(programFolder, QStringLiteral("s3DS_") + deviceName + QStringLiteral(".dat"));
}

} // namespace kvl
