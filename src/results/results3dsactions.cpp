#include "results/results3dsactions.h"

#include "app/errorlog.h"
#include "app/programfolder.h"
#include "app/session.h"
#include "app/textcodec.h"
#include "logger/datafiles.h"
#include "registry/devicetreeactions.h"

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
    m_groups.Setting3DSOpen(path);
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
    openGroups(groupFilePath(index));
    m_panel.resultPath = d->SaveFileSet._3DSSavePath;
    m_panel.resultFileName = d->SaveFileSet._3DSFileName;
    m_panel.Insert3DSsetUI(m_groups);
    // Group1 is the current group, and the panel shows its values (not those of the last
    // group in use), so that "Apply" stores what the user sees into the group it names.
    m_panel.currentGroup = 0;
    m_panel.GroupListSelect(m_groups[0]);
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
    if (joinPath(save._3DSSavePath, save._3DSFileName) == joinPath(save.SavePath, save.FileName1)) {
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

CalculationOutcome Results3DSActions::Calculation3D(int index, bool onlyNewLines)
{
    m_panel.rowData.clear();
    const Setup *d = device(index);
    if (!d)
        return {};
    CalculationJob job;
    job.dataFile = dataFilePath(*d);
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
    const CalculationOutcome outcome = kvl::Calculation3D(m_groups, job, [this](int g) {
        m_panel.GroupListSelect(m_groups[g]);
    });
    if (outcome.groupsInUse) {
        if (job.keepDataFile)
            m_converted.insert(job.dataFile, {outcome.endOffset, outcome.lastLine});
        else
            m_converted.remove(job.dataFile);
    }
    if (outcome.linesWritten > 0)
        emit resultsWritten(index);
    return outcome;
}

bool Results3DSActions::btn3DSCalClick()
{
    const bool computed = Calculation3D(m_session.Selected_index, false).groupsInUse;
    // The computation showed each group it computed; the panel shows the current group
    // again, so that "Apply" stores what the user sees into the group it names.
    if (m_panel.currentGroup >= 0)
        m_panel.GroupListSelect(m_groups[m_panel.currentGroup]);
    return computed;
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
        openGroups(groupFilePath(selected));
        if (m_panel.currentGroup >= 0)
            m_panel.GroupListSelect(m_groups[m_panel.currentGroup]);
    };
    try {
        for (int i = 0; i < DeviceRegistry::SlotCount; ++i) {
            const Setup *d = device(i);
            if (!d || !d->ScheduleSet.SchDown || !d->ScheduleSet._3DSCal)
                continue;
            visited = true;
            openGroups(groupFilePath(i));
            Calculation3D(i, true);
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
