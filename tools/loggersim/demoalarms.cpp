/*
 * Seeds the demo device's alarm levels for groups 1 and 2 into the home folder's level file. It
 * saves only when the device has no levels in any group, and *written turns true only after the
 * save succeeds.
 */
#include "loggersim/demoalarms.h"

#include "monitoring/alarmlevels.h"

namespace loggersim {

bool seedDemoAlarmLevels(const QString &home, const QString &deviceName, bool *written, QString *error)
{
    *written = false;
    const QString path = kvl::AlarmLevels::filePath(home);
    kvl::AlarmLevels levels;
    if (!levels.load(path)) {
        *error = levels.error();
        return false;
    }
    if (!levels.groupsWithLevels(deviceName).isEmpty())
        return true;
    kvl::GroupLevels chain;
    chain.alert = 10;
    chain.alarm = 12;
    chain.deadBand = 0.2;
    levels.setLevels(deviceName, 1, chain);
    kvl::GroupLevels lining;
    lining.alert = 2564.2;
    lining.alarm = 2564.4;
    lining.deadBand = 0.05;
    levels.setLevels(deviceName, 2, lining);
    if (!levels.save(path, error))
        return false;
    *written = true;
    return true;
}

} // namespace loggersim
