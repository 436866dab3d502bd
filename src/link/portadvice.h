#pragma once
// What to do when a serial port exists but may not be opened.

#include <QString>

namespace kvl {

// Advice for a port refused for lack of permission, naming this system's remedy: on
// Linux and other Unix systems the group that owns the device (typically "dialout"), of
// which the user must be a member; on Windows another program that holds the port.
QString portPermissionAdvice(const QString &systemPath);

} // namespace kvl
