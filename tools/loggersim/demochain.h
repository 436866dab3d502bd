#pragma once
// The demo's 3DS chain in the logger's data: eight sensors, 01-04 a horizontal chain and
// 05-08 a tunnel chain, each segment 1000 mm, measured as a generated 3DS logger program
// in degrees with one axis writes it:
//   channels 1-4    angles of sensors 01-04      channels 5-8    their temperatures
//   channels 9-12   angles of sensors 05-08      channels 13-16  their temperatures
//   channel 17      temperature of sensor 08     channel 18      input voltage
// The angles drift slowly from line to line, so the computed displacements grow.
// The demo device's 3DS groups are seeded to read these channels.

#include <QByteArray>
#include <QString>

namespace loggersim {

namespace DemoChain {
constexpr int Sensors = 8;
constexpr int Channels = 18;
constexpr int SegmentLengthMm = 1000;
constexpr int HorizontalStartCh = 1; // sensors 01-04
constexpr int TunnelStartCh = 9;     // sensors 05-08
} // namespace DemoChain

// The reading of a channel (1 to 18) in data line `line` (from 0), as the logger writes it.
QString demoChainReading(int channel, int line);
// The readings of channels 1 to 18 of a line, each preceded by a comma.
QByteArray demoChainReadings(int line);

// Writes the group file of the demo device into home, unless it has one: Group1 "3DS-H"
// on channels 1-4 and Group2 "3DS-Tunnel" on channels 9-12, both in use, mm(Array), no end
// correction, with the first data line's angles as initial values. False with the reason
// when the file cannot be written.
bool seedDemoChainGroups(const QString &home, const QString &deviceName, bool *written, QString *error);

} // namespace loggersim
