/*
 * Builds the 3DS page and places its parts by hand: a button bar across the top, the converter
 * information group on the left, and the progress bar and sensor table on the right, with all
 * geometry recomputed on each resize rather than held by a layout. Each part of the page model
 * (panel, table, group) is bound to its own view, and the bar's buttons pass the session and the
 * model parts they need to free handler functions. The unit and axis radio buttons and the panel
 * model follow each other both ways: a toggle sets the model, and the model's programChoiceChanged
 * signal re-checks the radios.
 */
#include "desktop/page3ds.h"

#include "app/session.h"
#include "converter/checkset.h"
#include "converter/converterparams.h"
#include "converter/convinfo.h"
#include "converter/groupsetup.h"
#include "converter/sensorscan.h"
#include "desktop/guardedconnect.h"
#include "desktop/page3dsconverterpanel.h"
#include "desktop/page3dsgrouppanel.h"
#include "desktop/textfit.h"
#include "desktop/page3dssensortable.h"
#include "desktop/receiveview.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace kvl {

namespace {
// The bar above gets InfoTop - 10 = 50 pixels of height, starting 4 pixels from the top.
constexpr int InfoTop = 60;
// A page 600 pixels high gives a 536-pixel panel, reaching from 60 to 596.
constexpr int InfoHeightLess = 64;   // information panel = page height - 64
// The information group is GridLeft - 8 = 238 wide from x = 4, so it ends at 242, 4 pixels before
// the table and the progress bar.
constexpr int GridLeft = 246;
constexpr int GridTop = 92;
// A page 600 pixels high gives a 506-pixel table, reaching from 92 to 598.
constexpr int GridHeightLess = 94;   // sensor table = page height - 94
// The bar spans 66 to 86, leaving 6 pixels above the table at 92.
constexpr int ProgressTop = 66;      // the progress bar sits between the bar and the table
constexpr int ProgressHeight = 20;

QPushButton *makeButton(QWidget *parent, QHBoxLayout *layout, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    keepCaptionRoom(button);
    layout->addWidget(button);
    return button;
}

// The radio button joins both the layout and a button group; a separate group for units and one
// for axes keeps the two choices independent within one bar.
QRadioButton *makeRadio(QWidget *parent, QHBoxLayout *layout, QButtonGroup *group, const QString &name,
                        const QString &caption)
{
    auto *radio = new QRadioButton(caption, parent);
    radio->setObjectName(name);
    group->addButton(radio);
    layout->addWidget(radio);
    return radio;
}
} // namespace

// buildBar runs first and layoutPage runs last, because layoutPage sets the geometry of the bar,
// the group, the progress bar and the table, and looks at the group panel, so all of them must
// exist by then.
Page3DS::Page3DS(Session &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("tab3DS"));
    buildBar();

    grb3DSConverterInfo = new QGroupBox(this);
    grb3DSConverterInfo->setObjectName(QStringLiteral("grb3DSConverterInfo"));
    converterPanel = new ConverterPanelView(m_session, m_model.panel, grb3DSConverterInfo);

    pgb3DS = new QProgressBar(this);
    pgb3DS->setObjectName(QStringLiteral("pgb3DS"));
    // The bar shows a percentage and starts empty.
    pgb3DS->setRange(0, 100);
    pgb3DS->setValue(0);

    stg3DSInformation = new QTableWidget(this);
    stg3DSInformation->setObjectName(QStringLiteral("stg3DSInformation"));
    stg3DSInformation->verticalHeader()->hide();
    sensorTable = new SensorTableBinding(m_session, m_model.table, stg3DSInformation);

    pnl3DSStep1 = new GroupPanelView(m_session, m_model.group, this);

    // Created hidden; layoutPage never places it.
    mmo3DS_RX = new ReceiveView(QStringLiteral("mmo3DS_RX"), this);
    mmo3DS_RX->hide();
    layoutPage();
}

Page3DS::~Page3DS() = default;

void Page3DS::buildBar()
{
    bar3DS = new QWidget(this);
    bar3DS->setObjectName(QStringLiteral("bar3DS"));
    barLayout = new QHBoxLayout(bar3DS);
    barLayout->setContentsMargins(0, 0, 0, 0);
    // Tight spacing: at the default window size every caption of the bar fits in full.
    barLayout->setSpacing(2);
    QWidget *bar = bar3DS;

    btnConverterInfo = makeButton(bar, barLayout, QStringLiteral("btnConverterInfo"), QStringLiteral("Conv-Info"));
    btnConverterInfo->setToolTip(QStringLiteral("3DS Converter - Information"));
    barLayout->addSpacing(8);
    btn3DSSensorScan = makeButton(bar, barLayout, QStringLiteral("btn3DSSensorScan"), QStringLiteral("Sensor Scan"));
    btn3DSCheckSet = makeButton(bar, barLayout, QStringLiteral("btn3DSCheckSet"), QStringLiteral("Check Set"));
    btn3DSCheckClear = makeButton(bar, barLayout, QStringLiteral("btn3DSCheckClear"), QStringLiteral("초기화"));
    btn3DSGroupSet = makeButton(bar, barLayout, QStringLiteral("btn3DSGroupSet"), QStringLiteral("Group Set"));
    barLayout->addSpacing(8);
    btn3DSProg = makeButton(bar, barLayout, QStringLiteral("btn3DSProg"), QStringLiteral("PROG"));
    // Pressed, the main window shows its program wizard and appends the program to it.
    auto *units = new QButtonGroup(this);
    rdb3DSmm = makeRadio(bar, barLayout, units, QStringLiteral("rdb3DSmm"), QStringLiteral("mm"));
    rdb3DSDeg = makeRadio(bar, barLayout, units, QStringLiteral("rdb3DSDeg"), QStringLiteral("Deg"));
    barLayout->addSpacing(4);
    auto *axes = new QButtonGroup(this);
    rdb3DS1Axis = makeRadio(bar, barLayout, axes, QStringLiteral("rdb3DS1Axis"), QStringLiteral("1Axis"));
    rdb3DS2Axis = makeRadio(bar, barLayout, axes, QStringLiteral("rdb3DS2Axis"), QStringLiteral("2Axis"));
    // The stretch pushes the power buttons and Save to the right end of the bar.
    barLayout->addStretch(1);
    btnQBNCANPowerOn = makeButton(bar, barLayout, QStringLiteral("btnQBNCANPowerOn"), QStringLiteral("Power On"));
    btnQBNCANPowerOff = makeButton(bar, barLayout, QStringLiteral("btnQBNCANPowerOff"), QStringLiteral("Power Off"));
    barLayout->addSpacing(8);
    btn3DSSensorSave = makeButton(bar, barLayout, QStringLiteral("btn3DSSensorSave"), QStringLiteral("Save"));

    // m is the page's own model and s is the session the page holds by reference, so the handlers
    // capture both by reference instead of copying them.
    Page3DSModel &m = m_model;
    Session &s = m_session;
    connectGuarded(btnConverterInfo, &QPushButton::clicked, this, s, [&s, &m] { btnConverterInfoClick(s, m.panel); });
    connectGuarded(btn3DSSensorScan, &QPushButton::clicked, this, s, [&s, &m] { btn3DSSensorScanClick(s, m.table, m.group); });
    connectGuarded(btn3DSCheckSet, &QPushButton::clicked, this, s,
                   [&s, &m] { btn3DSCheckSetClick(s, m.table, m.group); });
    connectGuarded(btn3DSCheckClear, &QPushButton::clicked, this, s, [&s, &m] { btn3DSCheckClearClick(s, m.table); });
    connectGuarded(btn3DSGroupSet, &QPushButton::clicked, this, s, [&m] { btn3DSGroupSetClick(m.group); });
    connectGuarded(btnQBNCANPowerOn, &QPushButton::clicked, this, s, [&s] { btnQBNCANPowerClick(s, true); });
    connectGuarded(btnQBNCANPowerOff, &QPushButton::clicked, this, s, [&s] { btnQBNCANPowerClick(s, false); });
    connectGuarded(btn3DSSensorSave, &QPushButton::clicked, this, s, [&s] { btn3DSSensorSaveClick(s); });

    using Unit = ConverterPanelModel::Unit;
    using Axes = ConverterPanelModel::Axes;
    // A switch inside an exclusive group fires toggled(false) for the old button and toggled(true)
    // for the new one; only the true signal sets the model, so each switch sets it once.
    connect(rdb3DSmm, &QRadioButton::toggled, this, [&m](bool on) { if (on) m.panel.setUnit(Unit::Mm); });
    connect(rdb3DSDeg, &QRadioButton::toggled, this, [&m](bool on) { if (on) m.panel.setUnit(Unit::Deg); });
    connect(rdb3DS1Axis, &QRadioButton::toggled, this, [&m](bool on) { if (on) m.panel.setAxes(Axes::One); });
    connect(rdb3DS2Axis, &QRadioButton::toggled, this, [&m](bool on) { if (on) m.panel.setAxes(Axes::Two); });
    connect(&m.panel, &ConverterPanelModel::programChoiceChanged, this, &Page3DS::showProgramChoice);
    // Brings the radios to the model's starting values before the user sees the bar.
    showProgramChoice();
}

// Checks one button of each pair: any unit but Mm checks Deg, and any axes value but One checks
// 2Axis.
void Page3DS::showProgramChoice()
{
    using Unit = ConverterPanelModel::Unit;
    using Axes = ConverterPanelModel::Axes;
    (m_model.panel.unit() == Unit::Mm ? rdb3DSmm : rdb3DSDeg)->setChecked(true);
    (m_model.panel.axes() == Axes::One ? rdb3DS1Axis : rdb3DS2Axis)->setChecked(true);
}

void Page3DS::layoutSensorGridHeader()
{
    stg3DSInformation->move(GridLeft, GridTop);
    sensorTable->layoutHeader();
}

void Page3DS::layoutPage()
{
    // For an 800 by 600 page: bar (4, 4, 792, 50), information (4, 60, 238, 536), progress (246,
    // 66, 550, 20), table (246, 92, 550, 506). qMax keeps sizes at 0 on pages smaller than the
    // margins, for example width 200 gives 200 - 250 = -50, which becomes 0.
    const int w = width();
    const int h = height();
    bar3DS->setGeometry(4, 4, qMax(0, w - 8), InfoTop - 10);
    grb3DSConverterInfo->setGeometry(4, InfoTop, GridLeft - 8, qMax(0, h - InfoHeightLess));
    pgb3DS->setGeometry(GridLeft, ProgressTop, qMax(0, w - GridLeft - 4), ProgressHeight);
    stg3DSInformation->setGeometry(GridLeft, GridTop, qMax(0, w - GridLeft - 4), qMax(0, h - GridHeightLess));
    // A visible group panel is brought in front of its sibling widgets after they have been placed
    // again.
    if (pnl3DSStep1->isVisible())
        pnl3DSStep1->raise();
}

void Page3DS::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first, then every child is placed for the new size.
    QWidget::resizeEvent(event);
    layoutPage();
}

} // namespace kvl
