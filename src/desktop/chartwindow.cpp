/*
 * Builds the 3DS chart window: a title label over three tabs, Setup, ChartView and History, whose
 * widgets mirror a ChartPageModel. User edits are written into model fields or run model handlers,
 * mostly inside guarded so that failures reach the session. The model's pageChanged signal makes
 * showPage copy every field back into the widgets, with m_filling set so the widgets' own change
 * signals are ignored during that copy. chartChanged redraws the shown chart and its value grids,
 * and the alarm levels panel follows the model's device and group so that its stored levels appear
 * as markers on the chart.
 */
#include "desktop/chartwindow.h"

#include "app/errorlog.h"
#include "app/session.h"
#include "chartdraw/chartdrawing.h"
#include "chartdraw/levelmarkers.h"
#include "desktop/alarmlevelsbox.h"
#include "desktop/guardedconnect.h"
#include "desktop/historypage.h"
#include "monitoring/levelmarks.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <QtCharts/QChartView>
#include <QtCharts/QLegend>

#include <cmath>

namespace kvl {

namespace {

constexpr int GroupListWidth = 130;
constexpr int ChartPanelWidth = 180;     // the ChartView page's column left of the charts
constexpr int OffsetGridHeight = 62;     // header and one row of values
constexpr int DateTimeColumnWidth = 130; // "Date Time" (wide enough for yy-mm-dd,hh:mm:ss)
constexpr int ValueColumnWidth = 70;
constexpr int TunnelChartMargin = 6;

// A combo box that tells when the user clicks it (the click that ends the group's shown
// text, so that a pick takes offsets again).
class ClickCombo final : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Set by the owner after construction; an empty function is simply not called.
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Runs before the combo's own handling, so the model hears of the click before the
        // drop-down opens.
        if (onClick)
            onClick();
        QComboBox::mousePressEvent(event);
    }
};

// One editable row with OffsetColumns cells headed Data1, Data2 and so on. Every item is created
// here because showPage and the cellChanged handler call item(0, k) without a null check.
QTableWidget *makeOffsetGrid(QWidget *parent, const QString &name)
{
    auto *grid = new QTableWidget(1, ChartPageModel::OffsetColumns, parent);
    grid->setObjectName(name);
    QStringList headers;
    for (int k = 0; k < ChartPageModel::OffsetColumns; ++k)
        headers << QStringLiteral("Data") + QString::number(k + 1);
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultSectionSize(ValueColumnWidth);
    grid->setFixedHeight(OffsetGridHeight);
    for (int k = 0; k < ChartPageModel::OffsetColumns; ++k)
        grid->setItem(0, k, new QTableWidgetItem);
    return grid;
}

// A read-only grid with no rows: column 0 is "Date Time" and columns 1 to ValueColumns - 1 are
// Data1 onwards. showGrid sets the row count later.
QTableWidget *makeValueGrid(QWidget *parent, const QString &name)
{
    auto *grid = new QTableWidget(0, ChartPageModel::ValueColumns, parent);
    grid->setObjectName(name);
    QStringList headers{QStringLiteral("Date Time")};
    for (int k = 1; k < ChartPageModel::ValueColumns; ++k)
        headers << QStringLiteral("Data") + QString::number(k);
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultSectionSize(ValueColumnWidth);
    grid->setColumnWidth(0, DateTimeColumnWidth);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

QChartView *makeChartView(QWidget *parent, const QString &name, QChart *chart)
{
    auto *view = new QChartView(chart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

// A hint drawn over the middle of a chart view; clicks go through to the chart.
QLabel *makeHint(QChartView *view, const QString &name)
{
    // The label's parent is the view, so it floats over the chart rather than taking a place in a
    // layout. It only covers the view's rect now; eventFilter resizes it with the view.
    auto *hint = new QLabel(Tf3DSChart::emptyChartHint(), view);
    hint->setObjectName(name);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = hint->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    hint->setFont(font);
    hint->setStyleSheet(QStringLiteral("QLabel { color: #505050; background: transparent; }"));
    hint->setGeometry(view->rect());
    return hint;
}

// Items are rebuilt only when the list differs, so an unchanged list keeps its items. In an
// editable combo, setCurrentText also shows a text that is in no item.
void setCombo(QComboBox *combo, const QStringList &items, const QString &text)
{
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    if (shown != items) {
        combo->clear();
        combo->addItems(items);
    }
    combo->setCurrentText(text);
}

// Leaves an unchanged text alone, so the cursor of an edit being typed in stays put.
void setEdit(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

} // namespace

// The model is built from the session and m_settings, and the alarm panel from the session alone.
Tf3DSChart::Tf3DSChart(Session &session, QWidget *owner)
    : QWidget(owner, Qt::Window), m_session(session), m_model(session, m_settings), m_alarmLevels(session)
{
    setObjectName(QStringLiteral("Tf3DSChart"));
    setWindowTitle(QStringLiteral("3DS ChartView"));
    resize(1280, 800);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    pnl3DSChartTitle = new QLabel(this);
    pnl3DSChartTitle->setObjectName(QStringLiteral("pnl3DSChartTitle"));
    pnl3DSChartTitle->setAlignment(Qt::AlignCenter);
    pnl3DSChartTitle->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QFont titleFont = pnl3DSChartTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    pnl3DSChartTitle->setFont(titleFont);
    pnl3DSChartTitle->setMinimumHeight(34);
    column->addWidget(pnl3DSChartTitle);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The add order fixes the tab indices: Setup is 0, ChartView 1 and History 2. The
    // currentChanged handler in wire and the model's page field rely on these numbers.
    TabSheet3 = buildSetupPage();
    TabSheet1 = buildChartViewPage();
    PageControl->addTab(TabSheet3, QStringLiteral("Setup"));
    PageControl->addTab(TabSheet1, QStringLiteral("ChartView"));
    // History shares the session, the settings and the model with this window.
    TabSheetHistory = new HistoryPage(m_session, m_settings, m_model);
    PageControl->addTab(TabSheetHistory, QStringLiteral("History"));
    column->addWidget(PageControl, 1);

    // Wiring comes first, so any pageChanged or chartChanged emitted by FormCreate already reaches
    // the widgets. showPage then fills them once in any case, even when FormCreate failed inside
    // guarded.
    wire();
    guarded(m_session, [this] { m_model.FormCreate(); });
    showPage();
}

Tf3DSChart::~Tf3DSChart() = default;

QWidget *Tf3DSChart::buildSetupPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto *grid = new QGridLayout(page);

    clb3DSGroupList = new QListWidget(page);
    clb3DSGroupList->setObjectName(QStringLiteral("clb3DSGroupList"));
    clb3DSGroupList->setFixedWidth(GroupListWidth);
    // One checkable item per group, named Group1 onwards; list row g stands for the model's group
    // index g.
    for (int g = 0; g < ChartPageModel::GroupCount; ++g) {
        auto *item = new QListWidgetItem(QStringLiteral("Group") + QString::number(g + 1), clb3DSGroupList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    grid->addWidget(clb3DSGroupList, 0, 0, 3, 1);

    auto *form = new QFormLayout;
    cbb3DSSensorType = new QComboBox(page);
    cbb3DSSensorType->setObjectName(QStringLiteral("cbb3DSSensorType"));
    cbb3DSSensorType->setEditable(true);
    cbb3DSSensorType->addItems(ChartPageModel::sensorTypes());
    lbe3DSStartCh = new QLineEdit(page);
    lbe3DSStartCh->setObjectName(QStringLiteral("lbe3DSStartCh"));
    edtYStartNo = new QLineEdit(page);
    edtYStartNo->setObjectName(QStringLiteral("edtYStartNo"));
    lbe3DSSensorQtn = new QLineEdit(page);
    lbe3DSSensorQtn->setObjectName(QStringLiteral("lbe3DSSensorQtn"));
    ComboBox2 = new QComboBox(page);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    ComboBox2->addItems(ChartPageModel::lengthItems());
    // Each pointer is cast to QWidget so the initializer list has a single element type.
    for (QWidget *w : {static_cast<QWidget *>(cbb3DSSensorType), static_cast<QWidget *>(lbe3DSStartCh),
                       static_cast<QWidget *>(edtYStartNo), static_cast<QWidget *>(lbe3DSSensorQtn),
                       static_cast<QWidget *>(ComboBox2)})
        w->setMaximumWidth(160);
    form->addRow(QStringLiteral("Sensor Type"), cbb3DSSensorType);
    form->addRow(QStringLiteral("StartNo"), lbe3DSStartCh);
    form->addRow(QStringLiteral("Y StartNo"), edtYStartNo);
    form->addRow(QStringLiteral("Quantity"), lbe3DSSensorQtn);
    form->addRow(QStringLiteral("Length"), ComboBox2);

    auto *fileRow = new QHBoxLayout;
    lbeRawDatapath = new QLineEdit(page);
    lbeRawDatapath->setObjectName(QStringLiteral("lbeRawDatapath"));
    SpeedButton25 = new QPushButton(QStringLiteral("..."), page);
    SpeedButton25->setObjectName(QStringLiteral("SpeedButton25"));
    SpeedButton25->setFixedWidth(32);
    fileRow->addWidget(lbeRawDatapath, 1);
    fileRow->addWidget(SpeedButton25);
    form->addRow(QStringLiteral("Data file location"), fileRow);

    auto *combo = new ClickCombo(page);
    // This call goes to the model directly, outside guarded.
    combo->onClick = [this] { m_model.cbb3DSInitTimeClick(); };
    cbb3DSInitTime = combo;
    cbb3DSInitTime->setObjectName(QStringLiteral("cbb3DSInitTime"));
    cbb3DSInitTime->setEditable(true);
    cbb3DSInitTime->setMaxVisibleItems(30);
    cbb3DSInitTime->setMinimumWidth(180);
    // NoInsert keeps typed text and Enter from adding items; the items come only from the model's
    // offsetTimeItems through showPage.
    cbb3DSInitTime->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(QStringLiteral("Offset DateTime"), cbb3DSInitTime);
    grid->addLayout(form, 0, 1);

    auto *offsets = new QGroupBox(QStringLiteral("Initial Values"), page);
    auto *offsetColumn = new QVBoxLayout(offsets);
    stg3DSOffsetXData = makeOffsetGrid(offsets, QStringLiteral("stg3DSOffsetXData"));
    stg3DSOffsetYData = makeOffsetGrid(offsets, QStringLiteral("stg3DSOffsetYData"));
    offsetColumn->addWidget(new QLabel(QStringLiteral("X"), offsets));
    offsetColumn->addWidget(stg3DSOffsetXData);
    offsetColumn->addWidget(new QLabel(QStringLiteral("Y"), offsets));
    offsetColumn->addWidget(stg3DSOffsetYData);
    auto *buttons = new QHBoxLayout;
    SpeedButton16 = new QPushButton(QStringLiteral("Clear"), offsets);
    SpeedButton16->setObjectName(QStringLiteral("SpeedButton16"));
    btn3DSApply = new QPushButton(QStringLiteral("Apply"), offsets);
    btn3DSApply->setObjectName(QStringLiteral("btn3DSApply"));
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton16);
    buttons->addWidget(btn3DSApply);
    offsetColumn->addLayout(buttons);
    grid->addWidget(offsets, 1, 1);

    mmo3DSRowData = new QPlainTextEdit(page);
    mmo3DSRowData->setObjectName(QStringLiteral("mmo3DSRowData"));
    mmo3DSRowData->setReadOnly(true);
    mmo3DSRowData->setLineWrapMode(QPlainTextEdit::NoWrap);
    grid->addWidget(mmo3DSRowData, 2, 1);
    // The callback gives the chart settings of the model's current device slot, or null while the
    // slot is below 0, in which case Try does nothing.
    grbAlarmLevels = new AlarmLevelsBox(m_alarmLevels, m_session, [this]() -> const GroupInfo * {
        const int d = m_model.deviceSlot();
        return d >= 0 ? &m_settings.device(d) : nullptr;
    }, page);
    // The alarm box spans all three rows of column 2. Row 2, the raw data text, and column 1 take
    // the spare room.
    grid->addWidget(grbAlarmLevels, 0, 2, 3, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget *Tf3DSChart::buildChartViewPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto *row = new QHBoxLayout(page);

    auto *panel = new QWidget(page);
    panel->setFixedWidth(ChartPanelWidth);
    auto *left = new QVBoxLayout(panel);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(new QLabel(QStringLiteral("DateTime List"), panel));
    clbDateTimeList = new QListWidget(panel);
    clbDateTimeList->setObjectName(QStringLiteral("clbDateTimeList"));
    left->addWidget(clbDateTimeList, 1);
    Button2 = new QPushButton(QStringLiteral("UncheckAll"), panel);
    Button2->setObjectName(QStringLiteral("Button2"));
    left->addWidget(Button2);
    auto *autoRow = new QHBoxLayout;
    edtAutoSelect = new QLineEdit(panel);
    edtAutoSelect->setObjectName(QStringLiteral("edtAutoSelect"));
    Button1 = new QPushButton(QStringLiteral("Auto"), panel);
    Button1->setObjectName(QStringLiteral("Button1"));
    autoRow->addWidget(edtAutoSelect);
    autoRow->addWidget(Button1);
    left->addLayout(autoRow);
    dtpGraphFrom = new QDateEdit(panel);
    dtpGraphFrom->setObjectName(QStringLiteral("dtpGraphFrom"));
    dtpGraphTo = new QDateEdit(panel);
    dtpGraphTo->setObjectName(QStringLiteral("dtpGraphTo"));
    // Both pickers have 1899-12-30 as their minimum date, which showPage also shows when the
    // model's date is invalid.
    for (QDateEdit *picker : {dtpGraphFrom, dtpGraphTo}) {
        picker->setCalendarPopup(true);
        picker->setMinimumDate(QDate(1899, 12, 30));
        picker->setDisplayFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
    }
    left->addWidget(dtpGraphFrom);
    auto *tilde = new QLabel(QStringLiteral("~"), panel);
    tilde->setAlignment(Qt::AlignCenter);
    left->addWidget(tilde);
    left->addWidget(dtpGraphTo);
    btn_Reset = new QPushButton(QStringLiteral("Refresh"), panel);
    btn_Reset->setObjectName(QStringLiteral("btn_Reset"));
    left->addWidget(btn_Reset);
    ckb3DSChartOffset = new QCheckBox(QStringLiteral("Offset"), panel);
    ckb3DSChartOffset->setObjectName(QStringLiteral("ckb3DSChartOffset"));
    ckbLegendView = new QCheckBox(QStringLiteral("Legend View"), panel);
    ckbLegendView->setObjectName(QStringLiteral("ckbLegendView"));
    ckbAutoTCSChartSize = new QCheckBox(QStringLiteral("Auto Chart size"), panel);
    ckbAutoTCSChartSize->setObjectName(QStringLiteral("ckbAutoTCSChartSize"));
    for (QCheckBox *box : {ckb3DSChartOffset, ckbLegendView, ckbAutoTCSChartSize})
        left->addWidget(box);
    SpeedButton1 = new QPushButton(QStringLiteral("Apply"), panel);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    left->addWidget(SpeedButton1);
    btnSavePicture = new QPushButton(QStringLiteral("Save Picture"), panel);
    btnSavePicture->setObjectName(QStringLiteral("btnSavePicture"));
    left->addWidget(btnSavePicture);
    row->addWidget(panel);

    // The two chart boxes share one place; the chart kind decides which is in front.
    auto *boxes = new QWidget(page);
    auto *stack = new QGridLayout(boxes);
    stack->setContentsMargins(0, 0, 0, 0);
    grb3DS_H_Chart = new QGroupBox(QStringLiteral("3DS-H"), boxes);
    grb3DS_H_Chart->setObjectName(QStringLiteral("grb3DS_H_Chart"));
    auto *hColumn = new QVBoxLayout(grb3DS_H_Chart);
    // The H box stacks its chart over its one value grid in a 3 to 1 ratio.
    crtH = makeChartView(grb3DS_H_Chart, QStringLiteral("crtH"), makeProfileChart());
    stg3DSDataH = makeValueGrid(grb3DS_H_Chart, QStringLiteral("stg3DSDataH"));
    hColumn->addWidget(crtH, 3);
    hColumn->addWidget(stg3DSDataH, 1);
    grb3DS_T_Chart = new QGroupBox(QStringLiteral("3DS-T"), boxes);
    grb3DS_T_Chart->setObjectName(QStringLiteral("grb3DS_T_Chart"));
    crtTCS = makeChartView(grb3DS_T_Chart, QStringLiteral("crtTCS"), makeTunnelChart());
    stg3DSDataTX = makeValueGrid(grb3DS_T_Chart, QStringLiteral("stg3DSDataTX"));
    stg3DSDataTY = makeValueGrid(grb3DS_T_Chart, QStringLiteral("stg3DSDataTY"));
    // The T box has no layout. Its chart and its two grids are placed by hand in
    // ckbAutoTCSChartSizeClick, which each resize of the box reruns.
    grb3DS_T_Chart->installEventFilter(this);
    lblHintH = makeHint(crtH, QStringLiteral("lblHintH"));
    lblHintT = makeHint(crtTCS, QStringLiteral("lblHintT"));
    // The chart views are watched so that their hint labels follow their size.
    crtH->installEventFilter(this);
    crtTCS->installEventFilter(this);
    // Both boxes start hidden. showPage shows at most one of them, chosen by the model's box.
    grb3DS_H_Chart->hide();
    grb3DS_T_Chart->hide();
    stack->addWidget(grb3DS_H_Chart, 0, 0);
    // Both boxes sit in the same grid cell, so they overlap and only the visible one is seen.
    stack->addWidget(grb3DS_T_Chart, 0, 0);
    row->addWidget(boxes, 1);
    return page;
}

void Tf3DSChart::wire()
{
    Session &s = m_session;
    ChartPageModel &m = m_model;
    // showPage is connected before followAlarmGroup, so the widgets are refreshed before the alarm
    // panel moves to the new group.
    connect(&m, &ChartPageModel::pageChanged, this, &Tf3DSChart::showPage);
    connect(&m, &ChartPageModel::pageChanged, this, &Tf3DSChart::followAlarmGroup);
    connect(&m, &ChartPageModel::chartChanged, this, &Tf3DSChart::showChart);
    // Storing new levels redraws the markers on the chart at once.
    connect(&m_alarmLevels, &AlarmLevelsPanel::stored, this, &Tf3DSChart::showLevelMarks);

    // Setup page: edits go into the model as they are typed; buttons run the model.
    connect(clb3DSGroupList, &QListWidget::currentRowChanged, this, [this](int row) {
        // showPage's setCurrentRow also fires this signal; m_filling keeps that from rerunning the
        // model's click.
        if (!m_filling)
            guarded(m_session, [&] { m_model.clb3DSGroupListClick(row); });
    });
    connect(clb3DSGroupList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int row = clb3DSGroupList->row(item);
        // Check marks go straight into groupChecked with no model call. The row test keeps the
        // array index in range.
        if (!m_filling && row >= 0 && row < ChartPageModel::GroupCount)
            m_model.groupChecked[size_t(row)] = item->checkState() == Qt::Checked;
    });
    connect(cbb3DSSensorType, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (!m_filling)
            m_model.sensorType = t;
    });
    // textEdited fires only on user typing, so these edits need no m_filling test.
    // currentTextChanged, cellChanged, dateChanged and toggled also fire from showPage's setters
    // and do need it.
    connect(lbe3DSStartCh, &QLineEdit::textEdited, this, [this](const QString &t) { m_model.startNo = t; });
    connect(edtYStartNo, &QLineEdit::textEdited, this, [this](const QString &t) { m_model.yStartNo = t; });
    connect(lbe3DSSensorQtn, &QLineEdit::textEdited, this, [this](const QString &t) { m_model.quantity = t; });
    connect(ComboBox2, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (!m_filling)
            m_model.length = t;
    });
    connect(lbeRawDatapath, &QLineEdit::textEdited, this, [this](const QString &t) { m_model.dataFile = t; });
    connectGuarded(SpeedButton25, &QPushButton::clicked, this, s, [&m] { m.SpeedButton25Click(); });
    connect(cbb3DSInitTime, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (!m_filling)
            guarded(m_session, [&] { m_model.cbb3DSInitTimeChange(t); });
    });
    // One handler per offset grid; the grid pointer decides whether offsetX or offsetY is written.
    for (QTableWidget *grid : {stg3DSOffsetXData, stg3DSOffsetYData}) {
        connect(grid, &QTableWidget::cellChanged, this, [this, grid](int row, int column) {
            // Only row 0 holds values, and setText calls made while showPage fills the grid are
            // ignored.
            if (m_filling || row != 0)
                return;
            QStringList &cells = grid == stg3DSOffsetXData ? m_model.offsetX : m_model.offsetY;
            // A column beyond the model's list is dropped rather than growing the list.
            if (column >= 0 && column < cells.size())
                cells[column] = grid->item(row, column)->text();
        });
    }
    connectGuarded(SpeedButton16, &QPushButton::clicked, this, s, [&m] { m.SpeedButton16Click(); });
    connectGuarded(btn3DSApply, &QPushButton::clicked, this, s, [&m] { m.btn3DSApplyClick(); });

    // ChartView page.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        // showPage's setCurrentIndex fires this signal too; without the test, filling the page
        // would rerun TabSheet1Show or the History reload.
        if (m_filling)
            return;
        // ChartView (index 1) runs the model's TabSheet1Show and then lays out the tunnel chart.
        // History (2) records page 2 and reloads its data. Any other tab records page 0.
        if (index == 1) {
            guarded(m_session, [this] { m_model.TabSheet1Show(); });
            // Two separate guarded calls, so a failure in TabSheet1Show still lets the layout run.
            guarded(m_session, [this] { ckbAutoTCSChartSizeClick(); });
        } else if (index == 2) {
            m_model.page = 2;
            guarded(m_session, [this] { TabSheetHistory->reload(); });
        } else {
            m_model.page = 0;
        }
    });
    connect(clbDateTimeList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_filling)
            return;
        // The item's row in the list is the model's index into dateTimes.
        const int row = clbDateTimeList->row(item);
        const bool on = item->checkState() == Qt::Checked;
        // row and on are captured by reference; this is fine only because guarded runs the lambda
        // before this handler returns.
        guarded(m_session, [&] { m_model.clbDateTimeListClickCheck(row, on); });
    });
    connectGuarded(Button2, &QPushButton::clicked, this, s, [&m] { m.Button2Click(); });
    connect(edtAutoSelect, &QLineEdit::textEdited, this, [this](const QString &t) { m_model.autoSelect = t; });
    connectGuarded(Button1, &QPushButton::clicked, this, s, [&m] { m.Button1Click(); });
    connect(dtpGraphFrom, &QDateEdit::dateChanged, this, [this](QDate d) {
        if (!m_filling)
            m_model.viewFrom = d;
    });
    connect(dtpGraphTo, &QDateEdit::dateChanged, this, [this](QDate d) {
        if (!m_filling)
            m_model.viewTo = d;
    });
    connectGuarded(btn_Reset, &QPushButton::clicked, this, s, [&m] { m.btn_ResetClick(); });
    connect(ckb3DSChartOffset, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling)
            guarded(m_session, [&] { m_model.ckb3DSChartOffsetClick(on); });
    });
    connect(ckbLegendView, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling)
            m_model.ckbLegendViewClick(on);
    });
    // The tunnel chart is laid out again straight after the flag changes, since its width depends
    // on autoChartSize.
    connect(ckbAutoTCSChartSize, &QCheckBox::toggled, this, [this](bool on) {
        if (m_filling)
            return;
        m_model.autoChartSize = on;
        guarded(m_session, [this] { ckbAutoTCSChartSizeClick(); });
    });
    // The ChartView page's Apply runs the same model handler as the Setup page's Apply.
    connectGuarded(SpeedButton1, &QPushButton::clicked, this, s, [&m] { m.btn3DSApplyClick(); });
    connectGuarded(btnSavePicture, &QPushButton::clicked, this, s, [this] { btnSavePictureClick(); });
}

void Tf3DSChart::showPage()
{
    // m_filling stays true until the end, so every widget signal raised by the setters below is
    // ignored instead of writing back into the model.
    m_filling = true;
    const ChartPageModel &m = m_model;
    pnl3DSChartTitle->setText(m.title);
    // The page goes first; the currentChanged signal this raises is ignored because m_filling is
    // set.
    PageControl->setCurrentIndex(m.page);
    for (int g = 0; g < ChartPageModel::GroupCount; ++g)
        clb3DSGroupList->item(g)->setCheckState(m.groupChecked[size_t(g)] ? Qt::Checked : Qt::Unchecked);
    clb3DSGroupList->setCurrentRow(m.currentGroupItem);
    setCombo(cbb3DSSensorType, ChartPageModel::sensorTypes(), m.sensorType);
    setEdit(lbe3DSStartCh, m.startNo);
    setEdit(edtYStartNo, m.yStartNo);
    setEdit(lbe3DSSensorQtn, m.quantity);
    setCombo(ComboBox2, ChartPageModel::lengthItems(), m.length);
    setEdit(lbeRawDatapath, m.dataFile);
    setCombo(cbb3DSInitTime, m.offsetTimeItems, m.offsetTime);
    // value(k) gives an empty text for a column the model's list lacks, so short lists clear the
    // remaining cells.
    for (int k = 0; k < ChartPageModel::OffsetColumns; ++k) {
        stg3DSOffsetXData->item(0, k)->setText(m.offsetX.value(k));
        stg3DSOffsetYData->item(0, k)->setText(m.offsetY.value(k));
    }
    // Joined with newlines and replaced only when it differs, so the view keeps its scroll
    // position across refreshes.
    const QString rows = m.rowData.join(u'\n');
    if (mmo3DSRowData->toPlainText() != rows)
        mmo3DSRowData->setPlainText(rows);

    // The date-time list: items made again only when their texts changed.
    bool sameTexts = clbDateTimeList->count() == m.dateTimes.size();
    // Stops at the first differing text; differing counts fail before the loop starts.
    for (int i = 0; sameTexts && i < clbDateTimeList->count(); ++i)
        sameTexts = clbDateTimeList->item(i)->text() == m.dateTimes[i].text;
    if (!sameTexts) {
        clbDateTimeList->clear();
        for (const auto &entry : m.dateTimes) {
            auto *item = new QListWidgetItem(entry.text, clbDateTimeList);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
    }
    // Check states are set on every call, even on kept items. The list count equals dateTimes'
    // size here, because it was either rebuilt from dateTimes or matched it.
    for (int i = 0; i < clbDateTimeList->count(); ++i)
        clbDateTimeList->item(i)->setCheckState(m.dateTimes[i].checked ? Qt::Checked : Qt::Unchecked);
    setEdit(edtAutoSelect, m.autoSelect);
    // An invalid model date shows as 1899-12-30, the pickers' minimum.
    dtpGraphFrom->setDate(m.viewFrom.isValid() ? m.viewFrom : QDate(1899, 12, 30));
    dtpGraphTo->setDate(m.viewTo.isValid() ? m.viewTo : QDate(1899, 12, 30));
    ckb3DSChartOffset->setChecked(m.offsetOn);
    ckbLegendView->setChecked(m.legendView);
    ckbAutoTCSChartSize->setChecked(m.autoChartSize);
    // A Profile box shows the H chart and a Tunnel box the T chart; any other value hides both.
    grb3DS_H_Chart->setVisible(m.box == ChartPageModel::Box::Profile);
    grb3DS_T_Chart->setVisible(m.box == ChartPageModel::Box::Tunnel);
    showHint();
    m_filling = false;
}

void Tf3DSChart::showHint()
{
    // The hint covers both charts while no date-time is checked, which is when there is nothing to
    // draw; one checked entry hides both hints.
    bool anyChecked = false;
    for (const auto &entry : m_model.dateTimes)
        anyChecked = anyChecked || entry.checked;
    lblHintH->setVisible(!anyChecked);
    lblHintT->setVisible(!anyChecked);
}

void Tf3DSChart::showGrid(QTableWidget *grid, const ValueGrid &rows)
{
    // The row count comes first, so rows past the new count are dropped along with their items.
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < ChartPageModel::ValueColumns; ++c) {
            // value(c) gives an empty text for a column the row lacks, so a row with 3 texts
            // leaves its later cells empty.
            const QString text = rows[r].value(c);
            QTableWidgetItem *item = grid->item(r, c);
            // A cell with no item and no text stays without an item. A cell that already has an
            // item is always set, so an old text is cleared when the new one is empty.
            if (!item && text.isEmpty())
                continue;
            if (!item)
                grid->setItem(r, c, item = new QTableWidgetItem);
            item->setText(text);
        }
    }
}

void Tf3DSChart::showChart()
{
    const ChartData &data = m_model.chart;
    // Only the chart of data.kind is redrawn. The tunnel chart is always drawn with the legend
    // flag false, the profile chart with legendView. With any other kind neither is redrawn, but
    // the legend, the hints and the markers are still refreshed.
    if (data.kind == ChartKind::Tunnel) {
        showChartData(crtTCS->chart(), data, false);
        showGrid(stg3DSDataTX, data.gridTX);
        showGrid(stg3DSDataTY, data.gridTY);
    } else if (data.kind == ChartKind::Profile) {
        showChartData(crtH->chart(), data, m_model.legendView);
        showGrid(stg3DSDataH, data.gridH);
    }
    crtH->chart()->legend()->setVisible(m_model.legendView);
    showHint();
    showLevelMarks();
}

void Tf3DSChart::followAlarmGroup()
{
    const int slot = m_model.deviceSlot();
    // GroupIndex counts from 0 while the panel's groups count from 1, so index 0 is group 1 and -1
    // gives 0, meaning no group.
    const int group = m_model.GroupIndex + 1;
    // Only a changed slot or group moves the panel, so the many other page refreshes do not reload
    // it.
    if (slot != m_alarmLevels.slot() || group != m_alarmLevels.group()) {
        m_alarmLevels.showGroup(slot, group);
        showLevelMarks();
    }
}

void Tf3DSChart::showLevelMarks()
{
    const ChartData &data = m_model.chart;
    const int slot = m_model.deviceSlot();
    LevelMarks marks;
    // Marks are computed only when levels are stored, a device slot exists and GroupIndex is a
    // valid group. Otherwise marks stays empty, which clears the shown chart's markers.
    if (const std::optional<GroupLevels> levels = m_alarmLevels.storedLevels();
        levels && slot >= 0 && m_model.GroupIndex >= 0 && m_model.GroupIndex < ChartPageModel::GroupCount) {
        const ChartSet &set = m_settings.device(slot).ChartSets[size_t(m_model.GroupIndex)];
        marks = levelMarks(data, set, m_model.offsetOn, *levels);
    }
    // Tunnel data marks the tunnel chart; any other kind marks the H chart.
    QChart *chart = data.kind == ChartKind::Tunnel ? crtTCS->chart() : crtH->chart();
    QChart *other = data.kind == ChartKind::Tunnel ? crtH->chart() : crtTCS->chart();
    // The other chart's markers are cleared first, so only one chart carries level markers at a
    // time.
    showLevelMarkers(other, {}, {});
    showLevelMarkers(chart, marks.alert, marks.alarm);
}

void Tf3DSChart::ckbAutoTCSChartSizeClick()
{
    QWidget *box = grb3DS_T_Chart;
    // The area is the box's contents less a 6-pixel margin on each side and one font height at the
    // top for the box's title.
    const QRect area = box->contentsRect().adjusted(TunnelChartMargin, box->fontMetrics().height() + TunnelChartMargin,
                                                    -TunnelChartMargin, -TunnelChartMargin);
    // A box smaller than its margins gives 0 rather than a negative height.
    const int h = qMax(area.height(), 0);
    // Never wider than the box: a wide outline takes the room of the grids, not more.
    const int w = qMin(tunnelChartWidth(h, m_model.autoChartSize, bottomAxisMaximum(crtTCS->chart()),
                                        leftAxisMaximum(crtTCS->chart())),
                       qMax(area.width(), 0));
    // The chart takes the left of the area, with the grids sharing the room to its right.
    crtTCS->setGeometry(area.left(), area.top(), w, h);
    const int chartLeft = area.left();
    // The room right of the chart is split between the two grids, 4 pixels less each. For a box
    // 1000 wide with the chart at x 6 and 500 wide: (1000 - 500 - 6) / 2 = 247, less 4 gives 243.
    const int gridWidth = qMax(int(std::lround(double(box->width() - w - chartLeft) / 2.0)) - 4, 0);
    // The X grid starts 3 pixels right of the chart, and the Y grid 2 pixels after the X grid;
    // both are as tall as the chart.
    stg3DSDataTX->setGeometry(chartLeft + w + 3, area.top(), gridWidth, h);
    stg3DSDataTY->setGeometry(stg3DSDataTX->x() + gridWidth + 2, area.top(), gridWidth, h);
}

void Tf3DSChart::openFor(const DeviceNode *selectedNode)
{
    // When the model does not open the node, the window is left as it was.
    if (!m_model.open(selectedNode))
        return;
    // The whole screen (the main window's) also where no window manager maximises.
    QScreen *where = parentWidget() ? parentWidget()->screen() : screen();
    // Only a hidden window takes the screen's area, so a window already shown keeps its place and
    // size before being maximised.
    if (where && !isVisible())
        setGeometry(where->availableGeometry());
    showMaximized();
    raise();
    activateWindow();
}

void Tf3DSChart::btnSavePictureClick()
{
    // The picture is of the tunnel chart for a Tunnel box and of the H chart otherwise.
    QChartView *view = m_model.box == ChartPageModel::Box::Tunnel ? crtTCS : crtH;
    const QString path = m_session.dialogs().saveFileName(
        QStringLiteral("Save Picture"), QStringLiteral("3DSChart.png"),
        QStringLiteral("PNG picture (*.png);;SVG picture (*.svg)"));
    // An empty path means the dialog was cancelled; nothing is saved or reported.
    if (path.isEmpty())
        return;
    // At least 800 by 500 pixels, even when the view on screen is smaller.
    const QSize size(qMax(view->width(), 800), qMax(view->height(), 500));
    // A picture has no date-time grids beside it: its legend tells the curves apart.
    QLegend *legend = view->chart()->legend();
    const bool legendShown = legend->isVisible();
    legend->setVisible(true);
    QString error;
    const bool saved = saveChartPicture(view->chart(), path, size, &error);
    // The legend's earlier visibility comes back whether or not the save worked.
    legend->setVisible(legendShown);
    if (!saved)
        m_session.message(error);
}

void Tf3DSChart::closeEvent(QCloseEvent *event)
{
    // Stored as "Apply" does; a failure is reported and the window still hides.
    guarded(m_session, [this] { m_model.FormClose(); });
    // Accepted in every case, so the window closes even when FormClose failed.
    event->accept();
}

bool Tf3DSChart::eventFilter(QObject *watched, QEvent *event)
{
    // Any resize of the T box lays out its chart and grids again, since that box has no layout to
    // do it.
    if (watched == grb3DS_T_Chart && event->type() == QEvent::Resize)
        ckbAutoTCSChartSizeClick();
    // Each hint label is kept exactly over its chart view.
    if (event->type() == QEvent::Resize && (watched == crtH || watched == crtTCS))
        (watched == crtH ? lblHintH : lblHintT)->setGeometry(static_cast<QWidget *>(watched)->rect());
    // The event is never consumed here; the base class decides, so the watched widgets still
    // handle their resizes.
    return QWidget::eventFilter(watched, event);
}

} // namespace kvl
