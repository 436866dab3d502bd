#pragma once
// The unattended monitoring pass: the window's scheduled download and periodic 3DS
// computation as one run, for a timer or cron line when no window is open. For the
// minute it is given it
//   1. takes the program folder's schedule lock (a second pass, or the window's running
//      schedule, holds it: the pass does nothing);
//   2. hands every device the schedule finds due in that minute to the companion
//      pTimedFetch and waits until it has downloaded them;
//   3. computes the results of every device with the scheduled download and 3DS
//      calculation on, each from its group file, as the window's five-second pass does
//      (one device's error does not keep the others from being computed);
// and reports one line per device it downloaded or computed.

#include "app/programfolderlock.h"

#include <QList>
#include <QString>
#include <QTime>

namespace kvl {

class Results3DSActions;
class Session;

struct MonitorDeviceReport {
    enum class Download { NotDue, Ok, Failed };
    enum class Calculation { Off, Done, Failed };

    int index = -1;
    QString name;
    Download download = Download::NotDue;
    Calculation calculation = Calculation::Off;
    qint64 resultLines = 0;   // appended to the result files by this pass
    QStringList notes;        // failure texts and what else the line should say

    bool failed() const { return download == Download::Failed || calculation == Calculation::Failed; }
    // "monitor: INDEX<TAB>NAME<TAB>DOWNLOAD<TAB>CALCULATION<TAB>STATE<TAB>NOTES" with DOWNLOAD
    // ok, fail or - (not due), CALCULATION the result lines appended, fail or - (3DS
    // calculation off), STATE - until alarm levels are evaluated, NOTES joined by "; ".
    QString summaryLine() const;
};

struct MonitorReport {
    // Not empty: nothing was done, because the lock was held elsewhere or the program
    // folder holds no Setting.dat (a timer pointed at the wrong folder).
    QString problem;
    QList<MonitorDeviceReport> devices;

    // 0 when everything succeeded, 1 when nothing could be done or a download or a
    // computation failed.
    int exitStatus() const;
};

class MonitorPass {
public:
    MonitorPass(Session &session, Results3DSActions &results);

    // pTimedFetch beside the running program unless set.
    void setCompanionProgram(const QString &path) { m_companion = path; }
    // The longest wait for the companion's downloads (see CompanionFetch).
    void setCompanionTimeLimitMs(int ms) { m_companionTimeLimitMs = ms; }

    // One pass for the minute of `time` (its seconds are not looked at: a timer that
    // fires a little late still runs its minute's devices).
    MonitorReport run(const QTime &time);

private:
    void download(const QList<int> &due, QList<MonitorDeviceReport> &reports);
    void calculate(int index, MonitorDeviceReport &report);
    MonitorDeviceReport &reportFor(QList<MonitorDeviceReport> &reports, int index);

    Session &m_session;
    Results3DSActions &m_results;
    QString m_companion;
    int m_companionTimeLimitMs = -1;
};

} // namespace kvl
