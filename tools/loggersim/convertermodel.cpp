/*
 * Simulates the converter that answers over the logger's line. answer matches one command line
 * against case-insensitive patterns, checks the logger digit or log ID the command is addressed
 * to, and turns it into an Answer of one reply line or of silence, counted under a kind. Register
 * reads and writes go to the converter itself (target 00) or to a sensor, and change m_state.
 * Sensor commands need bus power, which power sets. Every write other than to registers 254 and
 * 255 needs write mode, which register 255 with the enable code turns on and register 254 turns
 * off. Text that is none of these commands gives no answer.
 */
#include "loggersim/convertermodel.h"

#include <QRegularExpression>

namespace loggersim {

namespace {

constexpr int LeaveWriteModeRegister = 254;
constexpr int WriteEnableRegister = 255;
// Scan replies carry this many sensor IDs per line.
constexpr int IdsPerScanLine = 8;

QRegularExpression pattern(const char *re)
{
    return QRegularExpression(QLatin1String(re), QRegularExpression::CaseInsensitiveOption);
}

QByteArray line(const QString &text)
{
    // Replies go out as Latin-1 bytes ending in CRLF.
    return text.toLatin1() + QByteArrayLiteral("\r\n");
}

Answer say(const char *kind, const QString &text)
{
    return Answer{QLatin1String(kind), {{line(text), 0}}};
}

// With no replies, the command is counted under its kind but nothing is sent.
Answer silence(const char *kind)
{
    return Answer{QLatin1String(kind), {}};
}

QString registerReply(int reg, const QString &value)
{
    // For example, register 245 with value 1 gives "[245] 1".
    return QStringLiteral("[%1] %2").arg(reg).arg(value);
}

QString refusal(int reg)
{
    return registerReply(reg, QStringLiteral("Comerr"));
}

// A whole number from min to max written with digits only; -1 when it is not one.
int wholeNumber(const QString &value, int min, int max)
{
    // Only one to nine digits are accepted, so signs and blanks fail and the value always fits an
    // int; leading zeros pass, and "007" reads as 7.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    if (!digits.match(value).hasMatch())
        return -1;
    const int n = value.toInt();
    return n >= min && n <= max ? n : -1;
}

bool decimalNumber(const QString &value)
{
    // Accepts an optional sign and forms such as "3", "3.", ".5" and "-1.25", but no exponent.
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return number.match(value).hasMatch();
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

ConverterModel::ConverterModel(ConverterSetup setup, QString logId)
    : m_state(std::move(setup)), m_logId(std::move(logId))
{
}

std::optional<Answer> ConverterModel::answer(const QString &text)
{
    static const QRegularExpression read = pattern("^\\s*#3ds_read([0-9A-F])([0-9A-F]{2}) (\\d{1,4})\\s*$");
    static const QRegularExpression write = pattern("^\\s*#3ds_write([0-9A-F])([0-9A-F]{2}) (\\d{1,4})(?: (.*))?$");
    static const QRegularExpression scanCommand = pattern("^\\s*#scan(\\w{1,2})\\s*$");
    static const QRegularExpression angle = pattern("^\\s*#C([0-9A-F])([0-9A-F]{2})\\s+3DS_PA\\b.*$");
    static const QRegularExpression powerCommand = pattern("^\\s*#Power(\\w{1,2})(?:\\s+(on|off))?\\s*$");
    static const QRegularExpression configSave = pattern("^\\s*#configsave(\\w{1,2})\\s*$");
    static const QRegularExpression saveAll = pattern("^\\s*#3ds_saveall(\\w{1,2})\\s*$");

    QRegularExpressionMatch m;
    // read is tried first; m keeps whichever match succeeded, and comparing the pattern tells
    // which one it was.
    if ((m = read.match(text)).hasMatch() || (m = write.match(text)).hasMatch()) {
        const bool isWrite = m.regularExpression() == write;
        const char *kind = isWrite ? "3ds-write" : "3ds-read";
        // A command for another logger digit is still counted, but answered with silence.
        if (!digitIsMine(m.captured(1)))
            return silence(kind);
        return registerRequest(isWrite, m.captured(2).toUpper(), m.captured(3).toInt(), m.captured(4).trimmed());
    }
    if ((m = angle.match(text)).hasMatch()) {
        // An angle reply needs the logger digit, a known sensor and bus power, and is given with
        // two decimals; for example, 1.5 gives "[3ds_pa] 1.50".
        const ConverterSensor *sensor = m_state.sensor(m.captured(2).toUpper());
        if (!digitIsMine(m.captured(1)) || !sensor || !m_busPower)
            return silence("3ds-angle");
        return say("3ds-angle", QStringLiteral("[3ds_pa] %1").arg(sensor->angleDegrees, 0, 'f', 2));
    }
    if ((m = scanCommand.match(text)).hasMatch())
        return logIdIsMine(m.captured(1)) ? scan() : silence("3ds-scan");
    if ((m = powerCommand.match(text)).hasMatch())
        return logIdIsMine(m.captured(1)) ? power(m.captured(2).toLower()) : silence("power");
    if ((m = configSave.match(text)).hasMatch())
        return logIdIsMine(m.captured(1)) ? say("configsave", QStringLiteral("Config Save OK")) : silence("configsave");
    if ((m = saveAll.match(text)).hasMatch())
        return logIdIsMine(m.captured(1)) ? say("3ds-saveall", QStringLiteral("3ds_saveall OK")) : silence("3ds-saveall");
    return std::nullopt;
}

Answer ConverterModel::registerRequest(bool write, const QString &target, int reg, const QString &value)
{
    const char *kind = write ? "3ds-write" : "3ds-read";
    // Registers listed as silent never answer, whether on the converter or on any sensor.
    if (m_state.silentRegisters.contains(reg))
        return silence(kind);
    // Target 00 is the converter itself; any other target is a sensor ID, answered only while bus
    // power is on.
    if (target != u"00") {
        ConverterSensor *sensor = m_state.sensor(target);
        if (!sensor || !m_busPower)
            return silence(kind);
        if (write)
            return say(kind, sensorWrite(*sensor, reg, value));
        return say(kind, sensor->registers.contains(reg) ? registerReply(reg, sensor->registers.value(reg))
                                                         : refusal(reg));
    }
    if (write)
        return say(kind, converterWrite(reg, value));
    // An unknown register is refused with Comerr rather than with silence.
    return say(kind, m_state.registers.contains(reg) ? registerReply(reg, m_state.registers.value(reg)) : refusal(reg));
}

QString ConverterModel::converterWrite(int reg, const QString &value)
{
    // Register 254 always leaves write mode.
    if (reg == LeaveWriteModeRegister) {
        m_state.writeMode = false;
        return registerReply(reg, QStringLiteral("OK"));
    }
    if (reg == WriteEnableRegister) {
        // Any write to 255 resets write mode, which stays on only for the enable code and only
        // when the setup does not refuse it.
        m_state.writeMode = value == QLatin1String(ConverterSetup::WriteEnableCode) && !m_state.refuseWriteEnable;
        return m_state.writeMode ? registerReply(reg, value) : refusal(reg);
    }
    if (!m_state.writeMode)
        return refusal(reg);
    QString stored;
    // Values are checked per register range and stored in a normal form, while the reply echoes
    // the text as sent: writing 3 to 210 stores "03" and answers "[210] 3".
    if (reg >= 208 && reg <= 223) {
        if (const int mode = wholeNumber(value, 1, 4); mode > 0)
            stored = twoDigits(mode);
    } else if (reg >= 224 && reg <= 239) {
        if (const int arrangement = wholeNumber(value, 0, 3); arrangement >= 0)
            stored = twoDigits(arrangement);
    } else if (reg == 245) {
        if (wholeNumber(value, 0, 1) >= 0)
            stored = value;
    } else if (reg >= 242 && reg <= 246) {
        if (wholeNumber(value, 1, 999999999) > 0)
            stored = value;
    }
    // Registers outside these ranges, and values that fail their check, are refused and leave the
    // stored value unchanged.
    if (stored.isEmpty())
        return refusal(reg);
    m_state.registers[reg] = stored;
    return registerReply(reg, value);
}

QString ConverterModel::sensorWrite(ConverterSensor &sensor, int reg, const QString &value)
{
    if (!m_state.writeMode)
        return refusal(reg);
    QString stored;
    switch (reg) {
    case 1: // group; 0 takes the sensor out of every group
        // The group is 0 to 16 and is stored without leading zeros, so "007" is stored as 7.
        if (wholeNumber(value, 0, 16) >= 0)
            stored = QString::number(value.toInt());
        break;
    case 2:
        if (const int type = wholeNumber(value, 0, 4); type >= 0)
            stored = twoDigits(type);
        break;
    case 3:
        if (wholeNumber(value, 0, 999999) >= 0)
            stored = QString::number(value.toInt());
        break;
    case 4: case 5: case 6: case 7:
        // Values are stored exactly as typed once they parse as decimals.
        if (decimalNumber(value))
            stored = value;
        break;
    default: // 16 and 17 are readings, not settings
        break;
    }
    if (stored.isEmpty())
        return refusal(reg);
    sensor.registers[reg] = stored;
    return registerReply(reg, value);
}

Answer ConverterModel::scan() const
{
    Answer a{QStringLiteral("3ds-scan"), {}};
    // With bus power off, no sensors are listed and the quantity is 0.
    const qsizetype count = m_busPower ? m_state.sensors.size() : 0;
    QString current = QStringLiteral("3DS_SCAN,");
    for (qsizetype i = 0; i < count; ++i) {
        current += m_state.sensors[i].id + QLatin1Char(',');
        // A line is sent after every eighth ID, and the next starts without the prefix; with 10
        // sensors, the first line holds 8 IDs and the second holds 2 plus "SENSOR_QTY_10,".
        if ((i + 1) % IdsPerScanLine == 0) {
            a.replies.append({line(current), 0});
            current.clear();
        }
    }
    current += QStringLiteral("SENSOR_QTY_%1,").arg(count);
    a.replies.append({line(current), 0});
    a.replies.append({line(QStringLiteral("SCAN END")), 0});
    return a;
}

Answer ConverterModel::power(const QString &switchWord)
{
    // With no switch word, the command only reports the current state.
    if (!switchWord.isEmpty()) {
        const bool firstSwitch = !m_powerSwitched;
        m_powerSwitched = true;
        m_busPower = switchWord == u"on";
        // The bus state changes even when the first switch goes unanswered.
        if (firstSwitch && m_state.powerFirstUnanswered)
            return silence("power");
    }
    return say("power", m_busPower ? QStringLiteral("Power On") : QStringLiteral("Power Off"));
}

bool ConverterModel::digitIsMine(const QString &digit) const
{
    // Without a log ID, every digit is accepted.
    if (m_logId.isEmpty())
        return true;
    bool ok = false;
    const int number = m_logId.toInt(&ok);
    // A log ID that is not a number from 0 to 15 matches no digit; log ID 12 matches C or c.
    if (!ok || number < 0 || number > 15)
        return false;
    return digit.compare(QString::number(number, 16), Qt::CaseInsensitive) == 0;
}

bool ConverterModel::logIdIsMine(const QString &id) const
{
    // The ID texts are compared as written, so "01" and "1" do not match.
    return m_logId.isEmpty() || id.compare(m_logId, Qt::CaseInsensitive) == 0;
}

} // namespace loggersim
