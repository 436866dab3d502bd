/*
 * Turns the device registry into the backup CSV and back. Writing maps each slot through values
 * and quoted, joins the fields with commas and encodes the text with the ANSI codec. SettingBackUp
 * then puts those bytes on disk. Reading decodes the text and splits it into lines, cuts each line
 * with splitFields, and checks its field count and device name. fill then converts the fields into
 * a copy of the slot's record, and the registry is assigned only once every line has been read.
 */
#include "registry/settingbackup.h"

#include "app/errorlog.h"
#include "app/programfolder.h"
#include "app/textcodec.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

namespace kvl::SettingBackup {

namespace {

const QString CrLf = QStringLiteral("\r\n");

QString number(qint32 value) { return QString::number(value); }
// Column 17 is written as a word, the other true/false columns as the numbers -1 and 0.
QString word(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
QString flag(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }

// Without quotes, a raw value such as "x" would be read back as x. Example: a,b is written as
// "a,b", and "a is written as """a", which splitFields reads back as "a.
QString quoted(const QString &value)
{
    if (!value.contains(QLatin1Char(',')) && !value.startsWith(QLatin1Char('"')))
        return value;
    QString inner = value;
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// The order must match headerLine and the column indices in fill, because restore goes by
// position, not by header name.
QStringList values(const Setup &s)
{
    return {number(s.DeviceSet.TreeLevel), number(s.DeviceSet.TreeIndex),
            number(s.DeviceSet.TreeParentsIndex), s.DeviceSet.DeviceName, s.DeviceSet.LogID,
            number(s.DeviceSet.Communication), number(s.PortSet.COMPORT), s.PortSet.Baudrate,
            s.PortSet.Parity, s.PortSet.StopBits, s.ModemSet.ModemNo, s.ModemSet.ModemType,
            s.ModemSet.Command, s.ModemSet.CallCMD, s.ModemSet.DiscntCMD, s.TCPIPSet.IP,
            s.TCPIPSet.Port, word(s.ScheduleSet.SchDown), flag(s.ScheduleSet.SensorNoCheck),
            flag(s.ScheduleSet.CheckSum), flag(s.ScheduleSet.DeleteDATAAfter),
            flag(s.ScheduleSet.AppendData), number(s.ScheduleSet.intervalMin),
            number(s.ScheduleSet.DelayMin), flag(s.ScheduleSet._3DSCal), s.SaveFileSet.SavePath,
            s.SaveFileSet.FileName1, s.SaveFileSet.FileName2, s._3DSSetPath};
}

// Cuts a line at its commas. A field that starts with a double quote and has its closing
// quote right before a comma or the line's end is read without the quotes (a doubled
// quote inside stands for one); any other field is the text between two commas as it is.
QStringList splitFields(const QString &line)
{
    QStringList fields;
    qsizetype pos = 0;
    while (true) {
        // Example: in a,"b,c",d the middle field starts with a quote and closes before a comma, so
        // it is read as b,c and pos jumps past that comma.
        if (pos < line.size() && line.at(pos) == QLatin1Char('"')) {
            QString value;
            qsizetype i = pos + 1;
            bool closed = false;
            while (i < line.size()) {
                if (line.at(i) == QLatin1Char('"')) {
                    if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                        value += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                value += line.at(i++);
            }
            // A quote that is unclosed, or followed by something other than a comma or the end,
            // falls through to the comma search below. The field then keeps its raw text, such as
            // "x"y.
            if (closed && (i + 1 == line.size() || line.at(i + 1) == QLatin1Char(','))) {
                fields << value;
                if (i + 1 == line.size())
                    return fields;
                pos = i + 2;
                continue;
            }
        }
        // An empty line gives one empty field, and a trailing comma gives a last empty field; both
        // count toward the 29 that restore checks.
        const qsizetype comma = line.indexOf(QLatin1Char(','), pos);
        if (comma < 0) {
            fields << line.mid(pos);
            return fields;
        }
        fields << line.mid(pos, comma - pos);
        pos = comma + 1;
    }
}

// A whole decimal number, 0 for any other text.
qint32 integerOrZero(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are allowed. Text such as 12.5 or 3x, and an empty field, read as 0
    // without an error.
    const qint32 value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

bool truth(const QString &text, int line, int column)
{
    // True and False must match exactly apart from letter case, while a number may carry
    // surrounding spaces. So -1 and 5 read as true, 0 as false, and " True" raises the error.
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        throw PlatformError(QStringLiteral("'%1' is not a valid boolean value (Setting_BackUp line %2, column %3)")
                                .arg(text)
                                .arg(line)
                                .arg(column));
    return value != 0;
}

void fill(Setup &s, const QStringList &f, int line, const AnsiCodec &codec)
{
    namespace C = SetupCapacity;
    // Strings are cut to their record capacity here, so a restored value is already what
    // Setting.dat will store.
    const auto text = [&](int column, int capacity) { return cutToCapacity(f.at(column), capacity, codec); };
    const auto boolean = [&](int column) { return truth(f.at(column), line, column); };
    s.DeviceSet.TreeLevel = integerOrZero(f.at(0));
    s.DeviceSet.TreeIndex = integerOrZero(f.at(1));
    s.DeviceSet.TreeParentsIndex = integerOrZero(f.at(2));
    s.DeviceSet.DeviceName = text(3, C::DeviceName);
    s.DeviceSet.LogID = text(4, C::LogID);
    s.DeviceSet.Communication = integerOrZero(f.at(5));
    s.PortSet.COMPORT = integerOrZero(f.at(6));
    s.PortSet.Baudrate = text(7, C::Baudrate);
    s.PortSet.Parity = text(8, C::Parity);
    s.PortSet.StopBits = text(9, C::StopBits);
    s.ModemSet.ModemNo = text(10, C::ModemString);
    s.ModemSet.ModemType = text(11, C::ModemString);
    s.ModemSet.Command = text(12, C::ModemString);
    s.ModemSet.CallCMD = text(13, C::ModemString);
    s.ModemSet.DiscntCMD = text(14, C::ModemString);
    s.TCPIPSet.IP = text(15, C::IP);
    s.TCPIPSet.Port = text(16, C::Port);
    s.ScheduleSet.SchDown = boolean(17);
    s.ScheduleSet.SensorNoCheck = boolean(18);
    s.ScheduleSet.CheckSum = boolean(19);
    s.ScheduleSet.DeleteDATAAfter = boolean(20);
    s.ScheduleSet.AppendData = boolean(21);
    s.ScheduleSet.intervalMin = integerOrZero(f.at(22));
    s.ScheduleSet.DelayMin = integerOrZero(f.at(23));
    s.ScheduleSet._3DSCal = boolean(24);
    s.SaveFileSet.SavePath = text(25, C::SaveString);
    s.SaveFileSet.FileName1 = text(26, C::SaveString);
    s.SaveFileSet.FileName2 = text(27, C::SaveString);
    s._3DSSetPath = text(28, C::_3DSSetPath);
}

} // namespace

QString headerLine()
{
    return QStringLiteral("TreeLevel,TreeIndex,TreeParentsIndex,DeviceName,LogID,Communication,COMPORT,"
                          "Baudrate,Parity,StopBits,ModemNo,ModemType,Command,CallCMD,DiscntCMD,IP,Port,"
                          "SchDown,SensorNoCheck,CheckSum,DeleteDATAAfter,AppendData,intervalMin,DelayMin,"
                          "_3DSCal,SavePath,FileName1,FileName2,_3DSSetPath");
}

QByteArray toCsv(const DeviceRegistry &registry)
{
    QString text = headerLine() + CrLf;
    // Every slot is written, empty ones included, so data line n always belongs to slot n - 1.
    for (int slot = 0; slot < DeviceRegistry::SlotCount; ++slot) {
        QStringList line = values(registry[slot]);
        for (QString &value : line)
            value = quoted(value);
        text += line.join(QLatin1Char(',')) + CrLf;
    }
    return AnsiCodec::instance().encode(text);
}

void SettingBackUp(const DeviceRegistry &registry, const QString &programFolder)
{
    const QString path = joinPath(programFolder, fileName());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old backup in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PlatformError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    const QByteArray bytes = toCsv(registry);
    // A short write and a failed commit both raise. Without a commit, the temporary file is
    // discarded when file goes out of scope.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw PlatformError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

void restore(DeviceRegistry &registry, const QByteArray &csv)
{
    const AnsiCodec &codec = AnsiCodec::instance();
    // CR LF, a lone LF and a lone CR (a file saved by an older spreadsheet) all end a line.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = codec.decode(csv).split(lineEnd);
    // The line break after the last line ends that line; it starts no empty one.
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();

    // Every line is read into a copy first: a bad line leaves the registry as it was.
    std::vector<Setup> restored;
    // n starts at 1 to skip the header, so an empty file or a header-only file leaves every slot
    // unchanged.
    for (int n = 1; n < lines.size() && n <= DeviceRegistry::SlotCount; ++n) {
        const QStringList fields = splitFields(lines.at(n));
        const int lineNumber = n + 1;
        // More values than columns means a value with an unquoted comma: every value after
        // it would land in the wrong field.
        if (fields.size() != ColumnCount)
            throw PlatformError(QStringLiteral("Setting_BackUp line %1 has %2 values, %3 expected as in the header "
                                               "(a comma inside a value must be quoted)")
                                    .arg(lineNumber)
                                    .arg(fields.size())
                                    .arg(ColumnCount));
        // The name is checked raw, before fill cuts it to capacity, so a control character
        // anywhere in the field is refused.
        if (const QString problem = deviceNameProblem(fields.at(3)); !problem.isEmpty())
            throw PlatformError(QStringLiteral("Setting_BackUp line %1: %2").arg(lineNumber).arg(problem));
        // Starting from a copy of the current slot keeps what the CSV does not carry: the 3DS
        // result folder and name, and the byte image. A throw inside fill leaves only this copy
        // half-filled.
        Setup slot = registry[n - 1];
        fill(slot, fields, lineNumber, codec);
        restored.push_back(std::move(slot));
    }
    // Assignment starts only after every line has passed, so no error can leave the registry
    // partly restored.
    for (size_t k = 0; k < restored.size(); ++k)
        registry[int(k)] = std::move(restored[k]);
}

} // namespace kvl::SettingBackup
