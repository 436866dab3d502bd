#pragma once
// One 3DS sensor line of a logger program: "#C" + logger character + the sensor's two
// hexadecimal digits + " 3ds_" + measurement + " " + delay + ";".

#include <QString>

namespace kvl {

inline QString sensorLine(const QString &logger, const QString &sensorId, const QString &measurement,
                          const QString &delay)
{
    return QStringLiteral("#C") + logger + sensorId + QStringLiteral(" 3ds_") + measurement + u' ' + delay + u';';
}

// The sensor's identifier as the lines carry it: two upper-case hexadecimal digits.
inline QString sensorHex(int id)
{
    return QStringLiteral("%1").arg(id, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace kvl
