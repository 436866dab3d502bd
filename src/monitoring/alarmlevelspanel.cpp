/*
 * Holds one device group's levels as editable text fields for a view. showGroup fills the fields
 * from the program folder's level file. tryLevels parses the typed fields and replays the group's
 * data file through them, listing the changes of state without changing the level file. store
 * writes the fields to the level file. Each of these actions ends by emitting changed(), and store
 * also emits stored(slot) when it succeeds.
 */
#include "monitoring/alarmlevelspanel.h"

#include "app/session.h"
#include "monitoring/alarmevaluation.h"
#include "registry/deviceregistry.h"
#include "results/chartsettings.h"

namespace kvl {

AlarmLevelsPanel::AlarmLevelsPanel(Session &session, QObject *parent) : QObject(parent), m_session(session) {}

QString AlarmLevelsPanel::deviceName() const
{
    // A missing device table or a slot out of range gives an empty name. showGroup and store treat
    // an empty name as no device.
    if (!m_session.DeviceInfo || m_slot < 0 || m_slot >= DeviceRegistry::SlotCount)
        return {};
    return (*m_session.DeviceInfo)[m_slot].DeviceSet.DeviceName;
}

void AlarmLevelsPanel::say(const QString &text, bool problem)
{
    result = text;
    resultIsProblem = problem;
}

void AlarmLevelsPanel::fill(const GroupLevels &levels)
{
    // Unset levels show as empty fields rather than "-". The dead band and count always have a
    // value.
    const auto text = [](const std::optional<double> &v) { return v ? levelText(v) : QString(); };
    alert = text(levels.alert);
    alarm = text(levels.alarm);
    rateAlert = text(levels.rateAlert);
    rateAlarm = text(levels.rateAlarm);
    deadBand = levelText(levels.deadBand);
    count = QString::number(levels.count);
    staleHours = text(levels.staleHours);
}

void AlarmLevelsPanel::showGroup(int slot, int group)
{
    // Everything is reset first, so a failed load or a group without levels leaves empty fields. A
    // damaged file shows its error instead.
    m_slot = slot;
    m_group = group;
    m_stored.reset();
    tried.clear();
    fill(GroupLevels{});
    say(QString(), false);
    const QString device = deviceName();
    if (!device.isEmpty() && group >= 1 && group <= GroupInfo::GroupCount) {
        AlarmLevels levels;
        if (!levels.load(AlarmLevels::filePath(m_session.ProgramFolder))) {
            say(levels.error(), true);
        } else if ((m_stored = levels.levels(device, group))) {
            fill(*m_stored);
        }
    }
    emit changed();
}

bool AlarmLevelsPanel::typedLevels(GroupLevels *levels, QString *problem) const
{
    *levels = GroupLevels{};
    // Each field left empty or holding "-" leaves its level unset.
    const std::pair<const QString *, std::optional<double> *> edits[] = {
        {&alert, &levels->alert}, {&alarm, &levels->alarm}, {&rateAlert, &levels->rateAlert},
        {&rateAlarm, &levels->rateAlarm}, {&staleHours, &levels->staleHours}};
    const char *names[] = {"Alert", "Alarm", "Rate alert", "Rate alarm", "Stale hours"};
    for (size_t i = 0; i < std::size(edits); ++i) {
        if (!readLevel(*edits[i].first, edits[i].second)) {
            *problem = QStringLiteral("%1 \"%2\" is not a number").arg(QLatin1String(names[i]), *edits[i].first);
            return false;
        }
    }
    std::optional<double> band;
    if (!readLevel(deadBand, &band)) {
        *problem = QStringLiteral("Dead band \"%1\" is not a number").arg(deadBand);
        return false;
    }
    levels->deadBand = band.value_or(0.0);
    bool ok = false;
    // An empty Count means 1, while "2.5" or any other text that is not a whole number fails.
    levels->count = count.trimmed().isEmpty() ? 1 : count.trimmed().toInt(&ok);
    if (!count.trimmed().isEmpty() && !ok) {
        *problem = QStringLiteral("Count \"%1\" is not a whole number").arg(count);
        return false;
    }
    *problem = checkLevels(*levels);
    // The checkLevels message starts in lower case, so "the count must be at least 1" is shown as
    // "The count must be at least 1".
    if (!problem->isEmpty())
        problem->replace(0, 1, problem->at(0).toUpper());
    return problem->isEmpty();
}

void AlarmLevelsPanel::tryLevels(const GroupInfo &chart)
{
    tried.clear();
    GroupLevels levels;
    QString problem;
    if (!typedLevels(&levels, &problem)) {
        say(problem, true);
    } else if (!levels.hasLevels()) {
        say(QStringLiteral("No level is set: every sensor stays normal."), false);
    } else {
        GroupChanges data;
        if (!readGroupChanges(chart, m_group, &data, &problem)) {
            say(QStringLiteral("Cannot try the levels: ") + problem, true);
        } else {
            const GroupReplay replay = replayGroup(data, levels);
            for (const AlarmTransition &t : replay.transitions) {
                // t.line indexes the data file's date-time list, so each line shows when the
                // sensor changed state.
                tried << QStringLiteral("%1  Data%2  %3 -> %4  %5")
                             .arg(data.dateTimes[t.line])
                             .arg(t.sensor)
                             .arg(alarmStateName(t.from), alarmStateName(t.to), alarmNumber(t.value, t.rate));
            }
            say(QStringLiteral("%1 changes of state over %2 lines; now %3.")
                    .arg(replay.transitions.size())
                    .arg(data.lineCount())
                    .arg(alarmStateName(replay.highest())),
                false);
        }
    }
    emit changed();
}

bool AlarmLevelsPanel::store()
{
    // Every path out of store goes through done, so the view always rereads the fields and the
    // result.
    const auto done = [this](bool ok) {
        emit changed();
        return ok;
    };
    const QString device = deviceName();
    if (device.isEmpty() || m_group < 1 || m_group > GroupInfo::GroupCount) {
        say(QStringLiteral("Choose a device and a group first."), true);
        return done(false);
    }
    GroupLevels levels;
    QString problem;
    if (!typedLevels(&levels, &problem)) {
        say(problem, true);
        return done(false);
    }
    const QString path = AlarmLevels::filePath(m_session.ProgramFolder);
    // The file is read again just before writing. Comments and other groups that changed on disk
    // are then kept, and a damaged file is reported and left unwritten.
    AlarmLevels file;
    if (!file.load(path)) {
        say(file.error(), true);
        return done(false);
    }
    file.setLevels(device, m_group, levels);
    if (!file.save(path, &problem)) {
        say(problem, true);
        return done(false);
    }
    // Clearing every level leaves m_stored empty, matching what AlarmLevels::levels() now returns
    // for the group.
    m_stored = levels.hasLevels() ? std::optional<GroupLevels>(levels) : std::nullopt;
    say(levels.hasLevels() ? QStringLiteral("Levels of Group%1 stored in %2.").arg(m_group).arg(AlarmLevels::fileName())
                           : QStringLiteral("Group%1 has no levels now.").arg(m_group),
        false);
    emit stored(m_slot);
    return done(true);
}

} // namespace kvl
