/*
 * Turns the measurement lines of a logger data file into displacement results: each line's date
 * and time, followed by one block of values per group in use, is appended to a result file and to
 * its backup. Calculation3D checks the group list, builds one GroupComputation per used group
 * (which first works out the displacements the sensors' stored initial angles give), then reads
 * lines from a byte offset with LineReader, splits them and skips any line whose date-time a
 * target file already holds near its end. Output goes through two AppendedFile objects in blocks
 * of about WriteBlock bytes. An exception thrown before the commit leaves each file cut back to
 * its former size, or removes it if this run created it.
 */
#include "results/displacement.h"

#include "app/errorlog.h"
#include "app/filetail.h"
#include "app/loggerdate.h"
#include "app/samefile.h"
#include "app/textcodec.h"
#include "results/fieldsplit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <charconv>
#include <cmath>
#include <numbers>

namespace kvl {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double Pi = std::numbers::pi;
// Reading buffer of the data file: large enough that the system calls do not count.
constexpr qint64 ReadChunk = 1 << 20;
// The output is handed to the files in blocks of about this size.
constexpr size_t WriteBlock = 1 << 20;

double radians(double degrees) { return degrees * Pi / 180; }
double degrees(double radians) { return radians * 180 / Pi; }

// Every control byte and the space count as blank; the cast keeps bytes of 0x80 and above, which
// would be negative as char, from counting.
constexpr bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Index 0 to 5, enough for the 1 to 5 decimals that appendDecimalFixed is instantiated with.
constexpr quint64 PowersOfTen[] = {1, 10, 100, 1000, 10000, 100000};

// |value| rounded to `decimals` decimals, half away from zero, as an integer count of
// 10^-decimals. The value is first taken to 18 significant digits, so a value that prints
// as an exact half rounds up as a person working from the printed digits would.
quint64 roundedScaled(double magnitude, int decimals)
{
    // The fast path rounds the scaled value directly. Only a fraction within the tolerance of one
    // half goes on to the digit path below.
    const double scaled = magnitude * double(PowersOfTen[decimals]);
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    // The tolerance grows with scaled so that it stays above the spacing of doubles near large
    // values; 1e-7 is its floor.
    const double tolerance = std::max(1e-7, scaled * 4e-16);
    if (std::fabs(fraction - 0.5) > tolerance)
        return quint64(whole) + (fraction > 0.5 ? 1 : 0);
    // Close to a half: decide on the decimal digits.
    char buf[64];
    // Scientific notation with 17 decimals gives 18 significant digits. For example, 0.125 with 2
    // decimals becomes "1.25000000000000000e-01", with exponent -1.
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 17);
    const std::string_view text(buf, size_t(res.ptr - buf));
    const size_t e = text.find('e');
    const int exponent = std::atoi(text.data() + e + 1);
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.')
            digits += c;
    // Takes the digits up to the last kept decimal; positions past the printed digits count as
    // zero. For 0.125 with 2 decimals, i runs from 0 to 1, giving r = 12.
    quint64 r = 0;
    for (int i = 0; i <= exponent + decimals; ++i)
        r = r * 10 + quint64(i < int(digits.size()) ? digits[size_t(i)] - '0' : 0);
    // The first dropped digit decides. For 0.125 it is digits[2] = '5', so r becomes 13 (0.13).
    // For 0.005 with 2 decimals the exponent is -3, the loop adds nothing and digits[0] = '5'
    // gives r = 1 (0.01).
    const int next = exponent + decimals + 1;
    if (next >= 0 && next < int(digits.size()) && digits[size_t(next)] >= '5')
        ++r;
    return r;
}

// The lines of a file from an offset, read in large blocks; CR LF or LF ends a line.
class LineReader {
public:
    // Reads from the file's current position, so the caller seeks first; the file must outlive the
    // reader.
    LineReader(QFile &file, CalculationTimings *timings) : m_file(file), m_timings(timings) {}

    // The view handed out points into m_buffer and stays valid only until the next call, because
    // fill erases and grows the buffer. A blank line yields an empty view and true; false comes
    // only once every byte has been handed out.
    bool next(std::string_view *line)
    {
        for (;;) {
            const size_t eol = m_buffer.find('\n', m_pos);
            if (eol != std::string::npos) {
                *line = trimmed(std::string_view(m_buffer).substr(m_pos, eol - m_pos));
                m_pos = eol + 1;
                return true;
            }
            // After the last read, a final line without a newline is still returned once.
            if (m_end) {
                if (m_pos >= m_buffer.size())
                    return false;
                *line = trimmed(std::string_view(m_buffer).substr(m_pos));
                m_pos = m_buffer.size();
                return true;
            }
            fill();
        }
    }
    qint64 bytesRead() const { return m_bytesRead; }

private:
    // Only a CR directly before the LF is removed; a lone CR does not end a line.
    static std::string_view trimmed(std::string_view line)
    {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return line;
    }
    void fill()
    {
        const auto start = Clock::now();
        // Keeps only the unfinished tail of the buffer before reading more, so a line longer than
        // ReadChunk simply grows across several fills.
        m_buffer.erase(0, m_pos);
        m_pos = 0;
        const size_t had = m_buffer.size();
        m_buffer.resize(had + size_t(ReadChunk));
        // A short read that is not zero is not taken as the end; only a read of zero bytes sets
        // m_end.
        const qint64 got = m_file.read(m_buffer.data() + had, ReadChunk);
        if (got < 0)
            throw PlatformError(QStringLiteral("Cannot read file \"%1\". %2").arg(m_file.fileName(), m_file.errorString()));
        m_buffer.resize(had + size_t(got));
        // Counts every byte taken from the file, including a last line without a newline, so the
        // caller can resume at fromOffset plus this count.
        m_bytesRead += got;
        m_end = got == 0;
        if (m_timings)
            m_timings->read += Clock::now() - start;
    }

    QFile &m_file;
    CalculationTimings *m_timings;
    std::string m_buffer;
    size_t m_pos = 0;
    bool m_end = false;
    qint64 m_bytesRead = 0;
};

// A result file opened for appending, which can be cut back to what it held before.
class AppendedFile {
public:
    // Existence is recorded before open, because opening for append creates a missing file. With
    // Unbuffered, each write goes straight to the file.
    explicit AppendedFile(const QString &path) : m_file(path)
    {
        m_existed = m_file.exists();
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            throw PlatformError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, m_file.errorString()));
        // The size before this run writes anything, to which rollBack cuts the file back.
        m_oldSize = m_file.size();
    }
    // Without commit, for example when an exception unwinds the computation, the file returns to
    // its old size, or is removed if it did not exist.
    ~AppendedFile()
    {
        if (!m_committed)
            rollBack();
    }
    // A short write raises PlatformError rather than leaving part of a block unnoticed.
    void write(const std::string &bytes)
    {
        if (m_file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
            throw PlatformError(QStringLiteral("Cannot write file \"%1\". %2").arg(m_file.fileName(), m_file.errorString()));
    }
    qint64 oldSize() const { return m_oldSize; }
    // After commit the destructor leaves the file as it is.
    void commit()
    {
        m_file.close();
        m_committed = true;
    }

private:
    // The results of resize and remove are not checked.
    void rollBack()
    {
        const QString path = m_file.fileName();
        m_file.close();
        if (m_existed)
            QFile::resize(path, m_oldSize);
        else
            QFile::remove(path);
    }

    QFile m_file;
    bool m_existed = false;
    bool m_committed = false;
    qint64 m_oldSize = 0;
};

} // namespace

// ------------------------------------------------------------------ numbers

namespace {

// Values beyond the reach of a chain are written plainly.
void appendLarge(std::string &out, double value, int minDecimals, int maxDecimals, const ValueFormat &format)
{
    // Used for magnitudes of 9e11 and above, where the scaled integer path would leave quint64's
    // range. For example, 1e12 with 3 to 4 decimals prints "1000000000000.0000", which is trimmed
    // to "1000000000000.000" and given the format's decimal point.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, maxDecimals);
    std::string_view text(buf, size_t(res.ptr - buf));
    const size_t dot = text.find('.');
    while (text.size() - dot - 1 > size_t(minDecimals) && text.back() == '0')
        text.remove_suffix(1);
    out.append(text.substr(0, dot));
    out.append(format.decimalPoint.constData(), size_t(format.decimalPoint.size()));
    out.append(text.substr(dot + 1));
}

// The decimals as constants, so that every division below is a multiplication: this is
// the inner loop of a computation.
template <int MaxDecimals>
void appendDecimalFixed(std::string &out, double value, int minDecimals, const ValueFormat &format)
{
    // The decimal count is fixed at compile time, so r / Unit and r % Unit become multiplications.
    constexpr quint64 Unit = PowersOfTen[MaxDecimals];
    const double magnitude = std::fabs(value);
    // Written as a negated less-than so that NaN also takes the plain path.
    if (!(magnitude < 9e11)) {
        appendLarge(out, value, minDecimals, MaxDecimals, format);
        return;
    }
    const quint64 r = roundedScaled(magnitude, MaxDecimals);
    // The sign is written only when the rounded value is not zero, so -0.00001 with 4 decimals
    // prints as 0.000 and not -0.000.
    if (value < 0 && r > 0)
        out.push_back('-');
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, r / Unit);
    out.append(buf, res.ptr);
    out.append(format.decimalPoint.constData(), size_t(format.decimalPoint.size()));
    // For example, -1.23456 with 4 decimals gives r = 12346: whole part 1, decimals 2346, printed
    // as "-1.2346". The value 2.5 gives r = 25000, and its "5000" is trimmed to minDecimals 3,
    // giving "2.500".
    quint32 decimals = quint32(r % Unit);
    char digits[MaxDecimals];
    for (int i = MaxDecimals - 1; i >= 0; --i) {
        digits[i] = char('0' + decimals % 10);
        decimals /= 10;
    }
    int shown = MaxDecimals;
    while (shown > minDecimals && digits[shown - 1] == '0')
        --shown;
    out.append(digits, size_t(shown));
}

} // namespace

// Any maxDecimals outside 1 to 4, including zero or a negative count, is treated as 5.
void appendDecimal(std::string &out, double value, int minDecimals, int maxDecimals, const ValueFormat &format)
{
    switch (maxDecimals) {
    case 1: return appendDecimalFixed<1>(out, value, minDecimals, format);
    case 2: return appendDecimalFixed<2>(out, value, minDecimals, format);
    case 3: return appendDecimalFixed<3>(out, value, minDecimals, format);
    case 4: return appendDecimalFixed<4>(out, value, minDecimals, format);
    default: return appendDecimalFixed<5>(out, value, minDecimals, format);
    }
}

// The values of the result lines, with 3 to 4 decimals.
void appendValue(std::string &out, double value, const ValueFormat &format)
{
    appendDecimalFixed<4>(out, value, 3, format);
}

QString formatValue(double value, const ValueFormat &format)
{
    std::string out;
    appendValue(out, value, format);
    // Decoded with the ANSI codec because the format's decimal point may be a non-ASCII byte
    // sequence.
    return AnsiCodec::instance().decode(QByteArray(out.data(), qsizetype(out.size())));
}

QString formatInitialValue(double value, const ValueFormat &format)
{
    std::string out;
    // With 2 to 3 decimals: 1.5 gives "1.50" and 1.2345 gives "1.235".
    appendDecimal(out, value, 2, 3, format);
    return AnsiCodec::instance().decode(QByteArray(out.data(), qsizetype(out.size())));
}

// Accepts blanks around the field, one sign, then a number whose decimal mark is '.' or the
// format's separator. For example, with "," as the separator, " -1,25 " reads as -1.25. On false,
// *value is left unchanged.
bool readReading(std::string_view field, const ValueFormat &format, double *value)
{
    while (!field.empty() && isBlank(field.front()))
        field.remove_prefix(1);
    while (!field.empty() && isBlank(field.back()))
        field.remove_suffix(1);
    bool negative = false;
    // The sign is removed here because from_chars does not accept a leading '+'.
    if (!field.empty() && (field.front() == '+' || field.front() == '-')) {
        negative = field.front() == '-';
        field.remove_prefix(1);
    }
    if (field.empty())
        return false;
    // A digit or a decimal point must come first: no second sign, no "inf" or "nan".
    const std::string_view point(format.decimalPoint.constData(), size_t(format.decimalPoint.size()));
    const bool startsWithPoint = field.front() == '.' || (!point.empty() && field.starts_with(point));
    if (!(field.front() >= '0' && field.front() <= '9') && !startsWithPoint)
        return false;
    char local[64];
    // A field longer than the 64-byte buffer is refused rather than cut. A field using '.' under a
    // different separator skips this step and is parsed as it stands.
    if (point != "." && field.find(point) != std::string_view::npos) {
        // The format's decimal separator stands for the point.
        std::string_view rest = field;
        size_t used = 0;
        while (!rest.empty() && used < sizeof local) {
            if (rest.starts_with(point)) {
                local[used++] = '.';
                rest.remove_prefix(point.size());
            } else {
                local[used++] = rest.front();
                rest.remove_prefix(1);
            }
        }
        if (!rest.empty())
            return false;
        field = std::string_view(local, used);
    }
    double v = 0;
    // The whole field must be consumed, so "1.5x" is refused. Exponent forms such as "1e3" are
    // accepted.
    const auto res = std::from_chars(field.data(), field.data() + field.size(), v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != field.data() + field.size() || !std::isfinite(v))
        return false;
    *value = negative ? -v : v;
    return true;
}

// ------------------------------------------------------------------ one group

GroupComputation::GroupComputation(const _3DSGroupInfo &group, int groupIndex)
    : m_group(group), m_groupIndex(groupIndex)
{
    // SensorType selects the layout: double-axis types read an X and a Y block, the tunnel type
    // reads one block giving X and Y, and every other type reads X only.
    switch (group.SensorType) {
    case Type3DS_V_D:
    case TypeIPI_D:
        m_kind = Kind::DoubleAxis;
        break;
    case Type3DS_Tunnel:
        m_kind = Kind::Tunnel;
        break;
    default:
        m_kind = Kind::SingleAxis;
        break;
    }
    // SensorQtn is clamped to 0 to SensorCount, so the SensorInfo and field indexing below stay
    // within range.
    m_n = qBound(0, group.SensorQtn, _3DSGroupInfo::SensorCount);
    m_length = group.SensorLength;
    m_unit = group.ResultUnit;
    m_correction = group.Mode == 2;
    // A group without sensors has no values (and nothing to correct); a Mode other than
    // 1 or 2 gives none either.
    m_noValues = m_n == 0 || (group.Mode != 1 && group.Mode != 2);
    // Reading k of a block sits at field startCh + k + 1, so the last one is field startCh + n.
    // For example, XStartCh 2 and n 5 use fields 3 to 7 and need 8 fields; the minimum of 2 covers
    // the date and the time.
    const int lastX = group.XStartCh + m_n;
    const int lastY = m_kind == Kind::DoubleAxis ? group.YStartCh + m_n : 0;
    m_fieldsNeeded = m_noValues ? 2 : qMax(2, qMax(lastX, lastY) + 1);
    const int firstField = qMin(group.XStartCh, m_kind == Kind::DoubleAxis ? group.YStartCh : group.XStartCh) + 1;
    // A negative first field would index before field 0.
    if (!m_noValues && firstField < 0)
        throw PlatformError(QStringLiteral("Group%1: start channel %2 is not a data channel.")
                                .arg(groupIndex + 1).arg(firstField - 1));
    m_angle.resize(size_t(m_n));
    // Room for 2n values: the tunnel kind keeps X in the first half and Y in the second.
    m_data.resize(size_t(2 * m_n));
    initialDisplacements();
}

// Computes the profile given by the stored initial angles with the same formulas as axis and
// tunnel; the end correction compares the last reading's end point with this profile's end. Below
// unit 3 both are running sums. For example, length 1000 and angles 0 and 30 give 0 and 500, then
// 0 and 500 cumulated.
void GroupComputation::initialDisplacements()
{
    const int n = m_n;
    const bool cumulate = m_unit < 3;
    auto sums = [&](std::vector<double> &v, int from, int count) {
        if (cumulate)
            for (int k = 1; k < count; ++k)
                v[size_t(from + k)] += v[size_t(from + k - 1)];
    };
    if (m_kind == Kind::Tunnel) {
        // The tunnel kind keeps its cosine (X) profile in the first n entries and its sine (Y)
        // profile in the next n, all in m_offsetX; m_offsetY is not used for it.
        m_offsetX.assign(size_t(2 * n), 0);
        for (int k = 0; k < n; ++k) {
            const double theta = radians(m_group.SensorInfo[size_t(k)].P_Offset);
            m_offsetX[size_t(k)] = m_length * std::cos(theta);
            m_offsetX[size_t(n + k)] = m_length * std::sin(theta);
        }
        sums(m_offsetX, 0, n);
        sums(m_offsetX, n, n);
        return;
    }
    m_offsetX.assign(size_t(n), 0);
    for (int k = 0; k < n; ++k)
        m_offsetX[size_t(k)] = m_length * std::sin(radians(m_group.SensorInfo[size_t(k)].P_Offset));
    sums(m_offsetX, 0, n);
    if (m_kind == Kind::DoubleAxis) {
        m_offsetY.assign(size_t(n), 0);
        for (int k = 0; k < n; ++k)
            m_offsetY[size_t(k)] = m_length * std::sin(radians(m_group.SensorInfo[size_t(k)].R_Offset));
        sums(m_offsetY, 0, n);
    }
}

namespace {

void checkFinite(double value, int groupIndex)
{
    // asin or acos of a ratio outside -1 to 1 is NaN, and a NaN or infinity here would otherwise
    // be written as a value.
    if (!std::isfinite(value))
        throw PlatformError(QStringLiteral("Invalid floating point operation: the end correction of Group%1 "
                                           "has no answer (an angle beyond the sensor's range).")
                                .arg(groupIndex + 1));
}

} // namespace

void GroupComputation::appendValues(const std::vector<std::string_view> &fields, const ValueFormat &format,
                                    std::string &out)
{
    // A group without values adds nothing to the line, not even commas.
    if (m_noValues)
        return;
    switch (m_kind) {
    case Kind::SingleAxis:
        axis(fields, m_group.XStartCh, &_3DSSensorInfo::P_Offset, m_offsetX, format, out);
        break;
    case Kind::DoubleAxis:
        axis(fields, m_group.XStartCh, &_3DSSensorInfo::P_Offset, m_offsetX, format, out);
        axis(fields, m_group.YStartCh, &_3DSSensorInfo::R_Offset, m_offsetY, format, out);
        break;
    case Kind::Tunnel:
        tunnel(fields, format, out);
        break;
    }
}

// Values per unit: 1 gives corrected angles, 2 gives corrected cumulative displacements, and any
// other unit gives m_data as is (cumulated below 3, per sensor from 3 on).
void GroupComputation::axis(const std::vector<std::string_view> &fields, int startCh,
                            const float _3DSSensorInfo::*initial, const std::vector<double> &offset,
                            const ValueFormat &format, std::string &out)
{
    const int n = m_n;
    const bool cumulate = m_unit < 3;
    for (int k = 0; k < n; ++k) {
        double a = 0;
        // A reading of 0, or one that is no number, is a missing reading: no movement.
        if (!readReading(fields[size_t(startCh + k + 1)], format, &a) || a == 0)
            a = m_group.SensorInfo[size_t(k)].*initial;
        m_angle[size_t(k)] = a;
        double d = m_length * std::sin(radians(a));
        if (cumulate && k > 0)
            d += m_data[size_t(k - 1)];
        m_data[size_t(k)] = d;
    }
    double c = 0;
    if (m_correction && m_unit < 3) {
        // The end point's drift from the initial end point is spread evenly over the n sensors.
        // For example, length 1000, initial angles 0 and 0, readings 1 and 1 degree give 17.452
        // and 34.905; c = 17.452, and unit 2 writes 0 and 0.
        c = (m_data[size_t(n - 1)] - offset[size_t(n - 1)]) / n;
        if (m_unit == 1)
            c = degrees(std::asin(c / m_length));
        checkFinite(c, m_groupIndex);
    }
    for (int k = 0; k < n; ++k) {
        double v;
        if (m_unit == 1)
            v = m_angle[size_t(k)] - c;
        else if (m_unit == 2)
            v = m_data[size_t(k)] - (k + 1) * c;
        else
            v = m_data[size_t(k)];
        checkFinite(v, m_groupIndex);
        out.push_back(',');
        appendValue(out, v, format);
    }
}

// X comes from cosine and Y from sine of each angle, each cumulated below unit 3 and corrected
// separately against its half of m_offsetX. Unit 1 or below writes n values, any higher unit
// writes n X values and then n Y values.
void GroupComputation::tunnel(const std::vector<std::string_view> &fields, const ValueFormat &format, std::string &out)
{
    const int n = m_n;
    const bool cumulate = m_unit < 3;
    const int s = m_group.XStartCh;
    double *x = m_data.data();
    double *y = m_data.data() + n;
    for (int k = 0; k < n; ++k) {
        double a = 0;
        if (!readReading(fields[size_t(s + k + 1)], format, &a) || a == 0)
            a = m_group.SensorInfo[size_t(k)].P_Offset;
        m_angle[size_t(k)] = a;
        x[k] = m_length * std::cos(radians(a));
        y[k] = m_length * std::sin(radians(a));
        if (cumulate && k > 0) {
            x[k] += x[k - 1];
            y[k] += y[k - 1];
        }
    }
    double cx = 0;
    double cy = 0;
    if (m_correction && m_unit < 3) {
        cx = (x[n - 1] - m_offsetX[size_t(n - 1)]) / n;
        cy = (y[n - 1] - m_offsetX[size_t(2 * n - 1)]) / n;
        if (m_unit == 1)
            cx = degrees(std::acos(cx / m_length)) - 90;
        checkFinite(cx, m_groupIndex);
        checkFinite(cy, m_groupIndex);
    }
    for (int k = 0; k < n; ++k) {
        double v;
        if (m_unit == 1)
            v = m_angle[size_t(k)] - cx;
        else if (m_unit == 2)
            v = x[k] - (k + 1) * cx;
        else
            v = x[k];
        checkFinite(v, m_groupIndex);
        out.push_back(',');
        appendValue(out, v, format);
    }
    if (m_unit <= 1)
        return; // angles only
    for (int k = 0; k < n; ++k) {
        const double v = m_unit == 2 ? y[k] - (k + 1) * cy : y[k];
        checkFinite(v, m_groupIndex);
        out.push_back(',');
        appendValue(out, v, format);
    }
}

// ------------------------------------------------------------------ the device

std::optional<QDateTime> loggerDateTime(std::string_view date, std::string_view time)
{
    // Date and time are read as Latin-1. The time takes one or two digits per part in "H:m:s"; an
    // unreadable date or time yields nothing.
    const std::optional<QDate> day =
        readLoggerDate(QString::fromLatin1(date.data(), qsizetype(date.size())));
    if (!day)
        return std::nullopt;
    const QTime at = QTime::fromString(QString::fromLatin1(time.data(), qsizetype(time.size())).trimmed(),
                                       QStringLiteral("H:m:s"));
    if (!at.isValid())
        return std::nullopt;
    return QDateTime(*day, at);
}

namespace {

// The first measurement line of the data file from an offset: its date-time, or nothing
// when there is none or it cannot be read as one.
std::optional<QDateTime> firstDateTime(QFile &data, qint64 from)
{
    // Only the first 64 KiB after the offset are examined, and the file position moves, which is
    // why Calculation3D seeks again afterwards.
    constexpr qint64 Peek = 64 * 1024;
    if (!data.seek(from))
        return std::nullopt;
    const QByteArray head = data.read(Peek);
    FieldSplitter splitter;
    for (const QByteArray &raw : head.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const std::vector<std::string_view> &fields = splitter.split(std::string_view(line.constData(), size_t(line.size())));
        // The first non-blank line decides: if it has fewer than two fields, no date-time is
        // returned.
        if (fields.size() < 2)
            return std::nullopt;
        return loggerDateTime(fields[0], fields[1]);
    }
    return std::nullopt;
}

// The date-times ("date,time" as written) of a result file's lines from its end back to
// the first line older than `since`: the lines a computation from `since` on could
// repeat. Without `since` every line is read. A line whose date-time cannot be read is
// taken and reading goes on.
QSet<QByteArray> dateTimesAtEnd(const QString &path, const std::optional<QDateTime> &since)
{
    // The key is a line's text up to its second comma, the same bytes Calculation3D builds from a
    // data line. Lines with no comma are skipped. Lines dated the same as `since` are kept;
    // reading stops at the first readable older one.
    QSet<QByteArray> keys;
    QFile file(path);
    if (!file.exists())
        return keys;
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    BackwardLines lines(file);
    QByteArray line;
    while (lines.previous(&line)) {
        const qsizetype first = line.indexOf(',');
        if (first < 0)
            continue;
        qsizetype second = line.indexOf(',', first + 1);
        if (second < 0)
            second = line.size();
        const QByteArray key = line.left(second);
        if (since) {
            const auto when = loggerDateTime(std::string_view(key.constData(), size_t(first)),
                                             std::string_view(key.constData() + first + 1, size_t(second - first - 1)));
            if (when && *when < *since)
                break;
        }
        keys.insert(key);
    }
    return keys;
}

} // namespace

// Returns early with flags set for: no data file, no group in use, or a target that is the data
// file itself. GroupComputation constructors, which can throw on a bad start channel, run before
// any file is opened or created.
CalculationOutcome Calculation3D(const _3DSGroupList &groups, const CalculationJob &job,
                                 const std::function<void(int)> &groupShown)
{
    CalculationOutcome outcome;
    QFile data(job.dataFile);
    if (!data.exists())
        return outcome;
    // Only set once the file is found; a missing file returns an outcome with every flag false.
    outcome.dataFileFound = true;

    const QString base = QDir(job.resultFolder).filePath(job.resultName);
    outcome.resultFile = base + QStringLiteral(".TXT");
    outcome.backupFile = base + QStringLiteral("_BackUp.TXT");

    std::vector<GroupComputation> inUse;
    for (int g = 0; g < _3DSGroupList::GroupCount; ++g) {
        if (groups[g].Use_flg)
            outcome.groups << g;
    }
    if (outcome.groups.isEmpty())
        return outcome;
    outcome.groupsInUse = true;
    // Appending to the data file and then deleting it would lose every measurement in it.
    for (const QString &target : {outcome.resultFile, outcome.backupFile}) {
        if (sameFile(target, job.dataFile)) {
            outcome.refused = QStringLiteral("The result file \"%1\" is the data file itself: nothing was computed "
                                             "and the data file is kept. Change save folder or file name for 3DS "
                                             "result data.")
                                  .arg(QDir::toNativeSeparators(target));
            return outcome;
        }
    }
    for (const int g : std::as_const(outcome.groups)) {
        // Called for each group before its computation is built.
        if (groupShown)
            groupShown(g);
        inUse.emplace_back(groups[g], g);
    }

    if (!data.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("Cannot open file \"%1\". %2").arg(job.dataFile, data.errorString()));
    const qint64 dataSize = data.size();
    outcome.endOffset = dataSize;
    const std::optional<QDateTime> since = firstDateTime(data, job.fromOffset);
    // Needed because firstDateTime has moved the file position.
    if (!data.seek(job.fromOffset))
        throw PlatformError(QStringLiteral("Cannot read file \"%1\". %2").arg(job.dataFile, data.errorString()));

    QDir().mkdir(job.resultFolder); // one level; a failure shows when the file is opened
    // What each file already holds of the lines to come: a kept data file converted again,
    // or one downloaded twice, adds nothing twice.
    QSet<QByteArray> inResult = dateTimesAtEnd(outcome.resultFile, since);
    QSet<QByteArray> inBackup = dateTimesAtEnd(outcome.backupFile, since);
    AppendedFile result(outcome.resultFile);
    AppendedFile backup(outcome.backupFile);
    // Where this run's lines begin in the result file.
    outcome.resultFileOffset = result.oldSize();

    CalculationTimings *timings = job.timings;
    LineReader lines(data, timings);
    FieldSplitter splitter;
    std::string out;
    std::string outBackup; // used only while the two files differ in what they hold
    out.reserve(WriteBlock + (1 << 16));
    // When both files hold the same keys, each line goes to both or neither, so out serves both.
    // Otherwise the backup's lines are copied into outBackup.
    const bool sameContent = inResult == inBackup;
    auto flush = [&] {
        const auto start = Clock::now();
        result.write(out);
        backup.write(sameContent ? out : outBackup);
        out.clear();
        outBackup.clear();
        if (timings)
            timings->write += Clock::now() - start;
    };

    std::string_view line;
    qint64 lineNo = 0;
    qint64 consumed = job.fromOffset;
    int percent = -1;
    auto tellProgress = [&] {
        // Reported only when the whole percentage changes. Because a CR is not counted, the value
        // is capped at 100.
        const int now = dataSize > 0 ? int(qMin<qint64>(100, consumed * 100 / dataSize)) : 100;
        if (job.progress && now != percent)
            job.progress(now);
        percent = now;
    };
    tellProgress();
    while (lines.next(&line)) {
        ++lineNo;
        // One byte per line for the LF; blank lines count toward progress and lineNo too.
        consumed += qint64(line.size()) + 1;
        if (std::all_of(line.begin(), line.end(), isBlank))
            continue; // a blank line holds no measurement
        auto start = Clock::now();
        const std::vector<std::string_view> &fields = splitter.split(line);
        if (timings) {
            const auto now = Clock::now();
            timings->parse += now - start;
            start = now;
        }
        // Every group is checked before anything of the line is appended. A short line throws, and
        // since nothing is committed, both files are rolled back.
        for (GroupComputation &group : inUse) {
            if (int(fields.size()) < group.fieldsNeeded())
                throw PlatformError(QStringLiteral("Data line %1 of \"%2\" has %3 fields; Group%4 needs %5. "
                                                   "Nothing was written.")
                                        .arg(lineNo).arg(job.dataFile).arg(fields.size())
                                        .arg(group.groupIndex() + 1).arg(group.fieldsNeeded()));
        }
        const size_t rowStart = out.size();
        out.append(fields[0]);
        out.push_back(',');
        out.append(fields[1]);
        bool toResult = true;
        bool toBackup = true;
        // Only when a file already holds some of these date-times is the "date,time" key built and
        // looked up for each file.
        if (!inResult.isEmpty() || !inBackup.isEmpty()) {
            const QByteArray key(out.data() + rowStart, qsizetype(out.size() - rowStart));
            toResult = !inResult.contains(key);
            toBackup = !inBackup.contains(key);
        }
        if (toResult || toBackup) {
            for (GroupComputation &group : inUse)
                group.appendValues(fields, job.format, out);
            out.append("\r\n");
        }
        // The backup copy is taken from rowStart before the row may be cut from out, so a line can
        // reach the backup alone.
        if (!sameContent && toBackup)
            outBackup.append(out, rowStart);
        // Date and time were appended before the lookup, so a row skipped for the result is
        // removed here.
        if (!toResult)
            out.resize(rowStart);
        outcome.resultLinesAppended += toResult ? 1 : 0;
        outcome.backupLinesAppended += toBackup ? 1 : 0;
        if (timings)
            timings->compute += Clock::now() - start;
        outcome.lastLine = QByteArray(line.data(), qsizetype(line.size()));
        ++outcome.linesComputed;
        // Either buffer reaching WriteBlock flushes both, keeping the two files in step.
        if (out.size() >= WriteBlock || outBackup.size() >= WriteBlock) {
            flush();
            tellProgress();
        }
    }
    // The last partial block is written before the commits; after them, neither file is rolled
    // back.
    flush();
    result.commit();
    backup.commit();
    // Forces the final report to 100 percent whatever the byte count gave.
    consumed = dataSize;
    tellProgress();
    outcome.bytesRead = lines.bytesRead();
    // The offset a next run can start from, just past everything read, including a final line
    // without a newline.
    outcome.endOffset = job.fromOffset + outcome.bytesRead;
    data.close();
    // The data file is removed only after both result files are committed; the flag records
    // whether removal succeeded.
    if (!job.keepDataFile)
        outcome.dataFileDeleted = QFile::remove(job.dataFile);
    return outcome;
}

} // namespace kvl
