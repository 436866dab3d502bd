#pragma once
// The 3DS results operations of one program run: the groups of the device being worked
// on (_3DSGroupList), the calculation panel, and what the panel's buttons, the device
// selection and the periodic computation do with them. The desktop window and the console
// both call these on the same state.
//
// The groups in memory are always the selected device's when the user edits or applies
// them: the periodic computation loads each device it visits, so afterwards it loads the
// selected device's groups again and shows its current group. "Apply" therefore never
// writes another device's groups.
//
// Errors (a damaged group file, a result file that cannot be written, a data line too
// short for a group) raise PlatformError; callers run each operation inside kvl::guarded.

#include "results/displacement.h"
#include "results/groupfile.h"
#include "results/setting3dspanel.h"

#include <QHash>
#include <QObject>

namespace kvl {

class DeviceTreeActions;
class Session;
struct Setup;

class Results3DSActions : public QObject {
    Q_OBJECT
public:
    // Follows the device tree: a device shown with 3DS calculation on gets its groups
    // loaded, a group node hides the panel, and the "3DS Calculation" box shows or hides it.
    Results3DSActions(Session &session, DeviceTreeActions &tree, QObject *parent = nullptr);

    _3DSGroupList &groups() { return m_groups; }
    Setting3DSPanel &panel() { return m_panel; }

    // --- device selection ---
    // Loads a device's groups and result folder and name onto the panel; Group1 becomes
    // the current group and is shown.
    void loadDeviceGroups(int index);
    // The group file of a device slot: program folder + "s3DS_" + name + ".dat".
    QString groupFilePath(int index) const;
    // Loads a group file into the groups in memory (Setting3DSOpen) and remembers whose
    // they are. A damaged file leaves no groups in memory, the panel's notice says why,
    // and the error is raised; the groups are remembered as no one's, so that "Apply" and
    // "Calculation" read the file again (and refuse again) rather than use what was half
    // read or another device's groups.
    void openGroups(const QString &path);

    // --- the panel's buttons ---
    // "Apply": the device's own Apply, then the current group and its initial values,
    // the result folder and name, and the group file. False when the result files
    // would be the data file (the message is shown, nothing of the group is stored).
    bool btn3DSApplyClick();
    // "Calculation": the selected device with the groups in memory (read from its file
    // when they are not its own). Progress while it runs, then a status text that says
    // how many lines went to which result file and whether the data file was deleted or
    // kept. A refusal (no readable groups, a result file that is the data file) is shown
    // as a message and logged. True when groups were computed.
    bool btn3DSCalClick();
    // The data-file button of the initial values: a chosen file's lines become the raw
    // data (a cancel keeps them) and the date-time list is refilled.
    void SpeedButton25Click();
    // The date-time the user picked or typed (shows a message when nothing can be taken).
    void cbb3DSInitTimeChange(const QString &text);
    void clb3DSGroupListClick(int group) { m_panel.clb3DSGroupListClick(group, m_groups); }
    void SpeedButton16Click() { m_panel.SpeedButton16Click(m_groups); }
    // "3DS Calculation" on a device: shows the panel with the result folder and name
    // proposed from the device's save folder and file; off hides it.
    void ckb3DSCalClick(bool checked);

    // --- the periodic computation (tmr3DSCalTimer) ---
    // One pass over every device with both the scheduled download and 3DS calculation on:
    // its groups loaded, its data file computed. The caller switches its timer off
    // before and on again after a pass that returned (an error ends the pass and leaves
    // the timer off). A kept data file is converted only from where the last conversion
    // ended, so its lines are not appended again every pass.
    void tmr3DSCalTimer();

    // The computation of one device (Calculation3D) with the groups in memory when they
    // are the device's own, else (and always with reloadGroups) with its group file read
    // again. A group file that cannot be read is a refusal: nothing computed, nothing
    // written, the data file kept. calculated() follows every computation that ran.
    CalculationOutcome Calculation3D(int index, bool onlyNewLines, bool reloadGroups = false);

    // The data file of a device: SavePath \ FileName1 + ".TXT".
    QString dataFilePath(const Setup &device) const;
    // True when the device's result or backup file is its data file, however the two
    // paths are written (relative folders from the program folder, "." and "..", links).
    bool resultIsDataFile(const Setup &device) const;

    // The progress bar that follows a computation.
    static inline const QString ProgressBar = QStringLiteral("pgb3DSCal");

signals:
    // A computation of a device ran to its end: what it appended, where, and whether the
    // data file was deleted.
    void calculated(int deviceIndex, const kvl::CalculationOutcome &outcome);

private:
    const Setup *device(int index) const;
    void hidePanel();
    void showCurrentGroup();

    // Where the last conversion of a kept data file ended, and its last line there: the
    // file is known again when it still holds that line at that place.
    struct Converted {
        qint64 endOffset = 0;
        QByteArray lastLine;
    };
    qint64 alreadyConverted(const QString &dataFile) const;

    Session &m_session;
    DeviceTreeActions &m_tree;
    _3DSGroupList m_groups;
    QString m_groupsPath; // the group file the groups in memory were loaded from
    Setting3DSPanel m_panel;
    QHash<QString, Converted> m_converted;
    QHash<int, QString> m_reportedRefusals; // per device slot, by the periodic pass
};

// The status text after a computation: the lines appended to which file (and how many were
// there already), whether the data file was deleted or kept; a refusal says why.
QString calculationReport(const CalculationOutcome &outcome, const QString &dataFile);

} // namespace kvl
