/*
 * Builds the History page's series from a device's data file. readHistory feeds the file to a
 * HistoryReader in 1 MiB blocks, and historyFromText feeds it the whole text. The reader splits
 * each complete line into fields, reads its date and time, drops lines outside the day range, and
 * appends one time and one value per chosen sensor. Dates go through a cached DateReader and times
 * through secondsOfDay. Both become wall-clock milliseconds counted as UTC, the same scale that
 * wallClockMsecs and dayRange use, so line times and filter bounds compare directly.
 */
#include "monitoring/historyseries.h"

#include "app/loggerdate.h"
#include "app/textcodec.h"
#include "results/chartsettings.h"
#include "results/displacement.h"
#include "results/fieldsplit.h"

#include <QFile>
#include <QHash>

#include <algorithm>

#include <string_view>

namespace kvl {

namespace {

constexpr int DateTimeLength = 17; // yy-mm-dd,hh:mm:ss

// Returns the text before the first CR or LF and moves rest past that break, so "a\r\nb" gives "a"
// and leaves "b". With no break, the whole rest is the line and rest becomes empty.
std::string_view nextLine(std::string_view &rest)
{
    const size_t end = rest.find_first_of("\r\n");
    std::string_view line = rest.substr(0, end);
    if (end == std::string_view::npos) {
        rest = {};
    } else {
        size_t skip = end + 1;
        // A CR LF pair is one break, so no empty line appears between its halves; a lone CR or
        // lone LF ends a line by itself.
        if (rest[end] == '\r' && skip < rest.size() && rest[skip] == '\n')
            ++skip;
        rest.remove_prefix(skip);
    }
    return line;
}

// True when no byte has its high bit set; add then takes the date-time prefix directly as Latin-1
// instead of decoding it through AnsiCodec.
bool isAscii(std::string_view text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// hh:mm:ss (one or two digits each; seconds may be left out).
std::optional<int> secondsOfDay(std::string_view text)
{
    // parts holds hours, minutes and seconds, part is the one being filled, and digits counts its
    // digits. For example, "7:05" ends with {7, 5, 0} and part 1, giving 25,500.
    int parts[3] = {0, 0, 0};
    int part = 0;
    int digits = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (++digits > 2)
                return std::nullopt;
            parts[part] = parts[part] * 10 + (c - '0');
        } else if (c == ':' && digits > 0 && part < 2) {
            ++part;
            digits = 0;
        } else {
            return std::nullopt;
        }
    }
    // At least one colon is required, so a bare "12" fails, and so do a trailing colon ("7:") and
    // values such as 24 hours or 60 minutes.
    if (digits == 0 || part < 1 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return std::nullopt;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

// The logger's dates are year, month, day whatever the PC's settings: read with the
// fixed order of the C locale. Consecutive lines mostly share their date, so the last few
// answers are kept.
class DateReader {
public:
    // The cache key is the raw bytes. An unreadable date is cached as well, so a repeated bad date
    // is parsed only once.
    std::optional<QDate> read(std::string_view text)
    {
        const QByteArray key(text.data(), qsizetype(text.size()));
        const auto found = m_known.constFind(key);
        if (found != m_known.constEnd())
            return *found;
        // The whole cache is dropped past 4096 entries, which bounds its memory for files with
        // many distinct dates.
        if (m_known.size() > 4096)
            m_known.clear();
        const std::optional<QDate> date = readLoggerDate(QString::fromLatin1(key), m_today);
        m_known.insert(key, date);
        return date;
    }

private:
    // Taken once when the reader is made, so every line of one read is parsed against the same
    // day.
    QDate m_today = QDate::currentDate();
    QHash<QByteArray, std::optional<QDate>> m_known;
};

} // namespace

bool isTunnelChartKind(const QString &sensorType)
{
    return sensorType == u"3DS-Tunnel";
}

// Quantity is clamped to 0 ... 256 to match the 256-entry offset arrays. Only the dates of the
// view times are kept, so the filter covers whole days. offsetOn and sensors keep their defaults
// (on, all sensors).
HistoryRequest historyRequest(const GroupInfo &device, int group)
{
    HistoryRequest request;
    const ChartSet &set = device.ChartSets.at(size_t(group));
    request.filePath = device.FilePath;
    request.tunnel = isTunnelChartKind(device.SensorType);
    request.xStart = set.XStartNo;
    request.yStart = set.YStartNo;
    request.quantity = qBound(0, int(set.Qtn), 256);
    request.xOffset = set.XOffset;
    request.yOffset = set.YOffset;
    request.from = dateTimeFromDays(set.ViewStartTime).date();
    request.to = dateTimeFromDays(set.ViewEndTime).date();
    return request;
}

std::optional<qint64> wallClockMsecs(const QDate &date, const QString &time)
{
    if (!date.isValid())
        return std::nullopt;
    const QByteArray bytes = time.toLatin1();
    const std::optional<int> seconds = secondsOfDay(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (!seconds)
        return std::nullopt;
    // Midnight of the date counted as UTC plus the time of day, so "1:00:30" adds 3,630,000 ms.
    return QDateTime(date, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() + qint64(*seconds) * 1000;
}

QDateTime wallClockDateTime(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

// An invalid side keeps its numeric_limits extreme, leaving that side unbounded. The last bound is
// midnight of to plus one day less 1 ms, so every line of day to is included.
LineRange dayRange(const QDate &from, const QDate &to)
{
    LineRange range;
    if (from.isValid())
        range.firstMsecs = QDateTime(from, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    if (to.isValid())
        range.lastMsecs = QDateTime(to, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() + MsecsPerDay - 1;
    return range;
}

namespace {

// Takes the lines of a data file one by one into the series.
class HistoryReader {
public:
    // Requested sensors outside 1 ... quantity are dropped, and duplicates are kept once. If only
    // out-of-range sensors were requested, there are no series at all, whereas an empty request
    // means every sensor.
    explicit HistoryReader(const HistoryRequest &request) : m_request(request)
    {
        m_data.tunnel = request.tunnel;
        const int n = qBound(0, request.quantity, 256);
        QList<int> sensors;
        for (int k : request.sensors) {
            if (k >= 1 && k <= n && !sensors.contains(k))
                sensors << k;
        }
        if (request.sensors.isEmpty()) {
            for (int k = 1; k <= n; ++k)
                sensors << k;
        }
        std::sort(sensors.begin(), sensors.end());
        for (int k : sensors)
            m_data.series.append(HistorySeries{k, QStringLiteral("Data") + QString::number(k), {}});
        // An unset from or to becomes an invalid QDate, which dayRange leaves unbounded.
        m_range = dayRange(request.from.value_or(QDate()), request.to.value_or(QDate()));
    }

    void add(std::string_view line)
    {
        constexpr double none = std::numeric_limits<double>::quiet_NaN();
        const std::vector<std::string_view> &fields = m_splitter.split(line);
        // A line that yields no fields is skipped without being counted as unreadable.
        if (fields.empty())
            return;
        if (fields.size() < 2) {
            ++m_data.unreadableLines;
            return;
        }
        const std::optional<QDate> date = m_dates.read(fields[0]);
        const std::optional<int> seconds = secondsOfDay(fields[1]);
        if (!date || !date->isValid() || !seconds) {
            ++m_data.unreadableLines;
            return;
        }
        // Days since 1970-01-01 times MsecsPerDay, plus the seconds. This matches wallClockMsecs
        // without building a QDateTime per line; for example, the day after the epoch at 00:00:10
        // gives 86,410,000.
        const qint64 msecs = (date->toJulianDay() - m_epochDay) * MsecsPerDay + qint64(*seconds) * 1000;
        // Lines outside the day range are dropped silently; they do not count as unreadable.
        if (msecs < m_range.firstMsecs || msecs > m_range.lastMsecs)
            return;
        m_data.times.push_back(msecs);
        // If the prefix is not ASCII, the whole line is decoded and then cut to 17 characters, so
        // a multibyte character is never split.
        if (isAscii(line.substr(0, DateTimeLength)))
            m_data.dateTimes << QString::fromLatin1(line.data(), qsizetype(qMin(line.size(), size_t(DateTimeLength))));
        else
            m_data.dateTimes << AnsiCodec::instance().decode(QByteArray(line.data(), qsizetype(line.size()))).left(DateTimeLength);

        // Column c is read from field c + 1, so with xStart 2, sensor 1 reads fields[3]. A
        // negative column, a missing field or a reading that is not a number leaves the value NaN.
        const auto reading = [&](int column, double *v) {
            const size_t field = size_t(column) + 1;
            return column >= 0 && field < fields.size() && readReading(fields[field], m_plain, v);
        };
        // Every series gets exactly one value per accepted line, which keeps values index-aligned
        // with times and dateTimes.
        for (HistorySeries &series : m_data.series) {
            const int k = series.sensor - 1;
            double x = 0;
            double value = none;
            if (reading(m_request.xStart + k, &x)) {
                // k lies in 0 ... 255, because sensors never exceed the quantity clamp of 256.
                if (m_request.offsetOn)
                    x -= double(m_request.xOffset[size_t(k)]);
                // On a tunnel chart a value exists only when both x and y are read; it is the
                // length of the (x, y) change.
                if (!m_request.tunnel) {
                    value = x;
                } else if (double y = 0; reading(m_request.yStart + k, &y)) {
                    if (m_request.offsetOn)
                        y -= double(m_request.yOffset[size_t(k)]);
                    value = std::hypot(x, y);
                }
            }
            series.values.push_back(value);
        }
    }

    // Every complete line of text; what follows the last line break is left in text.
    void addLines(QByteArray &text, bool final)
    {
        // With final false, reading stops at a piece that has no break yet, so for "a\nb" only "a"
        // is added and "b" stays in text. With final true, that last piece is added as a line too.
        std::string_view rest(text.constData(), size_t(text.size()));
        while (!rest.empty()) {
            const size_t end = rest.find_first_of("\r\n");
            if (end == std::string_view::npos && !final)
                break;
            // A CR at the very end may be the first half of a CR LF still to come.
            if (end != std::string_view::npos && !final && rest[end] == '\r' && end + 1 == rest.size())
                break;
            add(nextLine(rest));
        }
        // Only the consumed bytes are removed, so the unfinished tail is joined to the next block.
        text.remove(0, text.size() - qsizetype(rest.size()));
    }

    // Moves the data out and leaves the reader's data empty, so it is called once, after the last
    // addLines.
    HistoryData take() { return std::move(m_data); }

private:
    // This is a reference, so the reader must not outlive the request; both callers use it only
    // within the call that receives the request.
    const HistoryRequest &m_request;
    HistoryData m_data;
    LineRange m_range;
    const ValueFormat m_plain; // files are written with "." whatever the PC's settings
    FieldSplitter m_splitter;
    DateReader m_dates;
    const qint64 m_epochDay = QDate(1970, 1, 1).toJulianDay();
};

} // namespace

HistoryData historyFromText(const QByteArray &text, const HistoryRequest &request)
{
    HistoryReader reader(request);
    // addLines trims its argument, so it works on a copy of the caller's text.
    QByteArray rest = text;
    reader.addLines(rest, true);
    return reader.take();
}

bool readHistory(const HistoryRequest &request, HistoryData *data, QString *error)
{
    QFile file(request.filePath);
    // On failure the error is set and data is left untouched.
    if (request.filePath.isEmpty()) {
        *error = QStringLiteral("No data file is chosen for this device.");
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read the data file \"%1\": %2").arg(request.filePath, file.errorString());
        return false;
    }
    // Read in blocks, so that a large file never sits in memory beside its series.
    HistoryReader reader(request);
    QByteArray pending;
    constexpr qint64 Block = 1 << 20;
    while (true) {
        const QByteArray block = file.read(Block);
        // An empty read means either the end of the file or an error; file.error() tells them
        // apart.
        if (block.isEmpty()) {
            if (file.error() != QFileDevice::NoError) {
                *error = QStringLiteral("Cannot read the data file \"%1\": %2").arg(request.filePath, file.errorString());
                return false;
            }
            break;
        }
        pending += block;
        reader.addLines(pending, false);
    }
    // The final call adds a last line that has no break and a held-back trailing CR.
    reader.addLines(pending, true);
    *data = reader.take();
    return true;
}

QString formatChange(double value)
{
    std::string out;
    appendDecimal(out, value, 1, 3, ValueFormat{});
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

} // namespace kvl
