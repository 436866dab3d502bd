#pragma once
// The demo device's alarm levels: with them a new user sees a device marked in the tree
// and lines in Alarm.log after the first "Last Down" and "Calculation". The demo chart
// settings subtract no offsets, so the levels are on the result values themselves:
// Group1 (the horizontal chain's cumulative positions, about 9 to 13 mm in the last data
// file) alert 10 and alarm 12 mm; Group2 (the tunnel lining's horizontal positions, the
// crown near 2564 mm and moving out) alert 2564.2 and alarm 2564.4 mm.

#include <QString>

namespace loggersim {

// Adds the levels of the device named deviceName to home's level file, unless the file
// already has levels for that device. False with the reason when the file cannot be read
// (a damaged file is left as it is) or written.
bool seedDemoAlarmLevels(const QString &home, const QString &deviceName, bool *written, QString *error);

} // namespace loggersim
