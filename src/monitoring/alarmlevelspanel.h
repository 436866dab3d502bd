#pragma once
// The alarm levels of the chart group shown on the chart window's Setup page: the edits'
// texts, "Try" (the group's past data replayed through the typed levels, nothing stored)
// and "Set levels" (stored in the level file). The widgets show and edit this state.

#include "monitoring/alarmlevels.h"

#include <QObject>
#include <QStringList>

namespace kvl {

class Session;
struct GroupInfo;

class AlarmLevelsPanel : public QObject {
    Q_OBJECT
public:
    explicit AlarmLevelsPanel(Session &session, QObject *parent = nullptr);

    // The edits, as typed ("" or "-": not set; "." or "," as decimal mark).
    QString alert, alarm, rateAlert, rateAlarm;
    QString deadBand = QStringLiteral("0");
    QString count = QStringLiteral("1");
    QString staleHours;
    // What the last action found, for the line under the edits.
    QString result;
    bool resultIsProblem = false;
    // The changes of state "Try" found, one line each ("DATETIME DataK FROM -> TO VALUE").
    QStringList tried;

    // Shows the stored levels of a device's group (slot; group 1 ... 16). A level file
    // that cannot be read is reported here and the edits are left empty.
    void showGroup(int slot, int group);
    int slot() const { return m_slot; }
    int group() const { return m_group; }
    // The stored levels of the shown group (none set: nothing).
    std::optional<GroupLevels> storedLevels() const { return m_stored; }

    // "Try": the shown group's data file (as the chart settings name it) replayed through
    // the typed levels. Nothing is stored or logged.
    void tryLevels(const GroupInfo &chart);
    // "Set levels": the typed levels stored for the shown group (every level empty: the
    // group has none). False with the reason in `result` when they are not sound or the
    // level file cannot be read or written (a damaged file is kept as it is).
    bool store();

    // The typed levels, or the problem with them.
    bool typedLevels(GroupLevels *levels, QString *problem) const;

signals:
    void changed();
    // Levels were stored for the device in this slot.
    void stored(int slot);

private:
    QString deviceName() const;
    void fill(const GroupLevels &levels);
    void say(const QString &text, bool problem);

    Session &m_session;
    int m_slot = -1;
    int m_group = 0;
    std::optional<GroupLevels> m_stored;
};

} // namespace kvl
