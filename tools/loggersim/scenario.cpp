/*
 * Reads scenario settings into a Scenario. load goes through a text file line by line, skips blank
 * and comment lines, splits each remaining line at its first '=' and passes the trimmed key and
 * value to set. set looks the key up, ignoring case, in one static table; each entry pairs a
 * setter lambda with a phrase naming the form it expects. The setter checks the text and either
 * writes one Scenario field or forwards the text to the converter setup. knownKeys lists the table
 * in its own order, and set names those keys when it meets a key it does not know.
 */
#include "loggersim/scenario.h"

#include <QFile>
#include <QPair>
#include <QRegularExpression>

#include <functional>

namespace loggersim {

namespace {

bool parseFlag(const QString &value, bool *out)
{
    // Lowering first makes "YES" or "On" count. Any other text, the empty string included, fails
    // and leaves *out as it was.
    const QString v = value.toLower();
    if (v == u"1" || v == u"yes" || v == u"true" || v == u"on") {
        *out = true;
        return true;
    }
    if (v == u"0" || v == u"no" || v == u"false" || v == u"off") {
        *out = false;
        return true;
    }
    return false;
}

using Setter = std::function<bool(Scenario &, const QString &)>;

struct KeyEntry {
    const char *key;
    const char *expects; // said in the error when the value does not fit
    Setter apply;
};

// toInt fails on trailing text and on values beyond int range, and min is inclusive. For example,
// "-1" passes with min -1 but fails with min 0. *out is written only on success.
bool parseCount(const QString &value, int min, int *out)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < min)
        return false;
    *out = n;
    return true;
}

// Compares in list order, ignoring case, and the first match wins: "AT" selects Modem::At. Text
// that matches no choice leaves *out unchanged.
template <typename Enum>
bool parseChoice(const QString &value, const QList<QPair<const char *, Enum>> &choices, Enum *out)
{
    for (const auto &choice : choices) {
        if (value.compare(QLatin1String(choice.first), Qt::CaseInsensitive) == 0) {
            *out = choice.second;
            return true;
        }
    }
    return false;
}

// The known keys. A new behaviour adds a line here and a field in Scenario.
const QList<KeyEntry> &keyTable()
{
    // Built once on first use. Its order is the order set searches and the order knownKeys
    // reports, so a key listed twice would only ever reach its first entry.
    static const QList<KeyEntry> table{
        {"silent", "0 or 1", [](Scenario &s, const QString &v) { return parseFlag(v, &s.silent); }},
        {"logid", "a logger number of one or two letters or digits, or empty",
         [](Scenario &s, const QString &v) {
             // The quantifier {0,2} allows zero characters, so an empty value is accepted and
             // stored.
             static const QRegularExpression re(QStringLiteral("^[0-9A-Za-z]{0,2}$"));
             if (!re.match(v).hasMatch())
                 return false;
             s.logId = v;
             return true;
         }},
        {"year", "two digits", [](Scenario &s, const QString &v) {
             // Exactly two digits: "8" and "2008" are both rejected.
             static const QRegularExpression re(QStringLiteral("^[0-9]{2}$"));
             if (!re.match(v).hasMatch())
                 return false;
             s.year = v;
             return true;
         }},
        {"files", "a folder", [](Scenario &s, const QString &v) {
             s.files = v;
             return !v.isEmpty();
         }},
        {"data_lines", "a number of lines, 1 or more",
         [](Scenario &s, const QString &v) { return parseCount(v, 1, &s.dataLines); }},
        {"chain_data", "0 or 1", [](Scenario &s, const QString &v) { return parseFlag(v, &s.chainData); }},
        {"cut_file_at", "a number of bytes, 0 or more",
         [](Scenario &s, const QString &v) { return parseCount(v, 0, &s.cutFileAt); }},
        {"vanish_at", "a number of bytes, 0 or more",
         [](Scenario &s, const QString &v) { return parseCount(v, 0, &s.vanishAt); }},
        {"fputs_error_at", "a line number, 1 or more (0: never)",
         [](Scenario &s, const QString &v) { return parseCount(v, 0, &s.fputsErrorAt); }},
        {"measure_scale", "a factor, 0 or more", [](Scenario &s, const QString &v) {
             bool ok = false;
             // 0 is accepted and means replies come at once; any negative factor or non-numeric
             // text is refused.
             const double f = v.toDouble(&ok);
             if (!ok || f < 0)
                 return false;
             s.measureScale = f;
             return true;
         }},
        {"baud", "auto or -1 (the line's rate), 0 (unpaced) or bits per second", [](Scenario &s, const QString &v) {
             // "auto" is only another spelling of -1.
             if (v.compare(u"auto", Qt::CaseInsensitive) == 0) {
                 s.baud = -1;
                 return true;
             }
             // A minimum of -1 admits -1, 0 and any positive rate such as "9600", and refuses -2
             // and below.
             return parseCount(v, -1, &s.baud);
         }},
        {"modem", "none, at or mrx417", [](Scenario &s, const QString &v) {
             // The value must be one of the three names, ignoring case.
             return parseChoice<Scenario::Modem>(
                 v, {{"none", Scenario::Modem::None}, {"at", Scenario::Modem::At}, {"mrx417", Scenario::Modem::Mrx417}},
                 &s.modem);
         }},
        {"dial", "connect, nocarrier, error or silent", [](Scenario &s, const QString &v) {
             return parseChoice<Scenario::Dial>(v,
                                                {{"connect", Scenario::Dial::Connect},
                                                 {"nocarrier", Scenario::Dial::NoCarrier},
                                                 {"error", Scenario::Dial::Error},
                                                 {"silent", Scenario::Dial::Silent}},
                                                &s.dial);
         }},
        {"dial_delay_ms", "milliseconds, 0 or more",
         [](Scenario &s, const QString &v) { return parseCount(v, 0, &s.dialDelayMs); }},
        {"carrier_loss_after", "a number of logger commands (0: never)",
         [](Scenario &s, const QString &v) { return parseCount(v, 0, &s.carrierLossAfter); }},
        {"3ds_sensors", "sensor identifiers in hex, comma-separated (01,02,1A)",
         [](Scenario &s, const QString &v) { return s.converter.addSensors(v); }},
        {"3ds_sensor", "ID [GROUP [TYPE [LENGTH [P1 P2 R1 R2 [R16 R17 [ANGLE]]]]]]",
         [](Scenario &s, const QString &v) { return s.converter.addSensor(v); }},
        {"3ds_group", "GROUP ARRANGEMENT MODE (12 03 01)",
         [](Scenario &s, const QString &v) { return s.converter.setGroup(v); }},
        {"3ds_register", "REGISTER VALUE (242 96)",
         [](Scenario &s, const QString &v) { return s.converter.setRegister(v); }},
        {"3ds_chain", "demo", [](Scenario &s, const QString &v) {
             // "demo" is the only chain accepted, in any case.
             if (v.compare(u"demo", Qt::CaseInsensitive) != 0)
                 return false;
             s.converter.useDemoChain();
             return true;
         }},
        {"3ds_write_mode", "0 or 1", [](Scenario &s, const QString &v) { return parseFlag(v, &s.converter.writeMode); }},
        {"3ds_refuse_write_enable", "0 or 1",
         [](Scenario &s, const QString &v) { return parseFlag(v, &s.converter.refuseWriteEnable); }},
        {"3ds_silent_registers", "register numbers, comma-separated",
         [](Scenario &s, const QString &v) { return s.converter.setSilentRegisters(v); }},
        {"3ds_power_first_unanswered", "0 or 1",
         [](Scenario &s, const QString &v) { return parseFlag(v, &s.converter.powerFirstUnanswered); }},
    };
    return table;
}

} // namespace

QStringList Scenario::knownKeys()
{
    QStringList keys;
    // Keys come out in table order, unsorted.
    for (const KeyEntry &e : keyTable())
        keys << QLatin1String(e.key);
    return keys;
}

bool Scenario::set(const QString &key, const QString &value, QString *error)
{
    for (const KeyEntry &e : keyTable()) {
        // The first entry whose key matches, ignoring case, decides the outcome. A rejected value
        // ends the search here, so it is never reported as an unknown key.
        if (key.compare(QLatin1String(e.key), Qt::CaseInsensitive) != 0)
            continue;
        if (e.apply(*this, value))
            return true;
        *error = QStringLiteral("%1=%2: expected %3").arg(key, value, QLatin1String(e.expects));
        return false;
    }
    *error = QStringLiteral("unknown key \"%1\" (known: %2)").arg(key, knownKeys().join(u", "));
    return false;
}

bool Scenario::load(const QString &fileName, QString *error)
{
    QFile file(fileName);
    // Text mode turns CRLF into LF, and trimming below removes whatever line ending remains.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        return false;
    }
    int lineNo = 0;
    while (!file.atEnd()) {
        ++lineNo;
        // readLine keeps the line ending. Trimming drops it along with any surrounding spaces, so
        // indented keys and comment lines still work.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // A line is a comment only when '#' or ';' comes first after trimming. A trailing "# note"
        // after a value stays part of that value.
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        // The split is at the first '=', so a value may itself contain '='. An eq of -1 means
        // there is no '=' at all, and 0 means the key is empty (as in "=5"); both are rejected.
        const qsizetype eq = line.indexOf(u'=');
        QString why;
        if (eq <= 0)
            why = QStringLiteral("expected key=value");
        else if (set(line.first(eq).trimmed(), line.sliced(eq + 1).trimmed(), &why))
            continue;
        *error = QStringLiteral("%1:%2: %3").arg(fileName).arg(lineNo).arg(why);
        // Loading stops at the first bad line. Settings from earlier lines have already been
        // applied to this Scenario and stay.
        return false;
    }
    return true;
}

} // namespace loggersim
