#include "results/results3dsactions.h"

#include "app/errorlog.h"
#include "app/programfolder.h"
#include "app/session.h"
#include "app/textcodec.h"
#include "logger/datafiles.h"
#include "registry/devicetreeactions.h"

#include "app/samefile.h"

#include <QDir>
#include <QFile>

namespace kvl {

namespace {

const QString TextFilter = QStringLiteral("Text files (*.txt *.TXT)");

QStringList readTextLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    const QString text = AnsiCodec::instance().decode(file.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line break that ends the last line
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

} // namespace

Results3DSActions::Results3DSActions(Session &session, DeviceTreeActions &tree, QObject *parent)
    : QObject(parent), m_session(session), m_tree(tree)
{
    connect(&m_tree, &DeviceTreeActions::hide3DSSettingRequested, this, &Results3DSActions::hidePanel);
    connect(&m_tree, &DeviceTreeActions::load3DSGroupsRequested, this,
            [this](int index) { guarded(m_session, [&] { loadDeviceGroups(index); }); });
    // The box's click follows every change of its check mark, also when a device's
    // settings are shown.
    auto lastChecked = std::make_shared<bool>(m_tree.page().checked(SetupPageModel::ckb3DSCal));
    connect(&m_tree.page(), &SetupPageModel::controlChanged, this,
            [this, lastChecked](SetupPageModel::Control control) {
                const bool checked = m_tree.page().checked(SetupPageModel::ckb3DSCal);
                if (control != SetupPageModel::ckb3DSCal || checked == *lastChecked)
                    return;
                *lastChecked = checked;
                ckb3DSCalClick(checked);
            });
}

const Setup *Results3DSActions::device(int index) const
{
    if (!m_session.DeviceInfo || index < 0 || index >= DeviceRegistry::SlotCount)
        return nullptr;
    const Setup &slot = (*m_session.DeviceInfo)[index];
    return slot.isEmpty() ? nullptr : &slot;
}

QString Results3DSActions::groupFilePath(int index) const
{
    const Setup *d = device(index);
    return _3DSGroupList::filePath(m_session.ProgramFolder, d ? d->DeviceSet.DeviceName : QString());
}

QString Results3DSActions::dataFilePath(const Setup &device) const
{
    return saveFilePath(m_session, device.SaveFileSet.SavePath, device.SaveFileSet.FileName1 + QStringLiteral(".TXT"));
}

void Results3DSActions::openGroups(const QString &path)
{
    m_groupsPath.clear();
    try {
        m_groups.Setting3DSOpen(path);
    } catch (const PlatformError &e) {
        // The device has no groups in memory (none of the file, none of another device),
        // and the panel says why.
        m_panel.groupsNotice = QStringLiteral("No groups: ") + e.message();
        throw;
    }
    m_panel.groupsNotice.clear();
    m_groupsPath = path;
}

void Results3DSActions::hidePanel()
{
    m_panel.visible = false;
    m_panel.notify();
}

void Results3DSActions::loadDeviceGroups(int index)
{
    const Setup *d = device(index);
    if (!d)
        return;
    std::exception_ptr openError;
    try {
        openGroups(groupFilePath(index));
    } catch (const PlatformError &) {
        openError = std::current_exception();
    }
    // Also when the group file could not be read: the panel shows this device's result
    // folder and name and no groups, never what the previous device left there.
    m_panel.resultPath = d->SaveFileSet._3DSSavePath;
    m_panel.resultFileName = d->SaveFileSet._3DSFileName;
    m_panel.Insert3DSsetUI(m_groups);
    // Group1 is the current group, and the panel shows its values (not those of the last
    // group in use), so that "Apply" stores what the user sees into the group it names.
    m_panel.currentGroup = 0;
    m_panel.GroupListSelect(m_groups[0]);
    if (openError)
        std::rethrow_exception(openError);
}

void Results3DSActions::ckb3DSCalClick(bool checked)
{
    const DeviceNode *node = m_tree.tree().selected();
    if (!node || node->hasChildren())
        return;
    m_panel.visible = checked;
    if (checked) {
        const SaveFile &save = node->record.SaveFileSet;
        m_panel.resultPath = joinPath(save.SavePath, QStringLiteral("3DSData"));
        m_panel.resultFileName = save.FileName1 + QStringLiteral("_3DS");
    }
    m_panel.notify();
}

bool Results3DSActions::btn3DSApplyClick()
{
    DeviceNode *node = m_tree.tree().selected();
    if (!node || !m_tree.btnApplyClick())
        return false;
    const int index = m_tree.tree().absoluteIndex(node);
    // Only this device's groups go into its file: before any of its groups were loaded
    // (right after start-up the panel may show while no device was clicked) its file is
    // read first, so "Apply" never writes groups it did not hold.
    if (m_groupsPath != groupFilePath(index))
        openGroups(groupFilePath(index));
    const int g = m_panel.currentGroup;
    if (g >= 0)
        m_panel.storeFields(m_groups[g], m_panel.groupChecked[size_t(g)]);

    Setup &slot = (*m_session.DeviceInfo)[index];
    SaveFile &save = slot.SaveFileSet;
    save._3DSSavePath = cutToCapacity(m_panel.resultPath, SetupCapacity::SaveString);
    save._3DSFileName = cutToCapacity(m_panel.resultFileName, SetupCapacity::SaveString);
    if (resultIsDataFile(slot)) {
        m_session.message(QStringLiteral("Change save folder or file name for 3DS result data"));
        save._3DSSavePath.clear();
        save._3DSFileName.clear();
        m_panel.resultPath.clear();
        m_panel.resultFileName.clear();
        m_panel.notify();
        m_tree.NodeSettingSave(index);
        return false;
    }
    if (g >= 0)
        m_panel.storeInitialValues(m_groups[g]);
    // The result folder and name are stored with the device at once, not only at the
    // next settings save.
    m_tree.NodeSettingSave(index);
    m_groups.Setting3DSSave(groupFilePath(index));
    m_groupsPath = groupFilePath(index);
    if (g >= 0)
        m_panel.GroupListSelect(m_groups[g]);
    return true;
}

qint64 Results3DSActions::alreadyConverted(const QString &dataFile) const
{
    const auto it = m_converted.constFind(dataFile);
    if (it == m_converted.constEnd())
        return 0;
    QFile file(dataFile);
    if (file.size() < it->endOffset || !file.open(QIODevice::ReadOnly))
        return 0; // a new file: convert it whole
    const qint64 from = qMax<qint64>(0, it->endOffset - it->lastLine.size() - 2);
    if (!file.seek(from))
        return 0;
    QByteArray tail = file.read(it->endOffset - from);
    while (tail.endsWith('\n') || tail.endsWith('\r'))
        tail.chop(1);
    return tail.endsWith(it->lastLine) ? it->endOffset : 0;
}

bool Results3DSActions::resultIsDataFile(const Setup &device) const
{
    const QString data = dataFilePath(device);
    const QString result = saveFilePath(m_session, device.SaveFileSet._3DSSavePath, device.SaveFileSet._3DSFileName);
    return sameFile(result + QStringLiteral(".TXT"), data) || sameFile(result + QStringLiteral("_BackUp.TXT"), data);
}

CalculationOutcome Results3DSActions::Calculation3D(int index, bool onlyNewLines, bool reloadGroups)
{
    m_panel.rowData.clear();
    const Setup *d = device(index);
    if (!d)
        return {};
    CalculationJob job;
    job.dataFile = dataFilePath(*d);
    if (!QFile::exists(job.dataFile)) {
        CalculationOutcome none;
        return none; // nothing downloaded since the last computation
    }
    // The groups in memory are this device's, or are read from its file; a file that
    // cannot be read whole leaves the device without groups, and nothing is computed.
    const QString groupsPath = groupFilePath(index);
    if (reloadGroups || m_groupsPath != groupsPath) {
        try {
            openGroups(groupsPath);
        } catch (const PlatformError &e) {
            CalculationOutcome refused;
            refused.dataFileFound = true;
            refused.refused = QStringLiteral("\"%1\" has no groups to compute: %2 Nothing was computed and the data "
                                             "file is kept.")
                                  .arg(d->DeviceSet.DeviceName, e.message());
            return refused;
        }
    }
    const QString resultBase = saveFilePath(m_session, d->SaveFileSet._3DSSavePath, d->SaveFileSet._3DSFileName);
    const int cut = resultBase.size() - d->SaveFileSet._3DSFileName.size();
    job.resultFolder = resultBase.left(cut);
    job.resultName = d->SaveFileSet._3DSFileName;
    job.keepDataFile = m_panel.keepDataFile;
    if (onlyNewLines && job.keepDataFile) {
        job.fromOffset = alreadyConverted(job.dataFile);
        if (job.fromOffset > 0 && QFile(job.dataFile).size() == job.fromOffset)
            return {}; // nothing new since the last conversion
    }
    QString computing;
    job.progress = [&](int percent) {
        m_session.progress().setProgress(ProgressBar, percent);
        m_session.status(4, QStringLiteral("Calculation: %1 of %2 - %3 %")
                                .arg(computing, QDir::toNativeSeparators(job.dataFile)).arg(percent));
    };
    const CalculationOutcome outcome = kvl::Calculation3D(m_groups, job, [&](int g) {
        computing += (computing.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("Group%1").arg(g + 1);
        m_panel.GroupListSelect(m_groups[g]);
    });
    if (outcome.groupsInUse && outcome.refused.isEmpty()) {
        if (job.keepDataFile)
            m_converted.insert(job.dataFile, {outcome.endOffset, outcome.lastLine});
        else
            m_converted.remove(job.dataFile);
        emit calculated(index, outcome);
    }
    return outcome;
}

QString calculationReport(const CalculationOutcome &outcome, const QString &dataFile)
{
    const QString data = QDir::toNativeSeparators(dataFile);
    if (!outcome.refused.isEmpty())
        return outcome.refused;
    if (!outcome.dataFileFound)
        return QStringLiteral("Calculation: no data file %1, nothing to compute.").arg(data);
    if (!outcome.groupsInUse)
        return QStringLiteral("Calculation: no group in use, nothing written; %1 is kept.").arg(data);
    const QString result = QDir::toNativeSeparators(outcome.resultFile);
    const QString dataFate = outcome.dataFileDeleted ? QStringLiteral("%1 was deleted.").arg(data)
                                                     : QStringLiteral("%1 is kept.").arg(data);
    const qint64 appended = outcome.resultLinesAppended;
    if (appended == 0 && outcome.backupLinesAppended == 0)
        return QStringLiteral("Calculation: nothing new, all %1 lines are already in %2; %3")
            .arg(outcome.linesComputed).arg(result, dataFate);
    QString text = QStringLiteral("Calculation: %1 lines appended to %2").arg(appended).arg(result);
    if (outcome.backupLinesAppended == appended)
        text += QStringLiteral(" and its backup");
    else
        text += QStringLiteral(", %1 to %2").arg(outcome.backupLinesAppended)
                    .arg(QDir::toNativeSeparators(outcome.backupFile));
    if (const qint64 there = outcome.linesComputed - appended; there > 0)
        text += QStringLiteral(" (%1 already there)").arg(there);
    return text + QStringLiteral("; ") + dataFate;
}

bool Results3DSActions::btn3DSCalClick()
{
    // The device the panel shows: the marked one, also right after start-up before any
    // device was clicked.
    const DeviceNode *node = m_tree.tree().selected();
    const int index = node && !node->hasChildren() ? m_tree.tree().absoluteIndex(node) : m_session.Selected_index;
    const Setup *d = device(index);
    if (!d) {
        m_session.status(4, QStringLiteral("Calculation: no device selected, nothing computed."));
        return false;
    }
    m_session.progress().setProgress(ProgressBar, 0);
    CalculationOutcome outcome;
    try {
        outcome = Calculation3D(index, false);
    } catch (...) {
        m_session.progress().setProgress(ProgressBar, 0);
        showCurrentGroup();
        throw;
    }
    showCurrentGroup();
    const QString report = calculationReport(outcome, dataFilePath(*d));
    if (!outcome.refused.isEmpty()) {
        m_session.progress().setProgress(ProgressBar, 0);
        AppException(m_session, report);
        m_session.message(report);
        return false;
    }
    m_session.status(4, report);
    return outcome.groupsInUse;
}

void Results3DSActions::showCurrentGroup()
{
    // The computation showed each group it computed; the panel shows the current group
    // again, so that "Apply" stores what the user sees into the group it names.
    if (m_panel.currentGroup >= 0)
        m_panel.GroupListSelect(m_groups[m_panel.currentGroup]);
}

void Results3DSActions::SpeedButton25Click()
{
    m_panel.groupListClick_flg = false;
    const QString path = m_session.dialogs().openFileName(QString(), TextFilter);
    m_panel.loadRowData(path.isEmpty() ? m_panel.rowData : readTextLines(path));
}

void Results3DSActions::cbb3DSInitTimeChange(const QString &text)
{
    const QString message = m_panel.cbb3DSInitTimeChange(text);
    if (!message.isEmpty())
        m_session.message(message);
}

void Results3DSActions::tmr3DSCalTimer()
{
    bool visited = false;
    // Afterwards the groups and the panel are the selected device's again.
    auto restoreSelected = [&] {
        const int selected = m_session.Selected_index;
        if (!visited || !device(selected))
            return;
        try {
            openGroups(groupFilePath(selected));
        } catch (const PlatformError &) {
            // The selected device has no groups; the panel says why.
        }
        showCurrentGroup();
    };
    try {
        for (int i = 0; i < DeviceRegistry::SlotCount; ++i) {
            const Setup *d = device(i);
            if (!d || !d->ScheduleSet.SchDown || !d->ScheduleSet._3DSCal)
                continue;
            visited = true;
            // Each device's groups are read from its file; one that cannot be read is
            // reported and passed over, and the pass goes on with the other devices.
            // A refusal is reported once, not at every pass while it lasts.
            const CalculationOutcome outcome = Calculation3D(i, true, true);
            if (!outcome.refused.isEmpty()) {
                if (m_reportedRefusals.value(i) != outcome.refused)
                    AppException(m_session, outcome.refused);
                m_reportedRefusals.insert(i, outcome.refused);
                continue;
            }
            m_reportedRefusals.remove(i);
            if (outcome.groupsInUse)
                m_session.status(4, calculationReport(outcome, dataFilePath(*d)));
        }
    } catch (...) {
        try {
            restoreSelected();
        } catch (...) {
            // The pass's own error is the one reported.
        }
        throw;
    }
    restoreSelected();
}

} // namespace kvl
