#pragma once
// The History page's series: for one chart group, each sensor's change against time, one
// point per line of the group's data file. The group's chart settings say where the
// values are (start columns, quantity), what is subtracted from them (the offsets, when
// "Offset" is checked) and which days are shown (the stored date filter). On a tunnel
// chart a sensor's change is the length of its (x, y) change.
//
// The file is read once into dense arrays (one time per line, one value per line and
// sensor, NaN where a line has no reading for the sensor), so that a new date filter only
// re-reduces what is in memory.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

class QByteArray;

namespace kvl {

struct GroupInfo;

// What the History page needs of a chart group.
struct HistoryRequest {
    QString filePath;          // the device's data file
    bool tunnel = false;       // the device's chart kind is "3DS-Tunnel"
    int xStart = 0;            // column of the first X value (field xStart + 1 is sensor 1)
    int yStart = 0;            // column of the first Y value (tunnel)
    int quantity = 0;          // sensors 1 ... quantity
    std::array<float, 256> xOffset{};
    std::array<float, 256> yOffset{};
    bool offsetOn = true;      // subtract the offsets ("Offset" checked)
    // The date filter, both days included; unset: every line.
    std::optional<QDate> from;
    std::optional<QDate> to;
    // The sensors to read (1 ... quantity); empty: all.
    QList<int> sensors;
};

// The request for chart group `group` (0 ... 15) of a device's chart settings, with its
// stored date filter.
HistoryRequest historyRequest(const GroupInfo &device, int group);
// True for the chart kind whose groups are tunnel outlines.
bool isTunnelChartKind(const QString &sensorType);

struct HistorySeries {
    int sensor = 0;               // 1 ... quantity
    QString name;                 // "Data" + sensor
    std::vector<double> values;   // one per line of HistoryData; NaN: no reading
};

struct HistoryData {
    bool tunnel = false;
    QStringList dateTimes;        // the first 17 characters of each line taken
    std::vector<qint64> times;    // each line's date and time as wall-clock milliseconds
    QList<HistorySeries> series;  // in sensor order
    int unreadableLines = 0;      // lines without a readable date and time, passed over

    qsizetype lineCount() const { return qsizetype(times.size()); }
};

// A line's date and time ("yy-mm-dd" in the logger's order, "hh:mm:ss") as milliseconds
// of wall-clock time counted as if it were UTC: no daylight-saving jumps, one day is
// always 86,400,000 ms. Nothing when either is not readable.
std::optional<qint64> wallClockMsecs(const QDate &date, const QString &time);
QDateTime wallClockDateTime(qint64 msecs);   // back, as a UTC QDateTime holding the wall time
constexpr qint64 MsecsPerDay = 86'400'000;

// The series of the file's text (the data file's bytes in the ANSI code page). Lines are
// taken in file order; a line outside the date filter, or without a readable date and
// time, is passed over. A reading that is not a number (or a field the line lacks) gives
// no point for that sensor at that line.
HistoryData historyFromText(const QByteArray &text, const HistoryRequest &request);
// The same from the request's file; false with a reason when the file cannot be read.
bool readHistory(const HistoryRequest &request, HistoryData *data, QString *error);

// The lines of data whose time lies within the days from ... to (both included).
struct LineRange {
    qint64 firstMsecs = std::numeric_limits<qint64>::min();
    qint64 lastMsecs = std::numeric_limits<qint64>::max();
};
LineRange dayRange(const QDate &from, const QDate &to);

// A change as the console and the report write it: "0.0##" with a "." whatever the PC's
// settings (a comma would run into the comma that separates it from its date-time).
QString formatChange(double value);

inline bool isReading(double v) { return !std::isnan(v); }

} // namespace kvl
