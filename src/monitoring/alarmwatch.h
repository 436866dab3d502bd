#pragma once
// Keeps the alarm states of the devices in step with their results: after every
// computation (the "Calculation" button, the periodic pass, the console's "calc") the
// device's levels are evaluated, each new change is shown in status
// panel 4 and the log window and appended to Alarm.log, and the device's highest state is
// kept for the device tree's mark.

#include "monitoring/alarmevaluation.h"

#include <QHash>
#include <QObject>

namespace kvl {

class ChartSettings;
class Results3DSActions;
class Session;

class AlarmWatch : public QObject {
    Q_OBJECT
public:
    AlarmWatch(Session &session, QObject *parent = nullptr);

    // Evaluates after every computation of these results.
    void watch(Results3DSActions &results);
    // Shows the changes in status panel 4 and the log window once the event loop runs
    // again rather than at once, so that they stand after what the computation's own
    // caller shows there (the window's "Calculation" reports its lines in panel 4).
    void setReportLater(bool later) { m_reportLater = later; }
    // The chart settings as a window holds them; nullptr (the default): read from the
    // program folder at each evaluation.
    void setChartSettings(const ChartSettings *chart) { m_chart = chart; }

    // Evaluates the device in a slot: changes reported and logged, state kept, signals sent.
    DeviceAlarmOutcome evaluate(int slot);
    // Every device of the registry with levels (at start, and after levels were stored):
    // the marks show the states without waiting for the next computation.
    void evaluateAll();

    // The highest state of a device (by name, as the level file keys it: slots move when
    // the tree is edited) at its last evaluation.
    AlarmState state(const QString &device) const { return m_states.value(device, AlarmState::Normal); }

signals:
    // The highest state of the device in a slot changed.
    void stateChanged(int slot, AlarmState state);
    // An evaluation found changes that were not in Alarm.log yet (now they are).
    void changesFound(int slot, const QList<AlarmChange> &changes);
    // Every evaluation, with its whole outcome.
    void evaluated(int slot, const DeviceAlarmOutcome &outcome);

private:
    QString deviceName(int slot) const;

    Session &m_session;
    const ChartSettings *m_chart = nullptr;
    bool m_reportLater = false;
    QHash<QString, AlarmState> m_states;
};

} // namespace kvl
