/*
 * Builds the message shown when a serial port exists but may not be opened. On Windows it is a
 * fixed text about another program holding the port; elsewhere it names the group that owns the
 * device and how to join it.
 */
#include "link/portadvice.h"

#include <QFileInfo>

namespace kvl {

QString portPermissionAdvice(const QString &systemPath)
{
#ifdef Q_OS_WIN
    Q_UNUSED(systemPath);
    return QStringLiteral("The port is in use by another program, or this user may not open it: close the other "
                          "program and try again.");
#else
    // Serial devices usually belong to a group such as "dialout" (or "uucp").
    QString group = QFileInfo(systemPath).group();
    // QFileInfo gives an empty group when the owner cannot be read, for example for a path that
    // does not exist.
    if (group.isEmpty())
        group = QStringLiteral("dialout");
    return QStringLiteral("The device %1 belongs to the group \"%2\": the user must be a member of it "
                          "(for example: sudo usermod -aG %2 $USER, then log out and in again).")
        .arg(systemPath, group);
#endif
}

} // namespace kvl
