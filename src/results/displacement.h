#pragma once
// The displacement computation of 3DS and IPI chains: each data line of a device's data
// file becomes one result line, date and time followed by the values of every group in
// use, in group order. The formulas are written down for engineers in
// docs/displacement.md.
//
// Single axis (3DS-H, 3DS-V-S, IPI-S), double axis (3DS-V-D, IPI-D: the X values, then
// the Y values) and tunnel (3DS-Tunnel: horizontal, then vertical) groups; results in
// degrees, in millimetres cumulated along the chain, or in millimetres per sensor; the
// optional end "0" correction spreads the far end's movement evenly over the segments.

#include "results/groupfile.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvl {

// How values are written: "0.000#" (three or four decimals, rounded half away from zero,
// no minus sign on a value that rounds to zero) with this decimal separator. Files always
// take the default "." whatever the PC's regional settings: a result file means the same
// on every PC, and a "," would cut its values apart.
struct ValueFormat {
    QByteArray decimalPoint = QByteArrayLiteral(".");
};
void appendValue(std::string &out, double value, const ValueFormat &format);
QString formatValue(double value, const ValueFormat &format = {});
// The same with minDecimals to maxDecimals decimals (at most 5); "0.00#" is 2 to 3.
void appendDecimal(std::string &out, double value, int minDecimals, int maxDecimals, const ValueFormat &format);
// An initial angle as the panel's grids show it: "0.00#".
QString formatInitialValue(double value, const ValueFormat &format = {});

// A reading as a number: optional sign, digits with "." or the format's decimal
// separator, optional exponent; blanks around it are allowed. False for anything else
// (an empty field, a text, an infinite value).
bool readReading(std::string_view field, const ValueFormat &format, double *value);

// One group prepared for a pass: its initial displacements are computed once, then every
// data line is turned into the group's values.
class GroupComputation {
public:
    enum class Kind { SingleAxis, DoubleAxis, Tunnel };

    GroupComputation(const _3DSGroupInfo &group, int groupIndex);

    Kind kind() const { return m_kind; }
    int groupIndex() const { return m_groupIndex; }
    // The number of fields a data line must have for this group.
    int fieldsNeeded() const { return m_fieldsNeeded; }
    // Appends "," + each value of this group for the split line (fields.size() >=
    // fieldsNeeded()). Raises PlatformError when the arithmetic has no answer (the end
    // correction of an angle beyond the sensor's range).
    void appendValues(const std::vector<std::string_view> &fields, const ValueFormat &format, std::string &out);

private:
    void initialDisplacements();
    void axis(const std::vector<std::string_view> &fields, int startCh, const float _3DSSensorInfo::*initial,
              const std::vector<double> &offset, const ValueFormat &format, std::string &out);
    void tunnel(const std::vector<std::string_view> &fields, const ValueFormat &format, std::string &out);

    const _3DSGroupInfo &m_group;
    int m_groupIndex;
    Kind m_kind;
    int m_n;            // SensorQtn
    double m_length;    // SensorLength
    int m_unit;         // ResultUnit
    bool m_correction;  // Mode 2: end "0" correction
    bool m_noValues;    // a Mode other than 1 or 2, or no sensors: no values
    int m_fieldsNeeded;
    std::vector<double> m_offsetX, m_offsetY; // initial displacements (tunnel: X and Y parts)
    std::vector<double> m_angle, m_data;      // working arrays of one line
};

// Time spent in each stage of a computation, for the benchmark.
struct CalculationTimings {
    std::chrono::nanoseconds read{0}, parse{0}, compute{0}, write{0};
};

// One computation of a device's data file.
struct CalculationJob {
    QString dataFile;          // SavePath \ FileName1 .TXT
    QString resultFolder;      // _3DSSavePath
    QString resultName;        // _3DSFileName: result file + ".TXT", backup file + "_BackUp.TXT"
    bool keepDataFile = false; // "변환 후 파일 남겨두기"
    qint64 fromOffset = 0;     // the bytes before this were converted already (a line start)
    ValueFormat format;
    CalculationTimings *timings = nullptr;
    // Told how far the data file is converted, 0 to 100, as the computation goes on.
    std::function<void(int percent)> progress;
};

// What a computation did, for the status text and for what follows a computation.
struct CalculationOutcome {
    bool dataFileFound = false;
    bool groupsInUse = false;
    // Why nothing was computed although there was something to compute (a group file that
    // could not be read, a result file that would be the data file); empty otherwise.
    // Nothing was written then and the data file is kept.
    QString refused;
    QList<int> groups;             // the groups computed (0 is "Group1"), in result order
    qint64 linesComputed = 0;      // measurement lines of the data file converted
    QString resultFile;            // _3DSSavePath \ _3DSFileName .TXT
    QString backupFile;            // ... _BackUp.TXT
    // Lines appended to each file: a line whose date and time already stand in a file
    // is not appended to it again. Every appended line holds the values of every group.
    qint64 resultLinesAppended = 0;
    qint64 backupLinesAppended = 0;
    qint64 resultFileOffset = 0;   // where the lines appended to the result file begin
    bool dataFileDeleted = false;  // false: the data file is kept (or was never there)
    qint64 bytesRead = 0;          // of the data file, from fromOffset
    qint64 endOffset = 0;          // the data file's size when it was read
    QByteArray lastLine;           // the last line converted, to know the file again later
};

// The whole computation of one device (Calculation3D). No data file: nothing happens. No
// group in use: nothing is written and the data file stays. A result or backup file that
// is the data file itself (however the paths are written): refused, nothing is written and
// the data file stays. Otherwise the result lines are appended (CR LF) to both result
// files in the result folder (made when missing, one level), each file skipping the lines
// whose date and time it already holds (it is in time order, so only its end is read), and
// the data file is deleted unless it is kept. `groupShown` is told each group in use as
// its computation starts.
//
// All or nothing: a data line too short for a group, a value without an answer, or a
// result file that cannot be written raises PlatformError, and both result files are cut
// back to what they held before (a file this run created is removed); the data file stays.
// The data file is read as a stream, so memory does not grow with it.
CalculationOutcome Calculation3D(const _3DSGroupList &groups, const CalculationJob &job,
                                 const std::function<void(int group)> &groupShown = {});

// The date and time of a data or result line ("24-05-12", "12:00:00") as one date-time;
// nothing when either is not in the logger's form.
std::optional<QDateTime> loggerDateTime(std::string_view date, std::string_view time);

} // namespace kvl
