/*
 * Holds the 3DS panel's state and keeps it in step with the groups in memory. A group is shown by
 * copying its fields into the panel's text fields and grids, and read back by storeFields and then
 * storeInitialValues. The grids are filled either from a group or from a raw data line chosen by
 * its date-time. groupListClick_flg decides which of the two a date-time change does. Every change
 * ends with changed().
 */
#include "results/setting3dspanel.h"

#include "app/plainnumber.h"
#include "app/textcodec.h"
#include "registry/setuppage.h"
#include "results/displacement.h"
#include "results/fieldsplit.h"

namespace kvl {

namespace {

const QString DoubleAxisMark = QStringLiteral("-D");

// A grid cell holds what the user typed or picked from a data line: a plain number, or
// one in the PC's own format.
float cellNumber(const QString &cell)
{
    // A cell that readTypedNumber cannot read as a number becomes 0.
    return float(readTypedNumber(cell).value_or(0.0));
}

} // namespace

Setting3DSPanel::Setting3DSPanel(QObject *parent) : QObject(parent) {}

QStringList Setting3DSPanel::sensorTypeItems()
{
    QStringList items;
    for (int code = 0; code < SensorTypeCount; ++code)
        items << sensorTypeName(code);
    return items;
}

void Setting3DSPanel::GroupListSelect(const _3DSGroupInfo &group)
{
    // An unknown code gives no name, so the sensor type and the Y inputs stay as they were.
    if (const QString name = sensorTypeName(group.SensorType); !name.isEmpty()) {
        sensorType = name;
        applySensorTypeInputs(name);
    }
    switch (group.ResultUnit) {
    case 1:
        unit = Unit::Deg;
        break;
    case 2:
        unit = Unit::MMArray;
        break;
    case 3:
        unit = Unit::MMPoint;
        break;
    default:
        break; // the buttons stay as they were
    }
    // Mode 2 is the end-fix mode; storeFields writes 2 for endFix and 1 otherwise, so the check
    // mark survives a store and show round trip.
    endFix = group.Mode == 2;
    initTime = group.InitDateTime;
    startCh = QString::number(group.XStartCh);
    yStartNo = QString::number(group.YStartCh);
    quantity = QString::number(group.SensorQtn);
    length = QString::number(group.SensorLength);
    // Both grids are refilled for all Columns, not only the first SensorQtn sensors.
    for (int k = 0; k < Columns; ++k) {
        xValues[size_t(k)] = formatInitialValue(group.SensorInfo[size_t(k)].P_Offset);
        yValues[size_t(k)] = formatInitialValue(group.SensorInfo[size_t(k)].R_Offset);
    }
    emit changed();
}

void Setting3DSPanel::Insert3DSsetUI(const _3DSGroupList &groups)
{
    // Each group in use is shown in turn, so the panel ends up showing the last checked group's
    // fields, while currentGroup is left unchanged.
    for (int g = 0; g < GroupCount; ++g) {
        groupChecked[size_t(g)] = groups[g].Use_flg;
        if (groups[g].Use_flg)
            GroupListSelect(groups[g]);
    }
    emit changed();
}

void Setting3DSPanel::clb3DSGroupListClick(int group, const _3DSGroupList &groups)
{
    // A click outside the list is ignored and keeps the current group.
    if (group < 0 || group >= GroupCount)
        return;
    currentGroup = group;
    // Set before the group is shown, so that the date-time change that follows keeps the group's
    // initial values instead of reading them from the raw data.
    groupListClick_flg = true;
    GroupListSelect(groups[group]);
}

void Setting3DSPanel::setGroupChecked(int group, bool checked)
{
    // Setting the mark it already has emits nothing.
    if (group < 0 || group >= GroupCount || groupChecked[size_t(group)] == checked)
        return;
    groupChecked[size_t(group)] = checked;
    emit changed();
}

void Setting3DSPanel::applySensorTypeInputs(const QString &text)
{
    // The double-axis computation reads the Y start and the Y initial values, so a "-D"
    // type must leave them editable, also after a single-axis type switched them off.
    if (text.contains(DoubleAxisMark)) {
        yEnabled = true;
        return;
    }
    // A single-axis type resets the Y start to "0" and empties the Y grid.
    yStartNo = QStringLiteral("0");
    yEnabled = false;
    yValues.fill(QString());
}

void Setting3DSPanel::cbb3DSSensorTypeChange(const QString &text)
{
    sensorType = text;
    applySensorTypeInputs(text);
    emit changed();
}

void Setting3DSPanel::rdb3DSCalUnitDegClick()
{
    unit = Unit::Deg;
    endFix = true;
    emit changed();
}

void Setting3DSPanel::rdb3DSCalUnitMMClick()
{
    unit = Unit::MMArray;
    emit changed();
}

void Setting3DSPanel::rdb3DSCalUnitMMEachClick()
{
    unit = Unit::MMPoint;
    endFix = false;
    emit changed();
}

QString Setting3DSPanel::cbb3DSInitTimeChange(const QString &text)
{
    initTime = text;
    // While a group click is shown, only the text is taken; the grids keep the group's values.
    if (groupListClick_flg) {
        emit changed();
        return {};
    }
    // Worked example: with startCh 1 and quantity 2, the matching line's fields 2 and 3 fill the
    // first two X cells, because fields 0 and 1 are the date-time key.
    const int s = SetupPageModel::numberOr(startCh, 0);
    const int t = SetupPageModel::numberOr(yStartNo, 0);
    const int n = SetupPageModel::numberOr(quantity, 0);
    QString message;
    // Quantity is tested before the raw data, and on either message the grids are left untouched.
    if (n == 0)
        message = QStringLiteral("Quantity is \"0\"");
    else if (rowData.isEmpty())
        message = QStringLiteral("Empty RowData.");
    if (!message.isEmpty()) {
        emit changed();
        return message;
    }
    // Both grids are emptied first, so a date-time that no line matches leaves them empty.
    xValues.fill(QString());
    yValues.fill(QString());
    const bool doubleAxis = sensorType.contains(DoubleAxisMark);
    for (const QString &line : std::as_const(rowData)) {
        const QStringList fields = splitFields(line);
        // The key is built the same way loadRowData builds the drop-down items, so a picked item
        // matches its own line.
        if (fields.value(0) + QLatin1Char(',') + fields.value(1) != text)
            continue;
        // Fields beyond the line's end leave their cells empty.
        for (int k = 0; k < n && k < Columns; ++k) {
            xValues[size_t(k)] = fields.value(s + k + 1);
            if (doubleAxis)
                yValues[size_t(k)] = fields.value(t + k + 1);
        }
        // Only the first line with that date-time is used.
        break;
    }
    emit changed();
    return {};
}

void Setting3DSPanel::loadRowData(const QStringList &lines)
{
    rowData = lines;
    // New raw data ends the group-click mode, so the next date-time change fills the grids.
    groupListClick_flg = false;
    initTimeItems.clear();
    for (const QString &line : lines) {
        const QStringList fields = splitFields(line);
        // One item per line, duplicates included; a line without a second field gives an item that
        // ends with the comma.
        initTimeItems << fields.value(0) + QLatin1Char(',') + fields.value(1);
    }
    emit changed();
}

void Setting3DSPanel::SpeedButton16Click(_3DSGroupList &groups)
{
    // With no current group (-1), only the grids are set to zero.
    if (currentGroup >= 0) {
        for (_3DSSensorInfo &sensor : groups[currentGroup].SensorInfo) {
            sensor.P_Offset = 0;
            sensor.R_Offset = 0;
        }
    }
    xValues.fill(QStringLiteral("0.00"));
    yValues.fill(QStringLiteral("0.00"));
    emit changed();
}

void Setting3DSPanel::storeFields(_3DSGroupInfo &group, bool inUse) const
{
    group.Use_flg = inUse;
    group.Mode = endFix ? 2 : 1;
    // The first code whose name occurs in the text wins; when none matches, the group keeps its
    // SensorType.
    for (int code = 0; code < SensorTypeCount; ++code) {
        if (sensorType.contains(sensorTypeName(code))) {
            group.SensorType = code;
            break;
        }
    }
    // Unit::None is also stored as 3.
    group.ResultUnit = unit == Unit::Deg ? 1 : unit == Unit::MMArray ? 2 : 3;
    // The date-time is cut to the field's capacity.
    group.InitDateTime = initTime.left(_3DSGroupInfo::InitDateTimeCapacity);
    group.XStartCh = SetupPageModel::numberOr(startCh, 0);
    group.YStartCh = SetupPageModel::numberOr(yStartNo, 0);
    group.SensorQtn = SetupPageModel::numberOr(quantity, 0);
    group.SensorLength = SetupPageModel::numberOr(length, 0);
}

void Setting3DSPanel::storeInitialValues(_3DSGroupInfo &group) const
{
    for (int k = 0; k < Columns; ++k) {
        _3DSSensorInfo &sensor = group.SensorInfo[size_t(k)];
        // This reads the group's SensorQtn, so storeFields must run first for the panel's quantity
        // to count.
        const bool used = k < group.SensorQtn;
        sensor.P_Offset = used ? cellNumber(xValues[size_t(k)]) : 0;
        sensor.R_Offset = used ? cellNumber(yValues[size_t(k)]) : 0;
    }
}

} // namespace kvl
