#pragma once
// The demo device's chart settings: the 3DS chart window of the PC program shows the
// demo chain's results with no setting up. Group1 is the horizontal chain as a profile
// (result columns 1-4), Group2 the tunnel chain (X in result columns 5-8, Y in 9-12, as
// the computation writes a tunnel group in mm(Array) after the horizontal one).

#include <QString>

namespace loggersim {

// Writes the chart settings of the device named deviceName into home's chart settings
// file, unless that device already has a data file chosen there. The data file is the
// device's 3DS result file. False with the reason when the file cannot be read or written.
bool seedDemoChartSettings(const QString &home, const QString &deviceName, bool *written, QString *error);

} // namespace loggersim
