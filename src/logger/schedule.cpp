#include "logger/schedule.h"

#include "registry/deviceregistry.h"

namespace kvl {

namespace {

constexpr qint32 MinutesPerHour = 60;
// A whole-hour period: no minute difference below an hour except 0 is a multiple of it.
constexpr qint64 WholeHourDivisor = 61;

} // namespace

int schDownByte(const Setup &device)
{
    if (!device.ScheduleSet.SchDown)
        return 0;
    if (device.image.size() == Setup::Size) {
        const int stored = static_cast<quint8>(device.image.at(SetupLayout::SchDown));
        if (stored != 0)
            return stored;
    }
    return 1;
}

bool scheduleDue(qint32 intervalMin, qint32 delayMin, const QTime &time)
{
    if (intervalMin <= 0 || !time.isValid())
        return false;
    const qint64 hh = time.hour();
    const qint64 mmss = time.minute() * 100 + time.second();
    const qint64 ss = time.second();
    // 64-bit: a stored delay of any size cannot overflow D x 100. C++'s % keeps the
    // dividend's sign, as the rule wants (-500 mod 3000 is -500, not 0).
    const qint64 offset = mmss - qint64(delayMin) * 100;
    qint64 a = qint64(intervalMin % MinutesPerHour) * 100;
    if (intervalMin >= MinutesPerHour) {
        if (a == 0)
            a = WholeHourDivisor;
        return hh % (intervalMin / MinutesPerHour) == 0 && offset % a == 0 && ss == 0;
    }
    return offset % a == 0 && ss == 0;
}

QList<int> dueDevices(const DeviceRegistry &registry, const QTime &time)
{
    QList<int> due;
    for (int i = 0; i < DeviceRegistry::SlotCount; ++i) {
        const Setup &device = registry[i];
        if (schDownByte(device) == 1
            && scheduleDue(device.ScheduleSet.intervalMin, device.ScheduleSet.DelayMin, time))
            due << i;
    }
    return due;
}

} // namespace kvl
