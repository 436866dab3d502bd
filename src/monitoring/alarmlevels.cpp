/*
 * Reads, checks and rewrites the alarm level file line by line. parse keeps every line of the file
 * as a Line tagged with its section and its canonical key, and builds one Entry per device group
 * beside them; a damaged file clears both and sets the error, and save then refuses to write.
 * setLevels and setCommand change values through setValue, which rewrites a matching line in place
 * or inserts a new one after the section's last key. This way text() gives back the file as read,
 * with only the changed lines differing. describeNewFile adds a comment header only while there
 * are no lines at all.
 */
#include "monitoring/alarmlevels.h"

#include "app/programfolder.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>

namespace kvl {

namespace {

const QString General = QStringLiteral("General");
const QString CommandKey = QStringLiteral("Command");

// The keys of a group's section, in the order a new section lists them.
const QStringList &levelKeys()
{
    // setLevels pairs its value list with these keys index by index, so both lists must keep the
    // same order.
    static const QStringList keys{QStringLiteral("Alert"),     QStringLiteral("Alarm"),
                                  QStringLiteral("RateAlert"), QStringLiteral("RateAlarm"),
                                  QStringLiteral("DeadBand"),  QStringLiteral("Count"),
                                  QStringLiteral("StaleHours")};
    return keys;
}

// A case-insensitive match returns the spelling listed here, so "alert" is stored as "Alert"; an
// unknown key gives an empty string, which parse reports.
QString canonicalKey(const QString &key)
{
    for (const QString &k : levelKeys()) {
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return k;
    }
    return {};
}

// For example, device "Demo Logger" and group 3 give "Demo Logger/Group3". parse normalises
// headers to this form, and setValue compares sections against it exactly.
QString sectionName(const QString &device, int group)
{
    return device + QStringLiteral("/Group") + QString::number(group);
}

// "device/GroupN" split into its parts; false for any other header.
bool splitSection(const QString &section, QString *device, int *group)
{
    // The greedy first capture takes everything up to the last "/Group", so "A/Group1/Group2"
    // gives device "A/Group1" and group 2. Groups 0 or 17 ... 99 match the pattern but are refused
    // by the range test.
    static const QRegularExpression pattern(QStringLiteral("^(.*)/Group([0-9]{1,2})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(section);
    if (!match.hasMatch() || match.captured(1).isEmpty())
        return false;
    *group = match.captured(2).toInt();
    *device = match.captured(1);
    return *group >= 1 && *group <= 16;
}

// The value of a number key without a comment after it.
QString withoutComment(const QString &value)
{
    // "2.5   ; size" gives "2.5". The first ';' ends the value and nothing escapes it.
    const qsizetype at = value.indexOf(u';');
    return (at < 0 ? value : value.left(at)).trimmed();
}

// A number with "." and no more decimals than it needs (at most six).
QString plainNumber(double value)
{
    // 2.5 prints as "2.500000" and becomes "2.5", and 5 becomes "5." and then "5". The loop stops
    // at the '.', so 10 stays "10". A tiny negative such as -0.0000001 rounds to "-0" and is
    // written "0".
    QString text = QLocale::c().toString(value, 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    if (text == u"-0")
        text = QStringLiteral("0");
    return text;
}

} // namespace

// The problems are checked in this order, and the first one found is returned.
QString checkLevels(const GroupLevels &levels)
{
    const std::pair<const char *, const std::optional<double> *> named[] = {
        {"alert level", &levels.alert}, {"alarm level", &levels.alarm},
        {"rate alert level", &levels.rateAlert}, {"rate alarm level", &levels.rateAlarm}};
    for (const auto &[name, level] : named) {
        if (*level && **level < 0)
            return QStringLiteral("the %1 must not be negative").arg(QLatin1String(name));
    }
    if (levels.alert && levels.alarm && *levels.alert > *levels.alarm)
        return QStringLiteral("the alert level must not be above the alarm level");
    if (levels.rateAlert && levels.rateAlarm && *levels.rateAlert > *levels.rateAlarm)
        return QStringLiteral("the rate alert level must not be above the rate alarm level");
    if (levels.deadBand < 0)
        return QStringLiteral("the dead band must not be negative");
    // A sensor leaves a state when its change falls below the level minus the dead band:
    // a dead band as large as a level would hold the sensor in that state for ever.
    if (levels.deadBand > 0) {
        for (const auto &[name, level] : named) {
            if (*level && levels.deadBand >= **level)
                return QStringLiteral("the dead band must be smaller than the %1").arg(QLatin1String(name));
        }
    }
    if (levels.count < 1)
        return QStringLiteral("the count must be at least 1");
    if (levels.staleHours && *levels.staleHours <= 0)
        return QStringLiteral("the stale age must be more than 0 hours");
    return {};
}

QString levelText(const std::optional<double> &level)
{
    return level ? plainNumber(*level) : QStringLiteral("-");
}

// An empty text or "-" resets the level and succeeds. "2,5" reads as 2.5, but "1,234.5" becomes
// "1.234.5" and fails. Infinite and NaN results are refused.
bool readLevel(const QString &text, std::optional<double> *level)
{
    QString t = text.trimmed();
    if (t.isEmpty() || t == u"-") {
        level->reset();
        return true;
    }
    t.replace(u',', u'.');
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *level = v;
    return true;
}

QString AlarmLevels::filePath(const QString &programFolder)
{
    return joinPath(programFolder, fileName());
}

bool AlarmLevels::load(const QString &path)
{
    // A missing file is parsed as empty bytes, which succeeds with no lines, no entries and no
    // command.
    QFile file(path);
    if (!file.exists())
        return parse(QByteArray(), path);
    // An unreadable file clears everything, just as a damaged one does, so levels() gives nothing
    // and ok() is false.
    if (!file.open(QIODevice::ReadOnly)) {
        m_lines.clear();
        m_entries.clear();
        m_command.clear();
        m_error = QStringLiteral("Cannot read the alarm levels \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    return parse(file.readAll(), path);
}

bool AlarmLevels::parse(const QByteArray &bytes, const QString &origin)
{
    // Clearing first means an object that is reused holds nothing of the file it read before.
    m_lines.clear();
    m_entries.clear();
    m_command.clear();
    m_error.clear();

    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList rows = text.split(u'\n');
    // The empty row after the file's final line end is dropped. Without this, each load and save
    // round trip would add a blank line, because text() ends every line with CR LF.
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();

    QString section;
    Entry *current = nullptr;
    int sectionLine = 0;
    QStringList keysSeen;
    // Clears the lines, entries and command so that nothing read before the fault is used. It
    // returns false so that `return fail(...)` ends parse.
    auto fail = [&](int lineNo, const QString &problem) {
        m_error = QStringLiteral("The alarm levels \"%1\" are damaged at line %2: %3. The file is kept as it is; "
                                 "mend it and try again.")
                      .arg(origin).arg(lineNo).arg(problem);
        m_lines.clear();
        m_entries.clear();
        m_command.clear();
        return false;
    };
    // Only a device section has levels to check; a problem there is reported at its header line.
    auto closeSection = [&]() {
        if (!current)
            return QString();
        return checkLevels(current->levels);
    };

    for (int i = 0; i < rows.size(); ++i) {
        const int lineNo = i + 1;
        const QString raw = rows[i].endsWith(u'\r') ? rows[i].chopped(1) : rows[i];
        const QString line = raw.trimmed();
        // The raw, untrimmed text is kept so that save writes lines it never changed exactly as
        // they were.
        Line stored{raw, section, {}};
        // Comments and blank lines take the current section but no key. setValue therefore never
        // moves its insertion point past them.
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) {
            m_lines << stored;
            continue;
        }
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                return fail(lineNo, QStringLiteral("a section header must end with \"]\""));
            if (const QString problem = closeSection(); !problem.isEmpty())
                return fail(sectionLine, problem);
            section = line.mid(1, line.size() - 2);
            sectionLine = lineNo;
            keysSeen.clear();
            current = nullptr;
            // [General] is matched in any case and stored as "General", so the exact compares in
            // setValue and setCommand find it.
            if (section.compare(General, Qt::CaseInsensitive) == 0) {
                section = General;
            } else {
                QString device;
                int group = 0;
                if (!splitSection(section, &device, &group))
                    return fail(lineNo, QStringLiteral("\"[%1]\" is neither [General] nor [device/Group1] ... "
                                                       "[device/Group16]").arg(section));
                // The device is compared case-sensitively and the header is normalised first.
                // "[Dev/group1]" after "[Dev/Group1]" is a duplicate, but "[dev/Group1]" is not.
                if (entry(device, group))
                    return fail(lineNo, QStringLiteral("the section \"[%1]\" is given twice").arg(section));
                section = sectionName(device, group);
                m_entries.append(Entry{device, group, {}});
                // This pointer into m_entries stays valid because the next append happens only at
                // the next header, where current is reset first.
                current = &m_entries.last();
            }
            stored.section = section;
            m_lines << stored;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // This catches a line with no '=' and a line that starts with '=', which has an empty key.
        if (eq <= 0)
            return fail(lineNo, QStringLiteral("\"%1\" is no \"key=value\" line").arg(line));
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1);
        if (section.isEmpty())
            return fail(lineNo, QStringLiteral("\"%1\" stands before any section").arg(key));
        // Keys are counted per section and case-insensitively, so "Alert" and "ALERT" in one
        // section are a duplicate.
        if (keysSeen.contains(key, Qt::CaseInsensitive))
            return fail(lineNo, QStringLiteral("the key \"%1\" is given twice").arg(key));
        keysSeen << key;
        if (section == General) {
            if (key.compare(CommandKey, Qt::CaseInsensitive) != 0)
                return fail(lineNo, QStringLiteral("[General] knows only \"Command\", not \"%1\"").arg(key));
            // The command is taken whole after trimming, so a ';' in it stays part of the command.
            m_command = value.trimmed();
            stored.key = CommandKey;
            m_lines << stored;
            continue;
        }
        const QString name = canonicalKey(key);
        if (name.isEmpty())
            return fail(lineNo, QStringLiteral("unknown key \"%1\" (known: %2)").arg(key, levelKeys().join(u", ")));
        const QString number = withoutComment(value);
        GroupLevels &levels = current->levels;
        bool ok = true;
        if (name == u"Count") {
            // An empty Count fails here, because toInt gives false, while an empty DeadBand below
            // counts as 0.
            levels.count = number.toInt(&ok);
        } else if (name == u"DeadBand") {
            std::optional<double> v;
            ok = readLevel(number, &v);
            levels.deadBand = v.value_or(0.0);
        } else {
            // After the checks above, the only key left is StaleHours.
            std::optional<double> *target = name == u"Alert"       ? &levels.alert
                                            : name == u"Alarm"     ? &levels.alarm
                                            : name == u"RateAlert" ? &levels.rateAlert
                                            : name == u"RateAlarm" ? &levels.rateAlarm
                                                                   : &levels.staleHours;
            ok = readLevel(number, target);
        }
        if (!ok)
            return fail(lineNo, QStringLiteral("%1 \"%2\" is not a number").arg(name, number));
        // The canonical key is stored so that setValue finds the line whatever case the person
        // typed.
        stored.key = name;
        m_lines << stored;
    }
    // The last section has no following header, so it is checked here.
    if (const QString problem = closeSection(); !problem.isEmpty())
        return fail(sectionLine, problem);
    return true;
}

AlarmLevels::Entry *AlarmLevels::entry(const QString &device, int group)
{
    for (Entry &e : m_entries) {
        if (e.group == group && e.device == device)
            return &e;
    }
    return nullptr;
}

const AlarmLevels::Entry *AlarmLevels::entry(const QString &device, int group) const
{
    return const_cast<AlarmLevels *>(this)->entry(device, group);
}

// An entry that has only DeadBand, Count or StaleHours counts as no levels. setLevels leaves such
// an entry when every level is cleared.
std::optional<GroupLevels> AlarmLevels::levels(const QString &device, int group) const
{
    const Entry *e = entry(device, group);
    if (!e || !e->levels.hasLevels())
        return std::nullopt;
    return e->levels;
}

QList<int> AlarmLevels::groupsWithLevels(const QString &device) const
{
    QList<int> groups;
    for (int g = 1; g <= 16; ++g) {
        if (levels(device, g))
            groups << g;
    }
    return groups;
}

QString AlarmLevels::command() const
{
    return m_command;
}

// The section and key must match exactly, as parse and sectionName produce them.
void AlarmLevels::setValue(const QString &section, const QString &key, const QString &value)
{
    qsizetype last = -1;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        Line &line = m_lines[i];
        if (line.section != section)
            continue;
        if (line.key == key) {
            // An inline comment after a number stays with it.
            const qsizetype eq = line.text.indexOf(u'=');
            const QString old = line.text.mid(eq + 1);
            // The command is never split at ';', in line with parse.
            const qsizetype comment = key == CommandKey ? -1 : old.indexOf(u';');
            const QString tail = comment < 0 ? QString() : QStringLiteral("   ") + old.mid(comment);
            // For example, "Alert=2.5   ; size" set to "3" becomes "Alert=3   ; size". An
            // unchanged value leaves the line exactly as the person typed it, apart from the
            // command, which is always rewritten.
            if (withoutComment(old) != value || key == CommandKey)
                line.text = key + u'=' + value + tail;
            return;
        }
        // After the section's last key (or its header): comments further down belong to
        // what follows them.
        if (!line.key.isEmpty() || line.text.trimmed().startsWith(u'['))
            last = i;
    }
    // A missing section is appended at the end, separated from the line before by a blank line.
    if (last < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().text.trimmed().isEmpty())
            m_lines << Line{QString(), m_lines.last().section, {}};
        m_lines << Line{u'[' + section + u']', section, {}};
        last = m_lines.size() - 1;
    }
    // The new key goes after the last key or header of its section. For example, RateAlert goes
    // right after Alarm and before any comment that follows Alarm.
    m_lines.insert(last + 1, Line{key + u'=' + value, section, key});
}

// The lines are empty only for a missing or empty file. The header lines carry no section, so
// setCommand places [General] after them.
void AlarmLevels::describeNewFile()
{
    if (!m_lines.isEmpty())
        return;
    static const char *const header[] = {
        "; KVL520 alarm levels, one section per device and chart group: [device name/GroupN].",
        "; Alert, Alarm: size of a sensor's change (result file units); RateAlert, RateAlarm: change per day;",
        "; DeadBand: how far below a level a sensor must fall to leave its state; Count: consecutive lines",
        "; a new state must hold; StaleHours: no line for longer makes the group stale. \"-\": not set.",
        "; [General] Command: run by the unattended pass once for every change of state.",
        ""};
    for (const char *line : header)
        m_lines << Line{QString::fromUtf8(line), QString(), {}};
}

// The entry is added even when every level is unset; levels() then reports none for it. All seven
// keys are written, with unset levels as "-", and setValue leaves unchanged lines alone.
void AlarmLevels::setLevels(const QString &device, int group, const GroupLevels &levels)
{
    describeNewFile();
    Entry *e = entry(device, group);
    if (!e) {
        m_entries.append(Entry{device, group, levels});
    } else {
        e->levels = levels;
    }
    const QString section = sectionName(device, group);
    const QStringList values{levelText(levels.alert),     levelText(levels.alarm),
                             levelText(levels.rateAlert), levelText(levels.rateAlarm),
                             plainNumber(levels.deadBand), QString::number(levels.count),
                             levelText(levels.staleHours)};
    for (qsizetype k = 0; k < levelKeys().size(); ++k)
        setValue(section, levelKeys()[k], values[k]);
}

void AlarmLevels::setCommand(const QString &command)
{
    m_command = command.trimmed();
    describeNewFile();
    // [General] leads the file, so a new one goes on top.
    bool hasGeneral = false;
    for (const Line &line : std::as_const(m_lines))
        hasGeneral = hasGeneral || line.section == General;
    if (!hasGeneral) {
        qsizetype at = 0; // after the comments above the first section
        while (at < m_lines.size() && m_lines[at].section.isEmpty())
            ++at;
        // The blank line takes the General section and has no key. setValue therefore inserts
        // Command right after the header, before that blank line.
        m_lines.insert(at, Line{u'[' + General + u']', General, {}});
        m_lines.insert(at + 1, Line{QString(), General, {}});
    }
    setValue(General, CommandKey, m_command);
}

// Every line, including the last, ends with CR LF, and the text is UTF-8 without the byte order
// mark that parse strips.
QByteArray AlarmLevels::text() const
{
    QByteArray out;
    for (const Line &line : m_lines)
        out += line.text.toUtf8() + "\r\n";
    return out;
}

// QSaveFile replaces the file only on commit. A failed open, a short write or a failed commit
// leaves the old file in place.
bool AlarmLevels::save(const QString &path, QString *error) const
{
    if (!ok()) {
        *error = m_error;
        return false;
    }
    QSaveFile file(path);
    const QByteArray bytes = text();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("Cannot write the alarm levels \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace kvl
