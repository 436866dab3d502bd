#pragma once
// The scheduled-download rule: which devices are due at a given second of the day. A
// device takes part when its stored "Schedule Download" byte is exactly 1; its interval
// and delay (minutes) decide the seconds at which it is handed to the companion program.

#include <QList>
#include <QTime>

namespace kvl {

class DeviceRegistry;
struct Setup;

// The "Schedule Download" byte as Setting.dat holds it: 0 when the box is not ticked;
// when it is, the byte the record was read with (a stored 2 stays 2), else 1.
int schDownByte(const Setup &device);

// Due at `time` with interval I and delay D (minutes). Minutes and seconds are read as one
// number mmss (12:34:56 gives 3456); "mod" keeps the dividend's sign.
//  - I >= 60: a := (I mod 60) x 100, or 61 when that is 0 (no minute difference below an
//    hour but 0 divides it); due when hh mod (I div 60) = 0, (mmss - D x 100) mod a = 0
//    and the second is 00.
//  - 0 < I < 60: a := I x 100; due when (mmss - D x 100) mod a = 0 and the second is 00.
//  - I <= 0: never.
bool scheduleDue(qint32 intervalMin, qint32 delayMin, const QTime &time);

// The slots (0 to 254, in order) whose device is due at `time`.
QList<int> dueDevices(const DeviceRegistry &registry, const QTime &time);

} // namespace kvl
