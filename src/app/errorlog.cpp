/*
 * Reports an application error: the message, stamped with the session clock's time, goes to the
 * status line and is appended as one line to LogFile.Log in the program folder.
 */
#include "app/errorlog.h"

#include "app/programfolder.h"
#include "app/session.h"
#include "app/textcodec.h"

#include <QFile>

namespace kvl {

void AppException(Session &session, const QString &message)
{
    try {
        // Stored in the session first because SaveLog takes the text from LogMessage.
        session.LogMessage = message + QStringLiteral(" - ")
            + session.clock().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        session.errorStatus(session.LogMessage);
        SaveLog(session);
    } catch (...) {
        // The handler itself never raises.
    }
}

void SaveLog(const Session &session)
{
    QFile log(joinPath(session.ProgramFolder, QStringLiteral("LogFile.Log")));
    // A log that cannot be opened is skipped, so reporting an error never fails on the log.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    log.write(AnsiCodec::instance().encode(session.LogMessage) + QByteArrayLiteral("\r\n"));
    log.close();
}

} // namespace kvl
