/*
 * Starts a program detached through QProcess and returns its process id; 0 means an empty path or
 * a failed start.
 */
#include "app/process.h"

#include <QProcess>

namespace kvl {

qint64 ExecNewProcess(const QString &path) { return ExecNewProcess(path, {}); }

qint64 ExecNewProcess(const QString &path, const QStringList &arguments)
{
    if (path.isEmpty())
        return 0;
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return 0;
    return pid;
}

} // namespace kvl
