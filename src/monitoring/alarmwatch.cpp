/*
 * Runs the alarm evaluation for a device slot after each calculation of the watched results,
 * reports the outcome and sends the signals. It also keeps each device's highest state under the
 * device's name. `evaluate` reads the chart settings through m_chart. `evaluateAll` points m_chart
 * at settings read once for the round and puts the previous pointer back when it returns.
 */
#include "monitoring/alarmwatch.h"

#include "app/errorlog.h"
#include "app/programfolder.h"
#include "app/session.h"
#include "monitoring/alarmlevels.h"
#include "registry/deviceregistry.h"
#include "results/chartsettings.h"
#include "results/results3dsactions.h"

#include <QScopeGuard>
#include <QTimer>

namespace kvl {

AlarmWatch::AlarmWatch(Session &session, QObject *parent) : QObject(parent), m_session(session) {}

void AlarmWatch::watch(Results3DSActions &results)
{
    // The index the calculation reports is used as the device slot.
    connect(&results, &Results3DSActions::calculated, this,
            [this](int index, const CalculationOutcome &) { evaluate(index); });
}

QString AlarmWatch::deviceName(int slot) const
{
    // Without a registry or with a slot out of range, the name is empty, so `evaluate` keeps no
    // state for that slot.
    if (!m_session.DeviceInfo || slot < 0 || slot >= DeviceRegistry::SlotCount)
        return {};
    return (*m_session.DeviceInfo)[slot].DeviceSet.DeviceName;
}

DeviceAlarmOutcome AlarmWatch::evaluate(int slot)
{
    const DeviceAlarmOutcome outcome = evaluateDeviceAlarms(m_session, slot, m_chart);
    if (m_reportLater) {
        // The outcome is captured by value because the report runs after `evaluate` has returned.
        QTimer::singleShot(0, this, [this, outcome] { reportAlarmOutcome(m_session, outcome); });
    } else {
        reportAlarmOutcome(m_session, outcome);
    }
    // A failed evaluation keeps the mark it had: what is known of the device is not undone
    // by a file that could not be read this time.
    const QString device = deviceName(slot);
    if (!device.isEmpty() && (outcome.ok || !outcome.groups.isEmpty())) {
        const AlarmState before = state(device);
        // Normal is removed rather than stored, so m_states holds only alert and alarm devices,
        // and `state` returns Normal for every other device.
        if (outcome.highest == AlarmState::Normal)
            m_states.remove(device);
        else
            m_states.insert(device, outcome.highest);
        // The signal is sent only on a real change: alert followed by alert sends nothing.
        if (outcome.highest != before)
            emit stateChanged(slot, outcome.highest);
    }
    if (!outcome.newChanges.isEmpty())
        emit changesFound(slot, outcome.newChanges);
    emit evaluated(slot, outcome);
    return outcome;
}

void AlarmWatch::evaluateAll()
{
    if (!m_session.DeviceInfo)
        return;
    AlarmLevels levels;
    // If the level file cannot be read, the error is shown and no device is evaluated.
    if (!levels.load(AlarmLevels::filePath(m_session.ProgramFolder))) {
        m_session.errorStatus(levels.error());
        return;
    }
    ChartSettings fromFile;
    // The guard restores m_chart on every return, including the error returns, so the pointer to
    // the local `fromFile` never outlives the round.
    const auto restore = qScopeGuard([this, saved = m_chart] { m_chart = saved; });
    bool read = false;
    // Only slots that both the registry and the chart settings hold are visited.
    for (int slot = 0; slot < DeviceRegistry::SlotCount && slot < ChartSettings::DeviceCount; ++slot) {
        const Setup &device = (*m_session.DeviceInfo)[slot];
        if (device.isEmpty())
            continue;
        if (levels.groupsWithLevels(device.DeviceSet.DeviceName).isEmpty()) {
            // A device whose levels are all gone drops its kept state, and the signal is sent only
            // if it had one.
            if (m_states.remove(device.DeviceSet.DeviceName) > 0)
                emit stateChanged(slot, AlarmState::Normal);
            continue;
        }
        // The chart settings are read once for the whole round.
        if (!m_chart && !read) {
            try {
                // If this throws, the round stops here and later slots are not evaluated.
                fromFile.open(joinPath(m_session.ProgramFolder, ChartSettings::fileName()));
            } catch (const PlatformError &e) {
                m_session.errorStatus(e.message());
                return;
            }
            read = true;
            m_chart = &fromFile;
        }
        evaluate(slot);
    }
}

} // namespace kvl
