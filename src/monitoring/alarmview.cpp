/*
 * Each of the three lookups ignores its arguments and returns an empty result: no level lines, no
 * sensor states and no log lines.
 */
#include "monitoring/alarmview.h"

namespace kvl {

// Both levels come back unset, so no level line is drawn.
HistoryLevels groupLevelLines(const QString &programFolder, const QString &deviceName, int group)
{
    Q_UNUSED(programFolder)
    Q_UNUSED(deviceName)
    Q_UNUSED(group)
    return {};
}

QStringList sensorStates(const QString &programFolder, const QString &deviceName, int group, int quantity)
{
    Q_UNUSED(programFolder)
    Q_UNUSED(deviceName)
    Q_UNUSED(group)
    Q_UNUSED(quantity)
    return {};
}

QStringList alarmLogLines(const QString &programFolder, const QString &deviceName, const QDate &from,
                          const QDate &to)
{
    Q_UNUSED(programFolder)
    Q_UNUSED(deviceName)
    Q_UNUSED(from)
    Q_UNUSED(to)
    return {};
}

} // namespace kvl
