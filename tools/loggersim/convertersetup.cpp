/*
 * Builds and edits the simulated converter's starting state from scenario text. The constructor
 * fills the group and communication registers, and each parser splits its text on blanks or
 * commas, checks it, and only then writes registers or sensors, so a parser that returns false
 * leaves the state as it was. Every sensor is stored through sensorSlot, which overwrites a sensor
 * with the same identifier or inserts a new one at its sorted place; this keeps the sensors list
 * in ascending identifier order for the scan.
 */
#include "loggersim/convertersetup.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace loggersim {

namespace {

constexpr int GroupCount = 16;
constexpr int FirstModeRegister = 208;        // 207 + group
constexpr int FirstArrangementRegister = 224; // 223 + group

// Blanks or commas between the fields of a scenario value.
QStringList fieldsOf(const QString &text)
{
    // Built once; runs of blanks and commas count as one separator, and SkipEmptyParts drops
    // leading and trailing empties, so " 01,,02 " gives "01" and "02".
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

// "1a" or "01" → "1A"/"01"; empty when it is no identifier from 01 to FF.
QString identifier(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok, 16);
    // A failed base-16 parse, a third digit ("001") or zero is refused, so an empty string also
    // gives an empty result; "1a" parses to 26 and comes back padded and upper-cased as "1A".
    if (!ok || text.size() > 2 || n < 1 || n > 0xFF)
        return {};
    return QStringLiteral("%1").arg(n, 2, 16, QLatin1Char('0')).toUpper();
}

// Present readings that differ from sensor to sensor, so the offset step copies
// something visible: a few hundredths either side of zero, four decimals.
QString presentReading(int id, int salt)
{
    // Worked example: id 1, salt 1 gives (37 + 53) % 200 - 100 = -10, so -0.10 + 0.0012 =
    // "-0.0988". The salt makes registers 16 and 17 of one sensor differ.
    const double value = double((id * 37 + salt * 53) % 200 - 100) / 100.0 + 0.0012 * id;
    return QString::number(value, 'f', 4);
}

ConverterSensor defaultSensor(const QString &id)
{
    ConverterSensor s;
    s.id = id;
    // The id has already passed identifier(), so the base-16 parse succeeds; n only seeds the
    // present readings.
    const int n = id.toInt(nullptr, 16);
    s.registers = {{1, QStringLiteral("1")},        {2, QStringLiteral("01")},
                   {3, QStringLiteral("1000")},     {4, QStringLiteral("0.000")},
                   {5, QStringLiteral("0.000")},    {6, QStringLiteral("0.000")},
                   {7, QStringLiteral("0.000")},    {16, presentReading(n, 1)},
                   {17, presentReading(n, 2)}};
    return s;
}

} // namespace

ConverterSetup::ConverterSetup()
{
    for (int g = 0; g < GroupCount; ++g) {
        registers.insert(FirstModeRegister + g, QStringLiteral("01"));
        registers.insert(FirstArrangementRegister + g, QStringLiteral("00"));
    }
    registers.insert(242, QStringLiteral("1152"));
    registers.insert(243, QStringLiteral("1000"));
    registers.insert(244, QStringLiteral("250"));
    registers.insert(245, QStringLiteral("0"));
    registers.insert(246, QStringLiteral("1000"));
}

bool ConverterSetup::addSensors(const QString &ids)
{
    QStringList found;
    // First pass: collect and check every identifier, so one bad field such as "01,XY" adds no
    // sensor at all.
    for (const QString &field : fieldsOf(ids)) {
        const QString id = identifier(field);
        if (id.isEmpty())
            return false;
        found << id;
    }
    for (const QString &id : std::as_const(found))
        sensorSlot(id) = defaultSensor(id);
    // Text with no fields adds nothing and counts as a failure. A repeated identifier just resets
    // the same sensor again.
    return !found.isEmpty();
}

bool ConverterSetup::addSensor(const QString &text)
{
    const QStringList fields = fieldsOf(text);
    // At most 11 fields: the identifier, nine register values and the angle.
    if (fields.isEmpty() || fields.size() > 11)
        return false;
    const QString id = identifier(fields[0]);
    if (id.isEmpty())
        return false;
    ConverterSensor s = defaultSensor(id);
    static const int order[] = {1, 2, 3, 4, 5, 6, 7, 16, 17};
    // Field i goes to register order[i - 1], so "05 2 04" sets register 1 to "2" and register 2 to
    // "04". The bound of 9 keeps the angle field out of the registers.
    for (qsizetype i = 1; i < fields.size() && i <= 9; ++i)
        s.registers[order[i - 1]] = fields[i];
    // The angle is read only when all 11 fields are given; a bad number rejects the whole sensor
    // before it is stored.
    if (fields.size() == 11) {
        bool ok = false;
        s.angleDegrees = fields[10].toDouble(&ok);
        if (!ok)
            return false;
    }
    sensorSlot(id) = s;
    return true;
}

bool ConverterSetup::setGroup(const QString &text)
{
    const QStringList fields = fieldsOf(text);
    bool ok = false;
    // value(0) yields an empty string on empty input, so the parse fails instead of indexing past
    // the end.
    const int g = fields.value(0).toInt(&ok);
    if (fields.size() != 3 || !ok || g < 1 || g > GroupCount)
        return false;
    // Example "12 03 01": register 235 becomes "03" and register 219 becomes "01".
    registers[FirstArrangementRegister + g - 1] = fields[1];
    registers[FirstModeRegister + g - 1] = fields[2];
    return true;
}

bool ConverterSetup::setRegister(const QString &text)
{
    const QStringList fields = fieldsOf(text);
    bool ok = false;
    const int reg = fields.value(0).toInt(&ok);
    // There is no upper bound on the register number, and the value is stored as text without any
    // check.
    if (fields.size() != 2 || !ok || reg < 0)
        return false;
    registers[reg] = fields[1];
    return true;
}

bool ConverterSetup::setSilentRegisters(const QString &list)
{
    QList<int> regs;
    for (const QString &field : fieldsOf(list)) {
        bool ok = false;
        const int reg = field.toInt(&ok);
        // The list is built apart and assigned only at the end, so one bad entry keeps the
        // previous list. Empty text gives an empty list and true.
        if (!ok || reg < 0)
            return false;
        regs << reg;
    }
    silentRegisters = regs;
    return true;
}

void ConverterSetup::useDemoChain()
{
    // Group 1: a horizontal chain lying almost flat.
    const double flat[] = {1.5, -0.8, 2.1, 0.4};
    for (int i = 0; i < 4; ++i) {
        // identifier() turns "1" to "4" into "01" to "04"; any existing sensor with one of these
        // identifiers is replaced.
        ConverterSensor s = defaultSensor(identifier(QString::number(1 + i)));
        s.angleDegrees = flat[i];
        sensorSlot(s.id) = s;
    }
    // Group 2: a ring around a tunnel; sensors standing between 60 and 120 degrees
    // measure vertically, the others horizontally.
    const double ring[] = {15.0, 80.0, -100.0, 165.0};
    for (int i = 0; i < 4; ++i) {
        ConverterSensor s = defaultSensor(identifier(QString::number(5 + i)));
        const double a = std::abs(ring[i]);
        s.registers[1] = QStringLiteral("2");
        // With the absolute angle, 80 and -100 (100) fall between 60 and 120 and get type "04"; 15
        // and 165 get "03".
        s.registers[2] = a > 60 && a < 120 ? QStringLiteral("04") : QStringLiteral("03");
        s.angleDegrees = ring[i];
        sensorSlot(s.id) = s;
    }
    // Registers 224 and 208 become "01" and "01"; the second call sets 225 to "03" and 209 to
    // "01".
    setGroup(QStringLiteral("1 01 01"));
    setGroup(QStringLiteral("2 03 01"));
}

ConverterSensor *ConverterSetup::sensor(const QString &id)
{
    // Exact, case-sensitive match, so callers must pass the upper-case form that identifier()
    // produces.
    for (ConverterSensor &s : sensors)
        if (s.id == id)
            return &s;
    return nullptr;
}

const ConverterSensor *ConverterSetup::sensor(const QString &id) const
{
    for (const ConverterSensor &s : sensors)
        if (s.id == id)
            return &s;
    return nullptr;
}

ConverterSensor &ConverterSetup::sensorSlot(const QString &id)
{
    if (ConverterSensor *s = sensor(id))
        return *s;
    // lower_bound needs the list already sorted, which holds only while sensors are inserted here.
    // For two upper-case hex digits, string order matches numeric order: "09" < "0A" < "10".
    const auto at = std::lower_bound(sensors.begin(), sensors.end(), id,
                                     [](const ConverterSensor &s, const QString &v) { return s.id < v; });
    // The reference points into the QList; a later insert may move the elements, so earlier
    // pointers from sensor() must not be kept across it.
    return *sensors.insert(at, ConverterSensor{id, {}, 0});
}

} // namespace loggersim
