#pragma once
#include <QString>
#include <QStringList>

namespace kvl {

// Starts the executable at path with no arguments, detached; returns its process id, or 0
// when it cannot be started. Does not wait.
qint64 ExecNewProcess(const QString &path);
// The same with a command line.
qint64 ExecNewProcess(const QString &path, const QStringList &arguments);

} // namespace kvl
