#pragma once
// The 3DS chart window's state and behaviour: the "Setup" page (chart groups of the
// selected device, chart kind, columns, offsets, data file) and the "ChartView" page
// (date-time list, date filter, check boxes, the drawn series and value grids). The
// window's widgets show and edit this state; the console runs the same operations on it.
//
// The chart settings are the window's own (ChartSettings), per device slot and per
// chart group; the device is the session's Selected_index whenever an operation runs.

#include "results/chartdata.h"

#include <QDate>
#include <QLocale>
#include <QObject>
#include <QStringList>

#include <array>

namespace kvl {

class ChartSettings;
class Session;
struct ChartSet;
struct DeviceNode;
struct GroupInfo;

class ChartPageModel : public QObject {
    Q_OBJECT
public:
    static constexpr int GroupCount = 16;
    static constexpr int OffsetColumns = 255;  // "Data1" ... "Data255"
    static constexpr int ValueColumns = 255;   // "Date Time", "Data1" ... "Data254"
    static constexpr int DateTimeLength = 17;  // yy-mm-dd,hh:mm:ss
    static const QStringList &sensorTypes();   // the six chart kind names
    static const QStringList &lengthItems();   // "500", "1000", "input", ""

    enum class Box { None, Profile, Tunnel }; // the chart box shown on the ChartView page

    ChartPageModel(Session &session, ChartSettings &settings, QObject *parent = nullptr);

    // --- the window's state, as its controls hold it ---
    QString title;                            // pnl3DSChartTitle
    int page = 0;                             // 0 "Setup", 1 "ChartView"
    std::array<bool, GroupCount> groupChecked{}; // clb3DSGroupList check marks
    int currentGroupItem = 0;                 // clb3DSGroupList current item, -1 none
    int GroupIndex = -1;                      // the current chart group, -1 none
    QString sensorType = QStringLiteral("3DS-H"); // cbb3DSSensorType
    QString startNo = QStringLiteral("1");    // lbe3DSStartCh
    QString yStartNo = QStringLiteral("0");   // edtYStartNo
    QString quantity = QStringLiteral("0");   // lbe3DSSensorQtn
    QString length = QStringLiteral("500");   // ComboBox2
    QString dataFile;                         // lbeRawDatapath
    QString offsetTime = QStringLiteral("yy-mm-dd,hh:mm:ss"); // cbb3DSInitTime text
    QStringList offsetTimeItems;              // cbb3DSInitTime list
    QStringList offsetX;                      // row 1 of stg3DSOffsetXData
    QStringList offsetY;                      // row 1 of stg3DSOffsetYData
    QStringList rowData;                      // mmo3DSRowData: the data file's lines

    struct DateTimeItem {
        QString text;
        bool checked = false;
    };
    QList<DateTimeItem> dateTimes;            // clbDateTimeList
    QString autoSelect = QStringLiteral("10"); // edtAutoSelect
    QDate viewFrom;                           // dtpGraphFrom
    QDate viewTo;                             // dtpGraphTo
    bool offsetOn = true;                     // "Offset"
    bool legendView = true;                   // "Legend View"
    bool autoChartSize = false;               // "Auto Chart size"
    Box box = Box::None;                      // which chart box is in front
    ChartData chart;                          // the last drawing

    // True while the date-time combo shows a group's stored text, so that it takes no
    // offsets from a line: set by choosing a group, cleared by clicking the combo or by
    // choosing a data file.
    bool groupListClick_flg = false;

    // --- opening ---
    // The tree's title for a node: its text, or the parent's text, ":" and its text
    // below the top level.
    static QString treeTitle(const DeviceNode *node);
    // "3DS Chart" in the main window: nothing without a selected device; otherwise the
    // title panel reads "3DS Chart[" + tree title + ":Group1]" and the window shows.
    // False when nothing happened.
    bool open(const DeviceNode *selectedNode);
    // The window shown: group marks from the stored settings, Group1 current, the Setup
    // page filled from the device and Group1, the Setup page in front.
    void FormShow();

    // --- Setup page ---
    void clb3DSGroupListClick(int item);     // the current item of the group list changed
    // Both "Apply" buttons: the current group and the device's fields from the page
    // into the settings, then the whole file written (PlatformError when that fails).
    void btn3DSApplyClick();
    void SpeedButton16Click();               // "Clear": offsets "0.00", then as "Apply"
    // The data file button: the dialog's choice (empty: cancelled) loaded into the page.
    void SpeedButton25Click();
    void chooseDataFile(const QString &path); // the same with a given choice
    void cbb3DSInitTimeClick() { groupListClick_flg = false; }
    void cbb3DSInitTimeChange(const QString &text); // offsets from the line of that date-time

    // --- ChartView page ---
    void TabSheet1Show();                    // the page shown: box by kind, list refreshed
    // "Refresh": the stored data file reloaded and the date-times within the filter
    // listed. A data file that cannot be read leaves the list as it was and says so in
    // the status bar.
    void btn_ResetClick();
    void clbDateTimeListClickCheck(int item, bool checked);
    void Button1Click();                     // "Auto"
    void Button2Click();                     // "UncheckAll"
    void ckb3DSChartOffsetClick(bool on);
    void ckbLegendViewClick(bool on);
    // Draws the chart the device's stored kind asks for ("3DS-H" or "3DS-Tunnel"; any
    // other draws nothing).
    void redraw();
    void ChartView_H();
    void ChartView_T();

    // The device slot the window works on (the session's Selected_index), -1 when none.
    int deviceSlot() const;
    // The store of this window's settings.
    QString settingsPath() const;
    // Reads the settings file at start (PlatformError for a short or unreadable file).
    void FormCreate();
    // The window closed: stored as "Apply" does.
    void FormClose() { btn3DSApplyClick(); }

signals:
    void pageChanged();   // any shown field changed through an operation
    void chartChanged();  // chart, series, grids or legend changed

private:
    void fillFromDevice();
    void storeCurrentGroup();
    void fillDateTimes(bool withFilter);
    QStringList readDataFile(const QString &path, bool *ok) const;

    Session &m_session;
    ChartSettings &m_settings;
};

// Number formats of the chart window: "0.0##" (at least one, at most three decimals, "."
// as decimal point) and the reading of a number written plainly or, in what a person
// typed, in the PC's own format; 0 for anything else.
QString formatValue(double value);
double numberOrZero(const QString &text);
int integerOrZero(const QString &text);
// count / n rounded with halves to the even neighbour.
int roundedStep(int count, int n);

} // namespace kvl
