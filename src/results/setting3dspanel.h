#pragma once
// The 3DS calculation panel of the setup page (grb3DSSetting) as state: the group list
// with its check marks and current item, the group's fields, the two initial-value grids,
// the result folder and name, and the raw data lines the initial values are picked from.
// The desktop panel shows and edits it; the console and the tests drive it directly.
// Every change emits changed().

#include "results/groupfile.h"

#include <QObject>
#include <QStringList>

#include <array>

namespace kvl {

class Setting3DSPanel : public QObject {
    Q_OBJECT
public:
    static constexpr int GroupCount = _3DSGroupList::GroupCount;
    static constexpr int Columns = _3DSGroupInfo::SensorCount;

    enum class Unit { None, Deg, MMArray, MMPoint }; // rdb3DSCalUnitDeg, rdb3DSCalUnitMM, rdb3DSCalUnitMMEach

    explicit Setting3DSPanel(QObject *parent = nullptr);

    // --- what the panel shows ---
    bool visible = false;                          // grb3DSSetting
    std::array<bool, GroupCount> groupChecked{};   // clb3DSGroupList check marks
    int currentGroup = -1;                         // clb3DSGroupList current item
    QString sensorType = QStringLiteral("3DS-H");  // cbb3DSSensorType
    QString startCh = QStringLiteral("1");         // lbe3DSStartCh
    QString yStartNo = QStringLiteral("0");        // edtYStartNo
    QString quantity = QStringLiteral("0");        // lbe3DSSensorQtn
    QString length = QStringLiteral("500");        // lbe3DSLength
    QString initTime = QStringLiteral("yy-mm-dd,hh:mm:ss"); // cbb3DSInitTime
    QStringList initTimeItems;                     // its drop-down list
    bool endFix = false;                           // ckbEndFix
    bool keepDataFile = false;                     // ckb3DSDeleteFile "변환 후 파일 남겨두기"
    Unit unit = Unit::MMPoint;
    bool yEnabled = true;                          // edtYStartNo and the Y grid
    std::array<QString, Columns> xValues;          // stg3DSOffsetXData row 1
    std::array<QString, Columns> yValues;          // stg3DSOffsetYData row 1
    QString resultPath;                            // edt3DSResultPath
    QString resultFileName = QStringLiteral("CR000"); // edt3DSResultFileName
    QStringList rowData;                           // mmo3DSRowData (hidden)
    // Why the device shown has no groups (its group file could not be read whole);
    // empty when its groups were read.
    QString groupsNotice;
    bool groupListClick_flg = false;

    static QString sensorTypeItem(int code) { return sensorTypeName(code); }
    static QStringList sensorTypeItems();
    // "Data1" ... "Data255".
    static QString columnHeader(int column) { return QStringLiteral("Data") + QString::number(column + 1); }

    // Tells the widgets that something changed (after direct edits of the fields above).
    void notify() { emit changed(); }

    // --- showing groups ---
    // GroupListSelect: shows a group's fields and initial values.
    void GroupListSelect(const _3DSGroupInfo &group);
    // Insert3DSsetUI: the check marks from the groups in use, each shown in turn.
    void Insert3DSsetUI(const _3DSGroupList &groups);

    // --- the user's edits ---
    // A click on a group item: it becomes current and is shown.
    void clb3DSGroupListClick(int group, const _3DSGroupList &groups);
    void setGroupChecked(int group, bool checked);
    // The user chose or typed a sensor type. Single-axis and tunnel types switch the Y
    // inputs off (emptied); "-D" types switch them on again.
    void cbb3DSSensorTypeChange(const QString &text);
    void rdb3DSCalUnitDegClick();    // also checks ckbEndFix
    void rdb3DSCalUnitMMClick();
    void rdb3DSCalUnitMMEachClick(); // also unchecks ckbEndFix
    void cbb3DSInitTimeClick() { groupListClick_flg = false; }
    // The user picked or typed a date-time: the initial values of that data line go into
    // the grids (not while a group list click is being shown). A message text is returned
    // when nothing could be taken ("Quantity is "0"", "Empty RowData.").
    QString cbb3DSInitTimeChange(const QString &text);
    // A data file's lines as the raw data; the date-time list refilled from them.
    void loadRowData(const QStringList &lines);
    // "Clear": the current group's initial values zeroed in memory and in the grids.
    void SpeedButton16Click(_3DSGroupList &groups);

    // --- reading the panel into a group ("Apply", steps 2 and 5) ---
    // The group fields of the panel into a group (Use_flg from the check mark given).
    void storeFields(_3DSGroupInfo &group, bool inUse) const;
    // The grids' values into the group's initial angles: the first SensorQtn sensors,
    // the rest zero. A cell that is no number is 0.
    void storeInitialValues(_3DSGroupInfo &group) const;

signals:
    void changed();

private:
    void applySensorTypeInputs(const QString &text);
};

} // namespace kvl
