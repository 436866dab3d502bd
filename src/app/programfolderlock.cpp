/*
 * Wraps a QLockFile on Schedule.lock in the program folder. Each attempt makes a new QLockFile,
 * and a refusal reads the lock's owner into holder and problem and then drops the QLockFile, so
 * isLocked is false.
 */
#include "app/programfolderlock.h"

#include "app/programfolder.h"

#include <QDir>
#include <QLockFile>
#include <QSysInfo>

namespace kvl {

ProgramFolderLock::ProgramFolderLock(QString programFolder) : m_folder(std::move(programFolder)) {}

ProgramFolderLock::~ProgramFolderLock() = default;

QString ProgramFolderLock::path() const { return joinPath(m_folder, fileName()); }

bool ProgramFolderLock::tryLock()
{
    // Cleared first so that holder and problem describe only the latest refusal.
    m_holder.clear();
    m_problem.clear();
    // Calling again while holding the lock succeeds and keeps the existing QLockFile.
    if (isLocked())
        return true;
    m_lock = std::make_unique<QLockFile>(path());
    // Only a lock whose holder has ended is stale: a pass may download for a long time.
    m_lock->setStaleLockTime(0);
    // A timeout of 0 returns at once instead of waiting for the holder.
    if (m_lock->tryLock(0))
        return true;
    const QLockFile::LockError error = m_lock->error();
    // LockFailedError means someone else holds the lock; any other error means the lock file could
    // not be written.
    if (error == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host, program;
        if (m_lock->getLockInfo(&pid, &host, &program)) {
            m_holder = QStringLiteral("%1 (process %2)").arg(program.isEmpty() ? QStringLiteral("a program") : program)
                           .arg(pid);
            // The host is named only when it differs from this machine.
            if (!host.isEmpty() && host != QSysInfo::machineHostName())
                m_holder += QStringLiteral(" on host ") + host;
            m_problem = QStringLiteral("the program folder %1 is in use by %2").arg(QDir::toNativeSeparators(m_folder), m_holder);
        } else {
            m_problem = QStringLiteral("the program folder %1 is in use (%2 cannot be read)")
                            .arg(QDir::toNativeSeparators(m_folder), QDir::toNativeSeparators(path()));
        }
    } else {
        m_problem = QStringLiteral("cannot write the lock %1").arg(QDir::toNativeSeparators(path()));
    }
    // A refused attempt keeps no QLockFile, so unlock and the destructor have nothing to release.
    m_lock.reset();
    return false;
}

void ProgramFolderLock::unlock()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

bool ProgramFolderLock::isLocked() const { return m_lock && m_lock->isLocked(); }

} // namespace kvl
