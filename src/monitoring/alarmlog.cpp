/*
 * Writes and reads the tab-separated change lines of Alarm.log. `line` builds one line from an
 * AlarmChange and `parse` turns such a line back into a change. `readLast` folds a whole file into
 * the last logged state of each sensor, looked up through `key`. `append` adds lines in the ANSI
 * code page, each ended with CR LF.
 */
#include "monitoring/alarmlog.h"

#include "app/programfolder.h"
#include "app/textcodec.h"

#include <QFile>

namespace kvl {

namespace {

// A device name as one field of the line.
QString oneField(QString text)
{
    // A tab or line break left in a device name would split the field or the line, and `parse`
    // would then reject it because it no longer has seven fields.
    text.replace(u'\t', u' ');
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

QString AlarmLog::filePath(const QString &programFolder)
{
    return joinPath(programFolder, fileName());
}

QString AlarmLog::line(const AlarmChange &change)
{
    const QChar tab(u'\t');
    // With `rate` set, alarmNumber ends both VALUE and LEVEL with "/d", which is what `parse` keys
    // on.
    return oneField(change.dateTime) + tab + oneField(change.device) + tab + QString::number(change.group) + tab
           + QString::number(change.sensor) + tab + alarmStateName(change.to) + tab
           + alarmNumber(change.value, change.rate) + tab + alarmNumber(change.level, change.rate);
}

std::optional<AlarmChange> AlarmLog::parse(const QString &line)
{
    const QStringList fields = line.split(u'\t');
    // Lines that do not have exactly seven fields, such as the alarm command's output, are not
    // change lines.
    if (fields.size() != 7)
        return std::nullopt;
    AlarmChange change;
    bool groupOk = false, sensorOk = false;
    change.dateTime = fields[0];
    change.device = fields[1];
    change.group = fields[2].toInt(&groupOk);
    change.sensor = fields[3].toInt(&sensorOk);
    const std::optional<AlarmState> state = alarmStateFromName(fields[4]);
    if (!groupOk || !sensorOk || !state)
        return std::nullopt;
    change.to = *state;
    // Only VALUE decides whether the line is a rate, but both fields lose their "/d": "2.5/d"
    // becomes "2.5".
    change.rate = fields[5].endsWith(QStringLiteral("/d"));
    QString value = fields[5], level = fields[6];
    if (change.rate) {
        value.chop(2);
        level.chop(2);
    }
    bool valueOk = false, levelOk = false;
    change.value = value.toDouble(&valueOk);
    change.level = level.toDouble(&levelOk);
    if (!valueOk || !levelOk)
        return std::nullopt;
    return change;
}

QString AlarmLog::key(const QString &device, int group, int sensor)
{
    return device + u'\t' + QString::number(group) + u'\t' + QString::number(sensor);
}

bool AlarmLog::readLast(const QString &path, LastChanges *last, QString *error)
{
    last->clear();
    QFile file(path);
    // A missing file is not an error: the map stays empty.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    const QString text = AnsiCodec::instance().decode(file.readAll());
    // Splitting on LF and chopping a trailing CR reads both CR LF and bare LF lines.
    for (QStringView row : QStringView(text).split(u'\n')) {
        if (row.endsWith(u'\r'))
            row.chop(1);
        const std::optional<AlarmChange> change = parse(row.toString());
        if (change)
            last->insert(key(change->device, change->group, change->sensor), Last{change->dateTime, change->to});
    }
    return true;
}

bool AlarmLog::append(const QString &path, const QStringList &lines, QString *error)
{
    // With nothing to append, the file is neither opened nor created.
    if (lines.isEmpty())
        return true;
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += AnsiCodec::instance().encode(line) + QByteArrayLiteral("\r\n");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush()) {
        *error = QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace kvl
