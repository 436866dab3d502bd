/*
 * Runs one unattended monitoring pass over the device registry. run checks the program folder and
 * takes its lock, hands the devices due at the given minute to CompanionFetch, and then runs the
 * 3DS calculation for every device with scheduled download and calculation turned on. reportFor
 * keeps one report per device index, sorted by index, so a device's download and calculation
 * results land in the same entry. exitStatus turns the whole report into a process status, and
 * summaryLine turns each device into one tab-separated line.
 */
#include "monitoring/monitorpass.h"

#include "app/errorlog.h"
#include "app/programfolder.h"
#include "app/session.h"
#include "logger/schedule.h"
#include "logger/timedfetchchannel.h"
#include "monitoring/companionfetch.h"
#include "registry/deviceregistry.h"
#include "results/results3dsactions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>

namespace kvl {

QString MonitorDeviceReport::summaryLine() const
{
    // "-" marks a step that was not attempted for this device.
    QString downloadText = QStringLiteral("-");
    if (download == Download::Ok)
        downloadText = QStringLiteral("ok");
    else if (download == Download::Failed)
        downloadText = QStringLiteral("fail");
    QString calculationText = QStringLiteral("-");
    if (calculation == Calculation::Done)
        calculationText = QString::number(resultLines);
    else if (calculation == Calculation::Failed)
        calculationText = QStringLiteral("fail");
    const QString stateText = QStringLiteral("-");
    QString noteText = notes.join(QStringLiteral("; "));
    // Tabs and line breaks in the notes become spaces, so the line keeps exactly six tab-separated
    // fields.
    noteText.replace(QLatin1Char('\t'), QLatin1Char(' '));
    noteText.replace(QLatin1Char('\r'), QLatin1Char(' '));
    noteText.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("monitor: ") + QString::number(index) + QLatin1Char('\t') + name + QLatin1Char('\t')
        + downloadText + QLatin1Char('\t') + calculationText + QLatin1Char('\t') + stateText + QLatin1Char('\t')
        + noteText;
}

int MonitorReport::exitStatus() const
{
    // Returns 1 when a problem stopped the pass or when any device reports a failure, otherwise 0.
    if (!problem.isEmpty())
        return 1;
    const bool anyFailed = std::any_of(devices.begin(), devices.end(), [](const MonitorDeviceReport &d) { return d.failed(); });
    return anyFailed ? 1 : 0;
}

MonitorPass::MonitorPass(Session &session, Results3DSActions &results) : m_session(session), m_results(results)
{
    // The companion program is looked up beside the application's executable, and only when an
    // application object exists.
    if (QCoreApplication::instance())
        m_companion = timedFetchProgram(QCoreApplication::applicationDirPath());
}

MonitorDeviceReport &MonitorPass::reportFor(QList<MonitorDeviceReport> &reports, int index)
{
    // Binary search by index. A missing index is inserted at its sorted place, with its name taken
    // from the registry. The returned reference is used before the next insert moves the list's
    // items.
    auto it = std::lower_bound(reports.begin(), reports.end(), index,
                               [](const MonitorDeviceReport &r, int i) { return r.index < i; });
    if (it == reports.end() || it->index != index) {
        MonitorDeviceReport report;
        report.index = index;
        report.name = (*m_session.DeviceInfo)[index].DeviceSet.DeviceName;
        it = reports.insert(it, report);
    }
    return *it;
}

MonitorReport MonitorPass::run(const QTime &time)
{
    MonitorReport report;
    if (!m_session.DeviceInfo)
        return report;
    // Without the registry file there is nothing to monitor, and the report explains which folder
    // was looked at.
    if (!QFile::exists(joinPath(m_session.ProgramFolder, DeviceRegistry::fileName()))) {
        report.problem = QStringLiteral("the program folder %1 holds no %2 (KVL520_HOME or --home names the folder)")
                             .arg(QDir::toNativeSeparators(m_session.ProgramFolder), DeviceRegistry::fileName());
        return report;
    }
    ProgramFolderLock lock(m_session.ProgramFolder);
    if (!lock.tryLock()) {
        // When the folder lock cannot be taken, the pass stops and reports the lock's own reason.
        report.problem = lock.problem();
        return report;
    }
    const DeviceRegistry &registry = *m_session.DeviceInfo;
    // Seconds are dropped, so dueDevices sees the whole minute.
    const QTime minute(time.hour(), time.minute(), 0);

    download(dueDevices(registry, minute), report.devices);

    // The data files are consumed as the window's periodic pass consumes them with the
    // keep box clear: a kept file would be converted whole again by every later pass.
    bool &keep = m_results.panel().keepDataFile;
    const bool keptBefore = keep;
    keep = false;
    // The guard restores the panel's keep setting on every way out of run, including an exception.
    const auto restoreKeep = qScopeGuard([&] { keep = keptBefore; });
    // The calculation runs for every enabled device, whether or not it was due or its download
    // succeeded.
    for (int i = 0; i < DeviceRegistry::SlotCount; ++i) {
        const Setup &d = registry[i];
        if (d.isEmpty() || d.DeviceSet.DeviceName.isEmpty() || !d.ScheduleSet.SchDown || !d.ScheduleSet._3DSCal)
            continue;
        calculate(i, reportFor(report.devices, i));
    }
    return report;
}

void MonitorPass::download(const QList<int> &due, QList<MonitorDeviceReport> &reports)
{
    if (due.isEmpty())
        return;
    CompanionFetch fetch(m_session.ProgramFolder, m_companion);
    // A limit of zero or less keeps CompanionFetch's own default.
    if (m_companionTimeLimitMs > 0)
        fetch.setTimeLimitMs(m_companionTimeLimitMs);
    const QHash<int, FetchOutcome> outcomes = fetch.fetch(due);
    for (const int index : due) {
        MonitorDeviceReport &report = reportFor(reports, index);
        // An index the fetch did not return gives a default outcome, which counts as a failed
        // download with an empty message.
        const FetchOutcome outcome = outcomes.value(index);
        report.download = outcome.ok ? MonitorDeviceReport::Download::Ok : MonitorDeviceReport::Download::Failed;
        if (!outcome.ok)
            report.notes << QStringLiteral("download: ") + outcome.message;
    }
}

void MonitorPass::calculate(int index, MonitorDeviceReport &report)
{
    try {
        // Each device's groups are read from its file, as the window's periodic pass does.
        const CalculationOutcome outcome = m_results.Calculation3D(index, true, /*reloadGroups=*/true);
        // A non-empty refusal counts as a failed calculation; it is logged through AppException
        // and also noted in the report.
        if (!outcome.refused.isEmpty()) {
            AppException(m_session, outcome.refused);
            report.calculation = MonitorDeviceReport::Calculation::Failed;
            report.notes << QStringLiteral("calculation: ") + outcome.refused;
            return;
        }
        report.calculation = MonitorDeviceReport::Calculation::Done;
        report.resultLines = outcome.resultLinesAppended;
        // The pass succeeded but produced nothing, because the data file was there but no group
        // used it.
        if (outcome.dataFileFound && !outcome.groupsInUse)
            report.notes << QStringLiteral("calculation: no group in use");
    } catch (const PlatformError &e) {
        // As the window's handler does: panel 4 and LogFile.Log.
        AppException(m_session, e.message());
        // Only PlatformError is caught here; any other exception leaves calculate and run.
        report.calculation = MonitorDeviceReport::Calculation::Failed;
        report.notes << QStringLiteral("calculation: ") + e.message();
    }
}

} // namespace kvl
