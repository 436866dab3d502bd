#pragma once
// The alarm levels of every device and chart group, kept in one text file in the program
// folder ("AlarmLevels.ini") that a person can read and edit:
//
//     [General]
//     Command=/usr/local/bin/tell-the-site-office
//
//     [Demo Logger/Group1]
//     Alert=2.5           ; size of a sensor's change, in the result file's units
//     Alarm=5
//     RateAlert=-         ; change per day; "-" (or nothing): not set
//     RateAlarm=-
//     DeadBand=0.2        ; how far below a level a sensor must fall to leave its state
//     Count=3             ; consecutive lines a new state must hold (debounce)
//     StaleHours=48       ; "-": the group is never stale
//
// Sections are "device name/GroupN" (N 1 ... 16); the name is everything before the last
// "/Group". Lines starting with ";" or "#" are comments, a ";" after a number starts one
// too (a command is taken whole), and blank lines are free. Numbers take "." (a "," is
// read as "." too, for people who type their locale's decimal mark). Saving keeps the
// file's comments and order: only the lines of the values that changed are rewritten.
//
// A damaged file (a line that is no section, key or comment; an unknown section or key, or
// one given twice; a value that is no number; levels that contradict each other) is
// reported with its line number and kept as it is: the levels read so far are not used,
// and saving is refused until a person has mended the file.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvl {

// The levels of one chart group. A level that is not set never gives a state.
struct GroupLevels {
    std::optional<double> alert;      // change at which a sensor is in alert
    std::optional<double> alarm;      // change at which it is in alarm
    std::optional<double> rateAlert;  // change per day at which it is in alert
    std::optional<double> rateAlarm;  // change per day at which it is in alarm
    double deadBand = 0;              // hysteresis, in the units of the levels
    int count = 1;                    // consecutive lines a rise needs (debounce)
    std::optional<double> staleHours; // no line for longer: the group is stale

    // At least one of the four levels is set: the group is evaluated.
    bool hasLevels() const { return alert || alarm || rateAlert || rateAlarm; }
    bool operator==(const GroupLevels &) const = default;
};

// What is wrong with a set of levels, empty when they are sound: negative levels, an
// alert level above its alarm level, a dead band that reaches down to zero from a level
// (a sensor could then never leave that state), a count below 1, a stale age not above 0.
QString checkLevels(const GroupLevels &levels);

// A level as the file and the console write it: "-" when not set, else the number with
// "." and no more decimals than it needs.
QString levelText(const std::optional<double> &level);
// A level typed by a person or read from the file: "-" or nothing is "not set"; "." or ","
// as decimal mark. False when the text is neither.
bool readLevel(const QString &text, std::optional<double> *level);

class AlarmLevels {
public:
    static QString fileName() { return QStringLiteral("AlarmLevels.ini"); }
    // The level file of a program folder.
    static QString filePath(const QString &programFolder);

    // Reads the file. A missing file holds no levels and no command (and is fine). False
    // when the file cannot be read or is damaged: error() then says where and why, and
    // the levels are empty.
    bool load(const QString &path);
    // The same from the file's text (UTF-8); `origin` names it in the error.
    bool parse(const QByteArray &text, const QString &origin);
    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    // The levels of a device's group (1 ... 16); nothing when the file has none for it or
    // none of its four levels is set.
    std::optional<GroupLevels> levels(const QString &device, int group) const;
    // The groups (1 ... 16, ascending) of a device with levels set.
    QList<int> groupsWithLevels(const QString &device) const;
    // Stores the levels of a device's group (all four levels unset: the group has none).
    void setLevels(const QString &device, int group, const GroupLevels &levels);

    // The command the unattended pass runs for each change ([General] Command); empty: none.
    QString command() const;
    void setCommand(const QString &command);

    // Writes the file through a temporary file and an atomic rename, CR LF line ends.
    // Refused (false, with the reason) while the file as loaded is damaged, so that a
    // person's file is never overwritten with what could be read of it.
    bool save(const QString &path, QString *error) const;
    // The file's text as save() writes it.
    QByteArray text() const;

private:
    struct Line {
        QString text;      // the line as read or as last written (without its line end)
        QString section;   // the section it belongs to ("" before the first)
        QString key;       // empty for comments, blanks and section headers
    };
    struct Entry {
        QString device;
        int group = 0;
        GroupLevels levels;
    };

    Entry *entry(const QString &device, int group);
    const Entry *entry(const QString &device, int group) const;
    void describeNewFile(); // a few comment lines on top of a file that is new
    void setValue(const QString &section, const QString &key, const QString &value);

    QList<Line> m_lines;
    QList<Entry> m_entries;
    QString m_command;
    QString m_error;
};

} // namespace kvl
