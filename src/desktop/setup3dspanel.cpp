/*
 * Edits the Setting3DSPanel held by Results3DSActions: the group checklist, the sensor fields, the
 * initial date-time, the options, the X and Y offset grids, and the result folder and file, with
 * Calculation and Apply. The constructor builds the widgets, wires them, then fills them. User
 * edits either write straight into the panel's fields or go to panel or result actions. The
 * panel's changed signal reruns showPanel, which rewrites each widget from the panel, blocking
 * signals or comparing first, so these writes are never taken for user edits and leave the cursor
 * where the user has it.
 */
#include "desktop/setup3dspanel.h"

#include "app/session.h"
#include "desktop/guardedconnect.h"
#include "results/results3dsactions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kvl {

namespace {

// These are pixel sizes for the list, the edits, the grid columns and the grid height; the
// date-time drop-down lists up to 30 entries before it scrolls.
constexpr int GroupListWidth = 84;
constexpr int NumberEditWidth = 46;
constexpr int GridColumnWidth = 64;
constexpr int GridHeight = 64;
constexpr int InitTimeDropDownLines = 30;
constexpr int InitTimeMinimumWidth = 170;
constexpr int TypeMinimumWidth = 100;

// A width of 0, the default, leaves the edit free to stretch; any positive width fixes it.
QLineEdit *makeEdit(QWidget *parent, const QString &name, int width = 0)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (width > 0)
        edit->setFixedWidth(width);
    return edit;
}

QLabel *makeLabel(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// setText does not emit textEdited, so writing here never reaches the bindEdit handlers.
void setEditText(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text); // only when it differs, so the cursor stays under the user's hands
}

} // namespace

// m_panel is the panel held by results, so both work on one state. showPanel's writes emit none of
// the user signals that wire connects, so filling the widgets after wiring them loops nowhere.
Setup3DSPanel::Setup3DSPanel(Session &session, Results3DSActions &results, QWidget *parent)
    : QGroupBox(QStringLiteral("3DS or IPI Calculration(mm)"), parent), m_session(session), m_results(results),
      m_panel(results.panel())
{
    setObjectName(QStringLiteral("grb3DSSetting"));
    build();
    wire();
    showPanel();
}

// Builds one row with a header per panel column. Every cell gets an item now, because showPanel
// calls text on grid->item(0, k), which needs an existing item. The fixed height and the absence
// of a vertical scroll bar show just the header and that row.
QTableWidget *Setup3DSPanel::makeGrid(const QString &name)
{
    auto *grid = new QTableWidget(1, Setting3DSPanel::Columns, this);
    grid->setObjectName(name);
    QStringList headers;
    for (int k = 0; k < Setting3DSPanel::Columns; ++k)
        headers << Setting3DSPanel::columnHeader(k);
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultSectionSize(GridColumnWidth);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->setFixedHeight(GridHeight);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int k = 0; k < Setting3DSPanel::Columns; ++k)
        grid->setItem(0, k, new QTableWidgetItem);
    return grid;
}

void Setup3DSPanel::build()
{
    auto *columns = new QHBoxLayout(this);

    clb3DSGroupList = new QListWidget(this);
    clb3DSGroupList->setObjectName(QStringLiteral("clb3DSGroupList"));
    clb3DSGroupList->setFixedWidth(GroupListWidth);
    // Makes one user-checkable item per group, captioned from 1. Row g stands for panel group g,
    // the index that both itemChanged and showPanel use.
    for (int g = 0; g < Setting3DSPanel::GroupCount; ++g) {
        auto *item = new QListWidgetItem(QStringLiteral("Group") + QString::number(g + 1), clb3DSGroupList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    columns->addWidget(clb3DSGroupList);

    auto *right = new QVBoxLayout;
    columns->addLayout(right, 1);

    // Why the device has no groups, when its group file could not be read.
    lbl3DSGroupsNotice = new QLabel(this);
    lbl3DSGroupsNotice->setObjectName(QStringLiteral("lbl3DSGroupsNotice"));
    lbl3DSGroupsNotice->setWordWrap(true);
    lbl3DSGroupsNotice->setStyleSheet(QStringLiteral("color: #b00000;"));
    // Stays hidden until showPanel finds a notice.
    lbl3DSGroupsNotice->hide();
    right->addWidget(lbl3DSGroupsNotice);

    // The group's fields.
    auto *fields = new QGridLayout;
    // Editable, but with no insertion and no completer: typed text stays in the edit field, the
    // list keeps only the sensorTypeItems, and each keystroke goes to cbb3DSSensorTypeChange
    // exactly as typed.
    cbb3DSSensorType = new QComboBox(this);
    cbb3DSSensorType->setObjectName(QStringLiteral("cbb3DSSensorType"));
    cbb3DSSensorType->setEditable(true);
    cbb3DSSensorType->setInsertPolicy(QComboBox::NoInsert);
    cbb3DSSensorType->setCompleter(nullptr);
    cbb3DSSensorType->addItems(Setting3DSPanel::sensorTypeItems());
    cbb3DSSensorType->setMinimumWidth(TypeMinimumWidth);
    lbe3DSStartCh = makeEdit(this, QStringLiteral("lbe3DSStartCh"), NumberEditWidth);
    edtYStartNo = makeEdit(this, QStringLiteral("edtYStartNo"), NumberEditWidth);
    lbe3DSSensorQtn = makeEdit(this, QStringLiteral("lbe3DSSensorQtn"), NumberEditWidth);
    lbe3DSLength = makeEdit(this, QStringLiteral("lbe3DSLength"), NumberEditWidth);
    fields->addWidget(makeLabel(this, QStringLiteral("Type"), cbb3DSSensorType), 0, 0);
    fields->addWidget(cbb3DSSensorType, 0, 1);
    fields->addWidget(makeLabel(this, QStringLiteral("StartNo"), lbe3DSStartCh), 0, 2);
    fields->addWidget(lbe3DSStartCh, 0, 3);
    fields->addWidget(makeLabel(this, QStringLiteral("Y StartNo"), edtYStartNo), 0, 4);
    fields->addWidget(edtYStartNo, 0, 5);
    fields->addWidget(makeLabel(this, QStringLiteral("Quantity"), lbe3DSSensorQtn), 1, 2);
    fields->addWidget(lbe3DSSensorQtn, 1, 3);
    fields->addWidget(makeLabel(this, QStringLiteral(" L(mm)"), lbe3DSLength), 1, 4);
    fields->addWidget(lbe3DSLength, 1, 5);

    cbb3DSInitTime = new QComboBox(this);
    cbb3DSInitTime->setObjectName(QStringLiteral("cbb3DSInitTime"));
    cbb3DSInitTime->setEditable(true);
    cbb3DSInitTime->setInsertPolicy(QComboBox::NoInsert);
    cbb3DSInitTime->setCompleter(nullptr);
    cbb3DSInitTime->setMaxVisibleItems(InitTimeDropDownLines);
    cbb3DSInitTime->setMinimumWidth(InitTimeMinimumWidth);
    // The filter is installed on both the combo and its line edit, because a press on the text
    // area of an editable combo reaches the line edit, not the combo.
    cbb3DSInitTime->installEventFilter(this);
    cbb3DSInitTime->lineEdit()->installEventFilter(this);
    SpeedButton25 = new QToolButton(this);
    SpeedButton25->setObjectName(QStringLiteral("SpeedButton25"));
    SpeedButton25->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    SpeedButton25->setToolTip(QStringLiteral("Initial values from a data file"));
    auto *initTime = new QHBoxLayout;
    initTime->addWidget(cbb3DSInitTime, 1);
    initTime->addWidget(SpeedButton25);
    fields->addWidget(makeLabel(this, QStringLiteral("Date-time"), cbb3DSInitTime), 2, 0);
    fields->addLayout(initTime, 2, 1, 1, 5);
    fields->setColumnStretch(1, 1);
    right->addLayout(fields);

    // Correction, keeping the data file, the result unit.
    auto *options = new QHBoxLayout;
    auto *checks = new QVBoxLayout;
    ckbEndFix = new QCheckBox(QStringLiteral("End \"0\" Correction"), this);
    ckbEndFix->setObjectName(QStringLiteral("ckbEndFix"));
    // Its state is stored as the panel's keepDataFile.
    ckb3DSDeleteFile = new QCheckBox(QStringLiteral("변환 후 파일 남겨두기"), this);
    ckb3DSDeleteFile->setObjectName(QStringLiteral("ckb3DSDeleteFile"));
    checks->addWidget(ckbEndFix);
    checks->addWidget(ckb3DSDeleteFile);
    options->addLayout(checks);
    // The three unit radios share this box as parent, so Qt keeps at most one of them checked.
    auto *units = new QGroupBox(QStringLiteral("Result Unit"), this);
    units->setObjectName(QStringLiteral("grbResultUnit"));
    auto *unitRow = new QHBoxLayout(units);
    rdb3DSCalUnitMM = new QRadioButton(QStringLiteral("mm(Array)"), units);
    rdb3DSCalUnitMM->setObjectName(QStringLiteral("rdb3DSCalUnitMM"));
    rdb3DSCalUnitMMEach = new QRadioButton(QStringLiteral("mm(Point)"), units);
    rdb3DSCalUnitMMEach->setObjectName(QStringLiteral("rdb3DSCalUnitMMEach"));
    rdb3DSCalUnitDeg = new QRadioButton(QStringLiteral("Deg"), units);
    rdb3DSCalUnitDeg->setObjectName(QStringLiteral("rdb3DSCalUnitDeg"));
    unitRow->addWidget(rdb3DSCalUnitMM);
    unitRow->addWidget(rdb3DSCalUnitMMEach);
    unitRow->addWidget(rdb3DSCalUnitDeg);
    options->addWidget(units, 1);
    right->addLayout(options);

    // The initial values.
    stg3DSOffsetXData = makeGrid(QStringLiteral("stg3DSOffsetXData"));
    stg3DSOffsetYData = makeGrid(QStringLiteral("stg3DSOffsetYData"));
    SpeedButton16 = new QPushButton(QStringLiteral("Clear"), this);
    SpeedButton16->setObjectName(QStringLiteral("SpeedButton16"));
    auto *grids = new QGridLayout;
    grids->addWidget(new QLabel(QStringLiteral("X"), this), 0, 0);
    grids->addWidget(stg3DSOffsetXData, 0, 1);
    grids->addWidget(new QLabel(QStringLiteral("Y"), this), 1, 0);
    grids->addWidget(stg3DSOffsetYData, 1, 1);
    grids->addWidget(SpeedButton16, 0, 2, 2, 1);
    right->addLayout(grids);

    // Where the results go, and the two buttons.
    auto *result = new QGridLayout;
    edt3DSResultPath = makeEdit(this, QStringLiteral("edt3DSResultPath"));
    SpeedButton5 = new QToolButton(this);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    SpeedButton5->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    SpeedButton5->setToolTip(QStringLiteral("Select Folder"));
    edt3DSResultFileName = makeEdit(this, QStringLiteral("edt3DSResultFileName"));
    btn3DSCal = new QPushButton(QStringLiteral("Calculation"), this);
    btn3DSCal->setObjectName(QStringLiteral("btn3DSCal"));
    btn3DSApply = new QPushButton(QStringLiteral("Apply"), this);
    btn3DSApply->setObjectName(QStringLiteral("btn3DSApply"));
    result->addWidget(makeLabel(this, QStringLiteral("Result Folder"), edt3DSResultPath), 0, 0);
    result->addWidget(edt3DSResultPath, 0, 1);
    result->addWidget(SpeedButton5, 0, 2);
    result->addWidget(btn3DSCal, 0, 3);
    result->addWidget(makeLabel(this, QStringLiteral("Result File"), edt3DSResultFileName), 1, 0);
    result->addWidget(edt3DSResultFileName, 1, 1);
    result->addWidget(new QLabel(QStringLiteral(".TXT"), this), 1, 2);
    result->addWidget(btn3DSApply, 1, 3);
    // How far "Calculation" has come.
    pgb3DSCal = new QProgressBar(this);
    pgb3DSCal->setObjectName(QStringLiteral("pgb3DSCal"));
    // Percent, from 0 to 100.
    pgb3DSCal->setRange(0, 100);
    pgb3DSCal->setValue(0);
    result->addWidget(pgb3DSCal, 2, 1, 1, 3);
    result->setColumnStretch(1, 1);
    right->addLayout(result);
}

void Setup3DSPanel::wire()
{
    Session &s = m_session;
    Setting3DSPanel &p = m_panel;
    connect(&p, &Setting3DSPanel::changed, this, &Setup3DSPanel::showPanel);

    // itemChanged also fires when the user toggles a check, and the row gives the group index.
    // showPanel blocks the list's signals while it sets check states, so those writes never arrive
    // here.
    connect(clb3DSGroupList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        m_panel.setGroupChecked(clb3DSGroupList->row(item), item->checkState() == Qt::Checked);
    });
    connect(clb3DSGroupList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        guarded(m_session, [&] { m_results.clb3DSGroupListClick(clb3DSGroupList->row(item)); });
    });
    // Picking an item and typing both reach cbb3DSSensorTypeChange. Neither signal fires for
    // setEditText in showPanel, so the panel's own writes do not come back.
    connect(cbb3DSSensorType, &QComboBox::textActivated, this,
            [this](const QString &text) { guarded(m_session, [&] { m_panel.cbb3DSSensorTypeChange(text); }); });
    connect(cbb3DSSensorType->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString &text) { guarded(m_session, [&] { m_panel.cbb3DSSensorTypeChange(text); }); });
    // One handler per edit, picked by a pointer to a QString member of the panel: the text goes
    // into that field before notify is called. Six edits share it, from the start number to the
    // result file name.
    const auto bindEdit = [this](QLineEdit *edit, QString Setting3DSPanel::*field) {
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &text) {
            m_panel.*field = text;
            m_panel.notify();
        });
    };
    bindEdit(lbe3DSStartCh, &Setting3DSPanel::startCh);
    bindEdit(edtYStartNo, &Setting3DSPanel::yStartNo);
    bindEdit(lbe3DSSensorQtn, &Setting3DSPanel::quantity);
    bindEdit(lbe3DSLength, &Setting3DSPanel::length);
    bindEdit(edt3DSResultPath, &Setting3DSPanel::resultPath);
    bindEdit(edt3DSResultFileName, &Setting3DSPanel::resultFileName);
    // The same pair of signals as the sensor type, but the date-time goes to the result actions,
    // not to the panel.
    connect(cbb3DSInitTime, &QComboBox::textActivated, this,
            [this](const QString &text) { guarded(m_session, [&] { m_results.cbb3DSInitTimeChange(text); }); });
    connect(cbb3DSInitTime->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString &text) { guarded(m_session, [&] { m_results.cbb3DSInitTimeChange(text); }); });
    // clicked fires only for user clicks, not for setChecked in showPanel, so these handlers see
    // only the user's choices.
    connect(ckbEndFix, &QCheckBox::clicked, this, [this](bool on) {
        m_panel.endFix = on;
        m_panel.notify();
    });
    connect(ckb3DSDeleteFile, &QCheckBox::clicked, this, [this](bool on) {
        m_panel.keepDataFile = on;
        m_panel.notify();
    });
    connect(rdb3DSCalUnitDeg, &QRadioButton::clicked, &p, &Setting3DSPanel::rdb3DSCalUnitDegClick);
    connect(rdb3DSCalUnitMM, &QRadioButton::clicked, &p, &Setting3DSPanel::rdb3DSCalUnitMMClick);
    connect(rdb3DSCalUnitMMEach, &QRadioButton::clicked, &p, &Setting3DSPanel::rdb3DSCalUnitMMEachClick);
    for (QTableWidget *grid : {stg3DSOffsetXData, stg3DSOffsetYData}) {
        // A cell edit stores its text in xValues or yValues at the cell's column, so column k of
        // the X grid is xValues[k]. showPanel blocks each grid while it writes the cells.
        connect(grid, &QTableWidget::itemChanged, this, [this, grid](QTableWidgetItem *item) {
            auto &values = grid == stg3DSOffsetXData ? m_panel.xValues : m_panel.yValues;
            values[size_t(item->column())] = item->text();
        });
    }
    connectGuarded(SpeedButton25, &QToolButton::clicked, this, s, [this] { m_results.SpeedButton25Click(); });
    connectGuarded(SpeedButton16, &QPushButton::clicked, this, s, [this] { m_results.SpeedButton16Click(); });
    connectGuarded(SpeedButton5, &QToolButton::clicked, this, s, [this] { SpeedButton5Click(); });
    connectGuarded(btn3DSApply, &QPushButton::clicked, this, s, [this] { m_results.btn3DSApplyClick(); });
    connectGuarded(btn3DSCal, &QPushButton::clicked, this, s, [this] {
        // The scope lasts for the whole calculation, so the busy cursor shows until btn3DSCalClick
        // returns.
        BusyCursorScope busy(m_session);
        m_results.btn3DSCalClick();
    });
}

// Each widget is either signal-blocked while written or written only when it differs. A refresh
// that follows the user's own edit therefore leaves that widget, its cursor and the current row as
// they are.
void Setup3DSPanel::showPanel()
{
    const Setting3DSPanel &p = m_panel;
    setVisible(p.visible);
    {
        const QSignalBlocker block(clb3DSGroupList);
        for (int g = 0; g < Setting3DSPanel::GroupCount; ++g)
            clb3DSGroupList->item(g)->setCheckState(p.groupChecked[size_t(g)] ? Qt::Checked : Qt::Unchecked);
        if (clb3DSGroupList->currentRow() != p.currentGroup)
            clb3DSGroupList->setCurrentRow(p.currentGroup);
    }
    {
        const QSignalBlocker block(cbb3DSSensorType);
        if (cbb3DSSensorType->currentText() != p.sensorType)
            cbb3DSSensorType->setEditText(p.sensorType);
    }
    setEditText(lbe3DSStartCh, p.startCh);
    setEditText(edtYStartNo, p.yStartNo);
    setEditText(lbe3DSSensorQtn, p.quantity);
    setEditText(lbe3DSLength, p.length);
    // The Y start number and the Y grid are enabled and disabled together.
    edtYStartNo->setEnabled(p.yEnabled);
    stg3DSOffsetYData->setEnabled(p.yEnabled);
    {
        const QSignalBlocker block(cbb3DSInitTime);
        QStringList shown;
        for (int k = 0; k < cbb3DSInitTime->count(); ++k)
            shown << cbb3DSInitTime->itemText(k);
        // The items are replaced only when the list differs, which avoids clearing and refilling
        // the drop-down on every refresh. setEditText then brings back p.initTime, whether or not
        // the list was rebuilt.
        if (shown != p.initTimeItems) {
            cbb3DSInitTime->clear();
            cbb3DSInitTime->addItems(p.initTimeItems);
        }
        if (cbb3DSInitTime->currentText() != p.initTime)
            cbb3DSInitTime->setEditText(p.initTime);
    }
    // setChecked emits no clicked, so these need no blocker. When the unit is one of the three
    // values, exactly one unit radio ends up checked.
    ckbEndFix->setChecked(p.endFix);
    ckb3DSDeleteFile->setChecked(p.keepDataFile);
    rdb3DSCalUnitDeg->setChecked(p.unit == Setting3DSPanel::Unit::Deg);
    rdb3DSCalUnitMM->setChecked(p.unit == Setting3DSPanel::Unit::MMArray);
    rdb3DSCalUnitMMEach->setChecked(p.unit == Setting3DSPanel::Unit::MMPoint);
    for (QTableWidget *grid : {stg3DSOffsetXData, stg3DSOffsetYData}) {
        const QSignalBlocker block(grid);
        const auto &values = grid == stg3DSOffsetXData ? p.xValues : p.yValues;
        for (int k = 0; k < Setting3DSPanel::Columns; ++k) {
            QTableWidgetItem *item = grid->item(0, k);
            if (item->text() != values[size_t(k)])
                item->setText(values[size_t(k)]);
        }
    }
    setEditText(edt3DSResultPath, p.resultPath);
    setEditText(edt3DSResultFileName, p.resultFileName);
    lbl3DSGroupsNotice->setText(p.groupsNotice);
    // The notice shows only when it has text.
    lbl3DSGroupsNotice->setVisible(!p.groupsNotice.isEmpty());
}

// The dialog opens at the current result path when that path is non-empty, absolute and an
// existing folder; otherwise it opens at the program folder, so a relative "out" opens at
// ProgramFolder. An empty answer, as from a cancel, changes nothing. Otherwise the path is stored
// with native separators, so "C:/data" becomes "C:\data" on Windows, and notify is called.
void Setup3DSPanel::SpeedButton5Click()
{
    const QString current = m_panel.resultPath;
    const QFileInfo folder(current);
    const QString start = !current.isEmpty() && folder.isAbsolute() && folder.isDir() ? current : m_session.ProgramFolder;
    const QString chosen = m_session.dialogs().pickFolder(QStringLiteral("Select Folder"), start);
    if (chosen.isEmpty())
        return;
    m_panel.resultPath = QDir::toNativeSeparators(chosen);
    m_panel.notify();
}

bool Setup3DSPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the date-time box lets a picked date-time take initial values again.
    if ((watched == cbb3DSInitTime || watched == cbb3DSInitTime->lineEdit())
        && event->type() == QEvent::MouseButtonPress)
        m_panel.cbb3DSInitTimeClick();
    // The filter only watches: returning the base result lets the press go on to the combo as
    // usual, and all other events and objects pass through unchanged.
    return QGroupBox::eventFilter(watched, event);
}

} // namespace kvl
