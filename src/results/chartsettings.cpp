/*
 * Holds the chart settings of every device slot as one fixed-size byte image and reads and writes
 * them field by field. fromBytes keeps the image and decodes each device record and its chart sets
 * into m_devices. toBytes writes the fields back over a copy of that image, so bytes that no field
 * covers keep what the last open or save held, or zero before either. The day-number helpers turn
 * stored view times into QDateTime and back.
 */
#include "results/chartsettings.h"

#include "app/damagedcopy.h"
#include "app/errorlog.h"
#include "app/textcodec.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace kvl {

namespace {

const QDateTime &dayZero()
{
    // Day numbers count whole days from this moment, with the fraction as the time of day.
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

constexpr qint64 MsPerDay = 24LL * 60 * 60 * 1000;

// Little-endian fields in a byte image; a short string is left byte for byte as it was
// when it already holds the text.
class Fields {
public:
    // The pointer is not owned, and offsets are not checked, so every caller must keep them inside
    // the image.
    Fields(char *data) : m_data(data) {}

    qint32 integer(int at) const { return qFromLittleEndian<qint32>(m_data + at); }
    void setInteger(int at, qint32 v) { qToLittleEndian<qint32>(v, m_data + at); }

    float single(int at) const
    {
        const quint32 bits = qFromLittleEndian<quint32>(m_data + at);
        float v;
        // memcpy carries the bit pattern into the float without reading through a cast pointer.
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    void setSingle(int at, float v)
    {
        quint32 bits;
        std::memcpy(&bits, &v, sizeof bits);
        qToLittleEndian<quint32>(bits, m_data + at);
    }

    double real(int at) const
    {
        const quint64 bits = qFromLittleEndian<quint64>(m_data + at);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    void setReal(int at, double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        qToLittleEndian<quint64>(bits, m_data + at);
    }

    bool boolean(int at) const { return m_data[at] != 0; }
    void setBoolean(int at, bool v)
    {
        // A byte holding 2 already reads true, so storing true leaves it at 2 rather than
        // rewriting it as 1.
        if (boolean(at) != v) // a stored non-zero other than 1 stays as it was
            m_data[at] = v ? 1 : 0;
    }

    QString text(int at, int capacity) const
    {
        // The first byte is the length, capped at capacity, so a length byte above it reads only
        // capacity bytes.
        const int length = qMin<int>(quint8(m_data[at]), capacity);
        return AnsiCodec::instance().decode(QByteArray(m_data + at + 1, length));
    }
    void setText(int at, int capacity, const QString &value)
    {
        // Unchanged text leaves the field's bytes untouched, including any bytes after the text.
        if (text(at, capacity) == value)
            return;
        const QByteArray encoded = AnsiCodec::instance().encodeCut(value, capacity);
        // The length byte takes the encoded size; bytes past it keep their old content.
        m_data[at] = char(encoded.size());
        std::memcpy(m_data + at + 1, encoded.constData(), size_t(encoded.size()));
    }

private:
    char *m_data;
};

void readChartSet(const Fields &f, ChartSet &set)
{
    namespace L = ChartSetLayout;
    set.Use_flg = f.boolean(L::Use_flg);
    set.XStartNo = f.integer(L::XStartNo);
    set.YStartNo = f.integer(L::YStartNo);
    set.Qtn = f.integer(L::Qtn);
    set.Length = f.integer(L::Length);
    // Each chart set holds 256 four-byte floats per axis, laid out one after another from each
    // axis's offset.
    for (int k = 0; k < 256; ++k) {
        set.XOffset[size_t(k)] = f.single(L::XOffset + 4 * k);
        set.YOffset[size_t(k)] = f.single(L::YOffset + 4 * k);
    }
    set.OffsetTime = f.text(L::OffsetTime, L::OffsetTimeCapacity);
    set.ViewStartTime = f.real(L::ViewStartTime);
    set.ViewEndTime = f.real(L::ViewEndTime);
}

void writeChartSet(Fields &f, const ChartSet &set)
{
    namespace L = ChartSetLayout;
    f.setBoolean(L::Use_flg, set.Use_flg);
    f.setInteger(L::XStartNo, set.XStartNo);
    f.setInteger(L::YStartNo, set.YStartNo);
    f.setInteger(L::Qtn, set.Qtn);
    f.setInteger(L::Length, set.Length);
    for (int k = 0; k < 256; ++k) {
        f.setSingle(L::XOffset + 4 * k, set.XOffset[size_t(k)]);
        f.setSingle(L::YOffset + 4 * k, set.YOffset[size_t(k)]);
    }
    f.setText(L::OffsetTime, L::OffsetTimeCapacity, set.OffsetTime);
    f.setReal(L::ViewStartTime, set.ViewStartTime);
    f.setReal(L::ViewEndTime, set.ViewEndTime);
}

} // namespace

QDateTime dateTimeFromDays(double days)
{
    // The whole part counts days from day zero, and the fraction's absolute value adds time
    // forward: -1.75 gives day -1, 29 Dec 1899, at 18:00.
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    const qint64 ms = qint64(whole) * MsPerDay + qint64(std::llround(fraction * double(MsPerDay)));
    return dayZero().addMSecs(ms);
}

double daysFromDateTime(const QDateTime &dateTime)
{
    const qint64 ms = dayZero().msecsTo(dateTime);
    // Integer division truncates toward zero, so for times before day zero the rest comes out
    // negative and is adjusted below.
    qint64 whole = ms / MsPerDay;
    qint64 rest = ms % MsPerDay;
    if (rest < 0) { // before day zero: whole days back, the time of day still forward
        whole -= 1;
        rest += MsPerDay;
        // For 29 Dec 1899 18:00, ms is -6 h: whole 0 and rest -6 h become -1 and 18 h, giving
        // -1.75, which dateTimeFromDays turns back into the same moment.
        return double(whole) - double(rest) / double(MsPerDay);
    }
    return double(whole) + double(rest) / double(MsPerDay);
}

// The zero image of full file size lets toBytes write before any file was read.
ChartSettings::ChartSettings() : m_devices(size_t(DeviceCount)), m_image(FileSize, '\0') {}

QByteArray ChartSettings::toBytes() const
{
    // Starting from the kept image writes back any bytes no field covers exactly as they were
    // read.
    QByteArray bytes = m_image;
    for (int d = 0; d < DeviceCount; ++d) {
        const GroupInfo &info = m_devices[size_t(d)];
        namespace L = ChartGroupInfoLayout;
        // Device d's record starts at d * GroupInfo::Size, and its chart set g at ChartSets + g *
        // ChartSet::Size inside that record.
        Fields f(bytes.data() + qsizetype(d) * GroupInfo::Size);
        f.setText(L::DeviceName, L::NameCapacity, info.DeviceName);
        f.setInteger(L::DeviceIndex, info.DeviceIndex);
        f.setText(L::FilePath, L::FilePathCapacity, info.FilePath);
        f.setText(L::SensorType, L::SensorTypeCapacity, info.SensorType);
        for (int g = 0; g < GroupInfo::GroupCount; ++g) {
            Fields set(bytes.data() + qsizetype(d) * GroupInfo::Size + L::ChartSets + g * ChartSet::Size);
            writeChartSet(set, info.ChartSets[size_t(g)]);
        }
    }
    return bytes;
}

void ChartSettings::fromBytes(const QByteArray &bytes)
{
    // Callers pass at least FileSize bytes; open pads a short read to that size first.
    Q_ASSERT(bytes.size() >= FileSize);
    m_image = bytes.first(FileSize);
    for (int d = 0; d < DeviceCount; ++d) {
        GroupInfo &info = m_devices[size_t(d)];
        namespace L = ChartGroupInfoLayout;
        const Fields f(m_image.data() + qsizetype(d) * GroupInfo::Size);
        info.DeviceName = f.text(L::DeviceName, L::NameCapacity);
        info.DeviceIndex = f.integer(L::DeviceIndex);
        info.FilePath = f.text(L::FilePath, L::FilePathCapacity);
        info.SensorType = f.text(L::SensorType, L::SensorTypeCapacity);
        for (int g = 0; g < GroupInfo::GroupCount; ++g) {
            const Fields set(m_image.data() + qsizetype(d) * GroupInfo::Size + L::ChartSets + g * ChartSet::Size);
            readChartSet(set, info.ChartSets[size_t(g)]);
        }
    }
}

void ChartSettings::open(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    // At most FileSize bytes are read, so anything beyond them is ignored.
    const QByteArray bytes = file.read(FileSize);
    if (bytes.size() < FileSize) {
        file.close();
        // Every device record read whole is kept; the cut one and those after it are
        // empty. The damaged file is kept beside it before the next save writes the file
        // whole again.
        const qsizetype whole = bytes.size() / GroupInfo::Size;
        QByteArray image = bytes.first(whole * GroupInfo::Size);
        image.append(QByteArray(FileSize - image.size(), '\0'));
        fromBytes(image);
        // m_devices already holds the kept records when the error is thrown.
        const QString kept = keepDamagedCopy(path);
        throw PlatformError(QStringLiteral("Read beyond end of file \"%1\" (%2 of %3 bytes); the chart settings of "
                                           "the first %4 devices are kept%5")
                                .arg(path).arg(bytes.size()).arg(FileSize).arg(whole)
                                .arg(kept.isEmpty() ? QString() : QStringLiteral(", the damaged file as %1").arg(kept)));
    }
    fromBytes(bytes);
}

void ChartSettings::save(const QString &path)
{
    const QByteArray bytes = toBytes();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw PlatformError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
    // The image follows the file only after a successful commit.
    m_image = bytes;
}

} // namespace kvl
