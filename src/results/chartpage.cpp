/*
 * Keeps the chart window's page state and turns it into stored settings and drawings. The Setup
 * page is filled from ChartSettings for the session's selected device and current group
 * (fillFromDevice) and written back on Apply (storeCurrentGroup, then save). A chosen data file is
 * read as lines into rowData, which feeds the date-time list and the offset grid. On the ChartView
 * page, btn_ResetClick relists the date-times inside the date filter, check marks pick the series,
 * and redraw builds ChartData from the stored settings rather than from unapplied page edits. Most
 * operations report through pageChanged and chartChanged from scope guards, so the signal still
 * fires when a PlatformError leaves midway.
 */
#include "results/chartpage.h"

#include "app/errorlog.h"
#include "app/loggerdate.h"
#include "app/plainnumber.h"
#include "app/programfolder.h"
#include "app/session.h"
#include "app/textcodec.h"
#include "registry/deviceregistry.h"
#include "registry/devicetree.h"
#include "registry/setup.h"
#include "results/chartsettings.h"
#include "results/fieldsplit.h"
#include "results/groupfile.h"

#include <QFile>
#include <QLocale>
#include <QScopeGuard>

#include <cmath>

namespace kvl {

namespace {

// The file's lines as a memo loads them: CR LF, LF or CR end a line, and a final line
// break adds no empty line.
QStringList splitLines(const QString &text)
{
    // Pairs are replaced first, so "a\r\nb" becomes "a\nb" rather than "a\n\nb" with an empty line
    // between.
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(u'\r', u'\n');
    QStringList lines = normal.split(u'\n');
    // Only one trailing empty entry is dropped: "a\n" gives ["a"], "a\n\n" gives ["a", ""], and an
    // empty text gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// "Field 0 , field 1" of a line: its date and time as the lists show them. A line with
// fewer than two fields has no date-time and is passed over.
bool dateTimeOf(const QStringList &fields, QString *text)
{
    if (fields.size() < 2)
        return false;
    *text = fields[0] + u',' + fields[1];
    return true;
}

// A field the drawing or the offset pick-up needs but the line lacks.
[[noreturn]] void listIndexError(qsizetype index, const QString &line)
{
    // The message names the index and the whole line; callers that hold a scope guard still send
    // their signal as the error leaves.
    throw PlatformError(QStringLiteral("List index out of bounds (%1) in the line \"%2\"").arg(index).arg(line));
}

// An index outside the line's fields, negative included, throws instead of giving an empty field.
QString fieldAt(const QStringList &fields, qsizetype index, const QString &line)
{
    if (index < 0 || index >= fields.size())
        listIndexError(index, line);
    return fields[index];
}

} // namespace

// Formats with three decimals, then trims zeros: 1.5 gives "1.500" then "1.5", 2 gives "2.0", and
// 1.234 stays "1.234".
QString formatValue(double value)
{
    QString text = QString::number(value, 'f', 3);
    // Trailing zeros go, down to one decimal.
    const qsizetype at = text.indexOf(u'.');
    qsizetype end = text.size();
    // end never passes at + 2, which keeps one digit after the point.
    while (at >= 0 && end > at + 2 && text[end - 1] == u'0')
        --end;
    text.truncate(end);
    // -0.0004 prints as "-0.000" and is trimmed to "-0.0"; it rounds to zero in thousandths, so
    // the sign is dropped to give "0.0".
    if (std::round(value * 1000.0) == 0.0 && text.startsWith(u'-'))
        text.remove(0, 1); // no "-0.0"
    return text;
}

double numberOrZero(const QString &text)
{
    // An empty or unreadable text gives 0.0, so a blank grid cell stores and draws as zero.
    return readTypedNumber(text).value_or(0.0);
}

int integerOrZero(const QString &text)
{
    bool ok = false;
    // Surrounding blanks are allowed: " 12" gives 12, while "", "1.5" or "abc" give 0.
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

int roundedStep(int count, int n)
{
    // Worked cases: 25 / 10 = 2.5 gives 2, 35 / 10 = 3.5 gives 4, and 4 / 10 = 0.4 gives 0.
    // Button1Click never calls this with n 0.
    const double q = double(count) / double(n);
    double whole = std::floor(q);
    const double rest = q - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return int(whole);
}

const QStringList &ChartPageModel::sensorTypes()
{
    // Of these, only "3DS-H" and "3DS-Tunnel" lead redraw to draw a chart.
    static const QStringList names{QStringLiteral("3DS-H"), QStringLiteral("3DS-V-S"), QStringLiteral("3DS-V-D"),
                                   QStringLiteral("3DS-Tunnel"), QStringLiteral("IPI-S"), QStringLiteral("IPI-D")};
    return names;
}

const QStringList &ChartPageModel::lengthItems()
{
    static const QStringList items{QStringLiteral("500"), QStringLiteral("1000"), QStringLiteral("input"), QString()};
    return items;
}

ChartPageModel::ChartPageModel(Session &session, ChartSettings &settings, QObject *parent)
    : QObject(parent), m_session(session), m_settings(settings)
{
    // From here on, offsetX and offsetY hold exactly OffsetColumns entries, and the other methods
    // index them with [k] without growing them.
    for (int k = 0; k < OffsetColumns; ++k) {
        offsetX << QString();
        offsetY << QString();
    }
}

int ChartPageModel::deviceSlot() const
{
    const int d = m_session.Selected_index;
    // Any Selected_index outside the stored device slots counts as no device, so methods that
    // start from deviceSlot() do nothing.
    return d >= 0 && d < ChartSettings::DeviceCount ? d : -1;
}

QString ChartPageModel::settingsPath() const
{
    return joinPath(m_session.ProgramFolder, ChartSettings::fileName());
}

void ChartPageModel::FormCreate()
{
    // A missing settings file leaves the settings as they were; a short or unreadable one throws
    // before GroupIndex is reset.
    m_settings.open(settingsPath());
    GroupIndex = -1;
}

QString ChartPageModel::treeTitle(const DeviceNode *node)
{
    if (!node)
        return {};
    // For example, a node "Sensor2" under "Site A" gives "Site A:Sensor2".
    if (node->parent)
        return node->parent->text + u':' + node->text;
    return node->text;
}

bool ChartPageModel::open(const DeviceNode *selectedNode)
{
    // This tests the raw index, so a selection beyond the stored slots still opens the page, which
    // then fills nothing because deviceSlot() is -1.
    if (m_session.Selected_index < 0)
        return false;
    title = QStringLiteral("3DS Chart[") + treeTitle(selectedNode) + QStringLiteral(":Group1]");
    FormShow();
    return true;
}

void ChartPageModel::FormShow()
{
    const auto notify = qScopeGuard([this] { emit pageChanged(); });
    const int d = deviceSlot();
    for (int g = 0; g < GroupCount; ++g)
        groupChecked[size_t(g)] = d >= 0 && m_settings.device(d).ChartSets[size_t(g)].Use_flg;
    currentGroupItem = 0;
    GroupIndex = 0;
    groupListClick_flg = true; // the combo now shows the stored text, not a pick
    fillFromDevice();
    page = 0;
}

void ChartPageModel::fillFromDevice()
{
    const int d = deviceSlot();
    if (d < 0 || GroupIndex < 0)
        return;
    // Numbers become text, offsets go through formatValue, and the stored day numbers become the
    // filter dates without their time of day.
    const GroupInfo &info = m_settings.device(d);
    const ChartSet &set = info.ChartSets[size_t(GroupIndex)];
    dataFile = info.FilePath;
    sensorType = info.SensorType;
    startNo = QString::number(set.XStartNo);
    yStartNo = QString::number(set.YStartNo);
    quantity = QString::number(set.Qtn);
    length = QString::number(set.Length);
    for (int k = 0; k < OffsetColumns; ++k) {
        offsetX[k] = formatValue(set.XOffset[size_t(k)]);
        offsetY[k] = formatValue(set.YOffset[size_t(k)]);
    }
    offsetTime = set.OffsetTime;
    viewFrom = dateTimeFromDays(set.ViewStartTime).date();
    viewTo = dateTimeFromDays(set.ViewEndTime).date();
}

void ChartPageModel::clb3DSGroupListClick(int item)
{
    const auto notify = qScopeGuard([this] { emit pageChanged(); });
    GroupIndex = -1;
    // An out-of-range item leaves no current group, so a later Apply stores only the device fields
    // and drawing does nothing.
    currentGroupItem = item >= 0 && item < GroupCount ? item : -1;
    if (currentGroupItem < 0)
        return;
    GroupIndex = currentGroupItem;
    const qsizetype colon = title.indexOf(QStringLiteral(":G"));
    // Everything up to the colon of ":Group" is kept: "3DS Chart[Site A:Sensor2:Group1]" with item
    // 2 becomes "...:Group3]". Without ":G" in the title, only "Group3]" remains.
    title = title.left(colon < 0 ? 0 : colon + 1) + QStringLiteral("Group") + QString::number(GroupIndex + 1) + u']';
    groupListClick_flg = true;
    fillFromDevice();
}

void ChartPageModel::storeCurrentGroup()
{
    const int d = deviceSlot();
    if (d < 0)
        return;
    GroupInfo &info = m_settings.device(d);
    // The path and sensor type are stored even when no group is current, cut to what the record's
    // text fields hold.
    info.FilePath = cutToCapacity(dataFile, ChartGroupInfoLayout::FilePathCapacity);
    info.SensorType = cutToCapacity(sensorType, ChartGroupInfoLayout::SensorTypeCapacity);
    // Without a current group only the device's own fields are stored.
    if (GroupIndex < 0 || GroupIndex >= GroupCount)
        return;
    ChartSet &set = info.ChartSets[size_t(GroupIndex)];
    // Only the current group's check mark is stored here; marks on other groups are not written.
    set.Use_flg = groupChecked[size_t(GroupIndex)];
    // Unreadable numbers store as 0, and offsets are narrowed to float.
    set.XStartNo = integerOrZero(startNo);
    set.YStartNo = integerOrZero(yStartNo);
    set.Qtn = integerOrZero(quantity);
    set.Length = integerOrZero(length);
    for (int k = 0; k < OffsetColumns; ++k) {
        set.XOffset[size_t(k)] = float(numberOrZero(offsetX.value(k)));
        set.YOffset[size_t(k)] = float(numberOrZero(offsetY.value(k)));
    }
    set.OffsetTime = cutToCapacity(offsetTime, ChartSetLayout::OffsetTimeCapacity);
    // The filter dates are stored as day numbers at midnight, which fillFromDevice reads back as
    // the same dates.
    set.ViewStartTime = daysFromDateTime(QDateTime(viewFrom, QTime(0, 0)));
    set.ViewEndTime = daysFromDateTime(QDateTime(viewTo, QTime(0, 0)));
}

void ChartPageModel::btn3DSApplyClick()
{
    storeCurrentGroup();
    // save writes every device's record, not just the current one.
    m_settings.save(settingsPath());
}

void ChartPageModel::SpeedButton16Click()
{
    for (int k = 0; k < OffsetColumns; ++k) {
        // These are texts: storeCurrentGroup reads "0.00" as 0. pageChanged goes out first, so the
        // grid shows the zeros even if the save throws.
        offsetX[k] = QStringLiteral("0.00");
        offsetY[k] = QStringLiteral("0.00");
    }
    emit pageChanged();
    btn3DSApplyClick();
}

QStringList ChartPageModel::readDataFile(const QString &path, bool *ok) const
{
    QFile file(path);
    *ok = !path.isEmpty() && file.open(QIODevice::ReadOnly);
    if (!*ok)
        return {};
    return splitLines(AnsiCodec::instance().decode(file.readAll()));
}

void ChartPageModel::SpeedButton25Click()
{
    // A cancelled dialog gives an empty path, which chooseDataFile treats as no new file.
    chooseDataFile(m_session.dialogs().openFileName(QStringLiteral("Open"),
                                                    QStringLiteral("Text files (*.txt *.TXT)")));
}

void ChartPageModel::chooseDataFile(const QString &path)
{
    const auto notify = qScopeGuard([this] { emit pageChanged(); });
    // This is cleared first, so a date-time picked later takes offsets from the lines even when
    // the file could not be opened.
    groupListClick_flg = false;
    // An empty path keeps the previous rowData and dataFile but still relists their date-times
    // below.
    if (!path.isEmpty()) {
        bool ok = false;
        const QStringList lines = readDataFile(path, &ok);
        if (!ok)
            throw PlatformError(QStringLiteral("Cannot open file \"%1\".").arg(path));
        rowData = lines;
        dataFile = path;
    }
    // The combo's list grows with every choice; the date-time list starts afresh.
    dateTimes.clear();
    for (const QString &line : std::as_const(rowData)) {
        QString text;
        if (!dateTimeOf(splitFields(line), &text))
            continue;
        offsetTimeItems << text;
        dateTimes << DateTimeItem{text, false};
    }
}

void ChartPageModel::cbb3DSInitTimeChange(const QString &text)
{
    // The text is kept even while groupListClick_flg holds, so Apply stores whatever the combo
    // shows; only the offset pick-up is skipped.
    offsetTime = text;
    if (groupListClick_flg)
        return;
    const auto notify = qScopeGuard([this] { emit pageChanged(); });
    // Columns are counted past the date and time fields: with start 1 and quantity 3, X offsets
    // come from fields 2, 3 and 4 of the matching line.
    const int s = integerOrZero(startNo);
    const int t = integerOrZero(yStartNo);
    const int n = qMin(integerOrZero(quantity), int(OffsetColumns));
    if (n == 0) {
        m_session.message(QStringLiteral("Quantity is \"0\""));
        return;
    }
    if (rowData.isEmpty()) {
        m_session.message(QStringLiteral("Empty RowData."));
        return;
    }
    // All offsets are cleared before the search, so a date-time that matches no line leaves the
    // grid empty.
    for (int k = 0; k < OffsetColumns; ++k) {
        offsetX[k].clear();
        offsetY[k].clear();
    }
    // Y offsets are read only for kinds whose name contains "-D" or "-T", such as "3DS-V-D",
    // "IPI-D" and "3DS-Tunnel"; other kinds leave Y blank.
    const bool withY = sensorType.contains(QStringLiteral("-D")) || sensorType.contains(QStringLiteral("-T"));
    for (const QString &line : std::as_const(rowData)) {
        const QStringList fields = splitFields(line);
        QString lineTime;
        // Only the first line with this date-time is used.
        if (!dateTimeOf(fields, &lineTime) || lineTime != text)
            continue;
        for (int k = 0; k < n; ++k) {
            // A line too short for a column throws through fieldAt, keeping the offsets filled so
            // far.
            offsetX[k] = fieldAt(fields, s + k + 1, line);
            if (withY)
                offsetY[k] = fieldAt(fields, t + k + 1, line);
        }
        return;
    }
}

void ChartPageModel::TabSheet1Show()
{
    page = 1;
    // The page's sensor type is compared here; any other type leaves box unchanged.
    if (sensorType == u"3DS-H")
        box = Box::Profile;
    else if (sensorType == u"3DS-Tunnel")
        box = Box::Tunnel;
    emit pageChanged();
    btn_ResetClick();
}

void ChartPageModel::btn_ResetClick()
{
    const int d = deviceSlot();
    if (d < 0)
        return;
    // The device's stored FilePath is read, so a data file chosen on the Setup page only counts
    // here after Apply.
    const QString path = m_settings.device(d).FilePath;
    bool ok = false;
    const QStringList lines = readDataFile(path, &ok);
    if (!ok) {
        // The list keeps what it held, and the status bar says why nothing changed.
        m_session.status(4, path.isEmpty() ? QStringLiteral("3DS Chart: no data file chosen for this device")
                                            : QStringLiteral("3DS Chart: data file not found: ") + path);
        return;
    }
    // The guard comes after the failure return, so a failed read sends no pageChanged.
    const auto notify = qScopeGuard([this] { emit pageChanged(); });
    rowData = lines;
    // Rebuilding drops every check mark, but the chart already drawn is not redrawn here.
    dateTimes.clear();
    for (const QString &line : std::as_const(rowData)) {
        const QStringList fields = splitFields(line);
        QString text;
        if (!dateTimeOf(fields, &text))
            continue;
        const std::optional<QDate> date = readLoggerDate(fields[0]);
        if (!date)
            throw PlatformError(QStringLiteral("'%1' is not a valid date").arg(fields[0]));
        // Both filter dates are inclusive: with from and to on the same day, only that day's lines
        // are listed.
        if (*date >= viewFrom && *date <= viewTo)
            dateTimes << DateTimeItem{text, false};
    }
}

void ChartPageModel::clbDateTimeListClickCheck(int item, bool checked)
{
    if (item < 0 || item >= dateTimes.size())
        return;
    dateTimes[item].checked = checked;
    redraw();
}

void ChartPageModel::redraw()
{
    const int d = deviceSlot();
    if (d < 0)
        return;
    // The drawing follows the stored sensor type, which may differ from the page's sensorType
    // until Apply.
    const QString kind = m_settings.device(d).SensorType;
    if (kind == u"3DS-H")
        ChartView_H();
    else if (kind == u"3DS-Tunnel")
        ChartView_T();
}

namespace {

// The unit of the values of 3DS group g of device d, as its group file says the results
// are computed: "degrees", "mm", or empty when the group is not in use or the file does
// not say (no file, an unreadable one).
QString resultUnitOf(const Session &session, int d, int g)
{
    // Every check comes before indexing DeviceInfo, so a missing registry, slot or group gives no
    // unit rather than an error.
    if (!session.DeviceInfo || d < 0 || d >= DeviceRegistry::SlotCount || g < 0 || g >= _3DSGroupList::GroupCount)
        return {};
    const QString name = (*session.DeviceInfo)[d].DeviceSet.DeviceName;
    const QString path = _3DSGroupList::filePath(session.ProgramFolder, name);
    if (name.isEmpty() || !QFile::exists(path))
        return {};
    _3DSGroupList groups;
    try {
        // Only a PlatformError from reading is caught; the chart is then drawn without a unit.
        groups.Setting3DSOpen(path);
    } catch (const PlatformError &) {
        return {};
    }
    const _3DSGroupInfo &group = groups[g];
    if (!group.Use_flg)
        return {};
    switch (group.ResultUnit) {
    case 1:
        return QStringLiteral("degrees");
    case 2:
    case 3:
        return QStringLiteral("mm");
    default:
        return {};
    }
}

} // namespace

void ChartPageModel::ChartView_H()
{
    const int d = deviceSlot();
    if (d < 0 || GroupIndex < 0)
        return;
    // The columns, quantity and offsets come from the last Apply, not from page edits.
    const ChartSet &set = m_settings.device(d).ChartSets[size_t(GroupIndex)];
    // Whatever is drawn stays drawn, also when a short line ends the drawing.
    chart = ChartData{};
    chart.kind = ChartKind::Profile;
    chart.valueUnit = resultUnitOf(m_session, d, GroupIndex);
    // The guard is set after the chart is reset, so chartChanged also goes out when a short line
    // throws midway.
    const auto notify = qScopeGuard([this] { emit chartChanged(); });
    const int s = set.XStartNo;
    // The count is held to 0 ... 256, the number of stored offsets per axis; a negative quantity
    // draws empty series.
    const int n = qBound(0, set.Qtn, 256);
    for (const DateTimeItem &item : std::as_const(dateTimes)) {
        if (!item.checked)
            continue;
        // A series and a grid row are added for each checked date-time even when no line matches;
        // both then stay empty.
        chart.series.append(ChartSeries{item.text, {}, {}, {}});
        chart.gridH.append(QStringList());
        ChartSeries &series = chart.series.last();
        QStringList &row = chart.gridH.last();
        for (const QString &line : std::as_const(rowData)) {
            // A line belongs to the item only when its first DateTimeLength characters equal the
            // item's text exactly.
            if (line.left(DateTimeLength) != item.text)
                continue;
            const QStringList fields = splitFields(line);
            // If several lines share the date-time, the grid row keeps the last one's values while
            // the series collects points from all of them.
            row = QStringList{fieldAt(fields, 0, line) + u',' + fieldAt(fields, 1, line)};
            for (int k = 0; k < n; ++k) {
                // This uses the offset pick-up's column rule: with start 1, value k comes from
                // field k + 2.
                float v = float(numberOrZero(fieldAt(fields, s + k + 1, line)));
                if (offsetOn)
                    v -= set.XOffset[size_t(k)];
                // Profile points sit at x = 1 ... n, one per column.
                series.points << QPointF(k + 1, v);
                series.xTexts << QString::number(k + 1);
                series.yTexts << formatValue(v);
                row << formatValue(v);
            }
        }
    }
}

void ChartPageModel::ChartView_T()
{
    const int d = deviceSlot();
    if (d < 0 || GroupIndex < 0)
        return;
    const ChartSet &set = m_settings.device(d).ChartSets[size_t(GroupIndex)];
    chart = ChartData{};
    chart.kind = ChartKind::Tunnel;
    chart.valueUnit = resultUnitOf(m_session, d, GroupIndex);
    const auto notify = qScopeGuard([this] { emit chartChanged(); });
    const int s = set.XStartNo;
    const int t = set.YStartNo;
    // As in ChartView_H, the count is held to 0 ... 256.
    const int n = qBound(0, set.Qtn, 256);
    for (const DateTimeItem &item : std::as_const(dateTimes)) {
        if (!item.checked)
            continue;
        // Every curve starts at the origin, and its texts list that point too, so that
        // what is printed is what is drawn.
        chart.series.append(ChartSeries{item.text, {QPointF(0, 0)}, {formatValue(0)}, {formatValue(0)}});
        chart.gridTX.append(QStringList());
        chart.gridTY.append(QStringList());
        ChartSeries &series = chart.series.last();
        QStringList &rowX = chart.gridTX.last();
        QStringList &rowY = chart.gridTY.last();
        for (const QString &line : std::as_const(rowData)) {
            if (line.left(DateTimeLength) != item.text)
                continue;
            const QStringList fields = splitFields(line);
            const QString when = fieldAt(fields, 0, line) + u',' + fieldAt(fields, 1, line);
            rowX = QStringList{when};
            rowY = QStringList{when};
            for (int k = 0; k < n; ++k) {
                float x = float(numberOrZero(fieldAt(fields, s + k + 1, line)));
                // Y columns are counted from YStartNo the same way: with a Y start of 10, value k
                // comes from field k + 11.
                float y = float(numberOrZero(fieldAt(fields, t + k + 1, line)));
                if (offsetOn) {
                    x -= set.XOffset[size_t(k)];
                    y -= set.YOffset[size_t(k)];
                }
                // Points keep insertion order after the origin, so the outline runs column by
                // column.
                series.points << QPointF(x, y);
                series.xTexts << formatValue(x);
                series.yTexts << formatValue(y);
                rowX << formatValue(x);
                rowY << formatValue(y);
            }
        }
    }
}

void ChartPageModel::Button2Click()
{
    // After this, pageChanged and the redraw leave a chart with no series.
    for (DateTimeItem &item : dateTimes)
        item.checked = false;
    emit pageChanged();
    redraw();
}

void ChartPageModel::Button1Click()
{
    bool ok = false;
    // An empty or unreadable count means 1.
    int n = autoSelect.trimmed().toInt(&ok);
    if (!ok)
        n = 1;
    // A count of 0 asks for no curves: nothing to choose, nothing changes.
    if (n == 0)
        return;
    Button2Click();
    const int count = int(dateTimes.size());
    // The first item and every step-th one after it get checked: 25 items asking for 10 give step
    // 2 and items 0, 2 ... 24; 35 items give step 4, items 0, 4 ... 32 and then the last.
    const int step = roundedStep(count, n);
    // A step of 0 (at most half as many date-times as asked, such as 5 for 10) returns with
    // everything left unchecked by Button2Click.
    if (step == 0)
        return;
    for (int i = 0; i < count; ++i) {
        if (i % step == 0)
            dateTimes[i].checked = true;
    }
    // The end of the list is drawn even when the step skips it.
    if (count > 0)
        dateTimes.last().checked = true;
    emit pageChanged();
    redraw();
}

void ChartPageModel::ckb3DSChartOffsetClick(bool on)
{
    offsetOn = on;
    redraw();
}

void ChartPageModel::ckbLegendViewClick(bool on)
{
    legendView = on;
    // Only the legend changes, so the series are not rebuilt.
    emit chartChanged();
}

} // namespace kvl
