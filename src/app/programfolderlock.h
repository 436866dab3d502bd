#pragma once
// The schedule's lock of a program folder. The scheduled download may run in one place
// at a time per program folder: in the window while "Schedule Download Excute" runs, or
// in one unattended monitoring pass. Two of them at once would hand the same devices to
// the companion twice and compute the same data files twice.
//
// The lock is the file "Schedule.lock" in the program folder; it holds its holder's
// process id, program name and host. A lock whose holder has ended (killed, crashed,
// power lost) is taken over; a lock held by a live process never expires, however long
// its downloads take.

#include <QString>

#include <memory>

class QLockFile;

namespace kvl {

class ProgramFolderLock {
public:
    explicit ProgramFolderLock(QString programFolder);
    ~ProgramFolderLock(); // releases a lock still held
    ProgramFolderLock(const ProgramFolderLock &) = delete;
    ProgramFolderLock &operator=(const ProgramFolderLock &) = delete;

    static QString fileName() { return QStringLiteral("Schedule.lock"); }
    QString path() const;

    // Takes the lock (true), also from a holder that has ended. False when a live process
    // holds it (holder() names it) or the file cannot be written (problem() says why).
    bool tryLock();
    void unlock();
    bool isLocked() const;

    // After a refused tryLock: the holder as "PROGRAM (process PID)", with " on host
    // HOST" when it runs on another machine; empty when none could be read.
    QString holder() const { return m_holder; }
    // After a refused tryLock: one sentence that says why, naming the holder.
    QString problem() const { return m_problem; }

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QString m_holder;
    QString m_problem;
};

} // namespace kvl
