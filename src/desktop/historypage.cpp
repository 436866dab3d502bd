/*
 * Shows the stored history of the chosen group as one curve per checked sensor. reload reads the
 * whole data file into m_data once and rebuilds the sensor list. redraw then filters that data by
 * the checked sensors and the model's date range without reading again. m_filling is raised while
 * the code itself changes the list or pickers, so those changes neither redraw nor overwrite the
 * model's dates. Each redraw hooks a hover tool tip onto the drawn curves.
 */
#include "desktop/historypage.h"

#include "app/errorlog.h"
#include "app/session.h"
#include "chartdraw/chartdrawing.h"
#include "chartdraw/historychart.h"
#include "desktop/guardedconnect.h"
#include "chartdraw/reportpages.h"
#include "monitoring/alarmview.h"
#include "registry/deviceregistry.h"
#include "results/chartpage.h"
#include "results/chartsettings.h"

#include <QCheckBox>
#include <QCursor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolTip>
#include <QVBoxLayout>

#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

#include <algorithm>

namespace kvl {

namespace {

// Fixed width in pixels of the left control panel.
constexpr int PanelWidth = 180;

QString deviceNameOf(const Session &session, int slot)
{
    // No registry or a slot outside the registry gives an empty name.
    if (!session.DeviceInfo || slot < 0 || slot >= DeviceRegistry::SlotCount)
        return {};
    return (*session.DeviceInfo)[slot].DeviceSet.DeviceName;
}

} // namespace

HistoryPage::HistoryPage(Session &session, ChartSettings &settings, ChartPageModel &model, QWidget *parent)
    : QWidget(parent), m_session(session), m_settings(settings), m_model(model)
{
    setObjectName(QStringLiteral("TabSheetHistory"));
    auto *row = new QHBoxLayout(this);

    auto *panel = new QWidget(this);
    panel->setFixedWidth(PanelWidth);
    auto *left = new QVBoxLayout(panel);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(new QLabel(QStringLiteral("Sensors"), panel));
    clbSensorList = new QListWidget(panel);
    clbSensorList->setObjectName(QStringLiteral("clbSensorList"));
    left->addWidget(clbSensorList, 1);
    auto *checks = new QHBoxLayout;
    btnCheckAll = new QPushButton(QStringLiteral("CheckAll"), panel);
    btnCheckAll->setObjectName(QStringLiteral("btnCheckAll"));
    btnUncheckAll = new QPushButton(QStringLiteral("UncheckAll"), panel);
    btnUncheckAll->setObjectName(QStringLiteral("btnUncheckAll"));
    checks->addWidget(btnCheckAll);
    checks->addWidget(btnUncheckAll);
    left->addLayout(checks);
    dtpHistoryFrom = new QDateEdit(panel);
    dtpHistoryFrom->setObjectName(QStringLiteral("dtpHistoryFrom"));
    dtpHistoryTo = new QDateEdit(panel);
    dtpHistoryTo->setObjectName(QStringLiteral("dtpHistoryTo"));
    for (QDateEdit *picker : {dtpHistoryFrom, dtpHistoryTo}) {
        picker->setCalendarPopup(true);
        // The same date is what reload shows in a picker when the model holds no date.
        picker->setMinimumDate(QDate(1899, 12, 30));
        picker->setDisplayFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
    }
    left->addWidget(dtpHistoryFrom);
    auto *tilde = new QLabel(QStringLiteral("~"), panel);
    tilde->setAlignment(Qt::AlignCenter);
    left->addWidget(tilde);
    left->addWidget(dtpHistoryTo);
    btnHistoryRefresh = new QPushButton(QStringLiteral("Refresh"), panel);
    btnHistoryRefresh->setObjectName(QStringLiteral("btnHistoryRefresh"));
    left->addWidget(btnHistoryRefresh);
    ckbHistoryOffset = new QCheckBox(QStringLiteral("Offset"), panel);
    ckbHistoryOffset->setObjectName(QStringLiteral("ckbHistoryOffset"));
    // Checked by default; reload passes this state as the request's offset flag.
    ckbHistoryOffset->setChecked(true);
    left->addWidget(ckbHistoryOffset);
    btnHistorySavePicture = new QPushButton(QStringLiteral("Save Picture"), panel);
    btnHistorySavePicture->setObjectName(QStringLiteral("btnHistorySavePicture"));
    left->addWidget(btnHistorySavePicture);
    btnReport = new QPushButton(QStringLiteral("Report"), panel);
    btnReport->setObjectName(QStringLiteral("btnReport"));
    left->addWidget(btnReport);
    lblHistoryInfo = new QLabel(panel);
    lblHistoryInfo->setObjectName(QStringLiteral("lblHistoryInfo"));
    lblHistoryInfo->setWordWrap(true);
    left->addWidget(lblHistoryInfo);
    row->addWidget(panel);

    crtHistory = new QChartView(makeHistoryChart(), this);
    crtHistory->setObjectName(QStringLiteral("crtHistory"));
    crtHistory->setRenderHint(QPainter::Antialiasing);
    row->addWidget(crtHistory, 1);

    // itemChanged also fires while fillSensorList adds items and sets their marks; m_filling stops
    // a redraw for each of them.
    connect(clbSensorList, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            redraw();
    });
    // The flag keeps each item's change from redrawing, so setting all marks costs one redraw at
    // the end.
    const auto setAll = [this](bool on) {
        m_filling = true;
        for (int i = 0; i < clbSensorList->count(); ++i)
            clbSensorList->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        m_filling = false;
        redraw();
    };
    connect(btnCheckAll, &QPushButton::clicked, this, [setAll] { setAll(true); });
    connect(btnUncheckAll, &QPushButton::clicked, this, [setAll] { setAll(false); });
    // The pickers are the window's date filter: "Apply" stores them, the ChartView shares them.
    connect(dtpHistoryFrom, &QDateEdit::dateChanged, this, [this](QDate d) {
        // reload sets the pickers with m_filling raised; without this check the fallback date it
        // shows would be stored in the model.
        if (m_filling)
            return;
        m_model.viewFrom = d;
        redraw();
    });
    connect(dtpHistoryTo, &QDateEdit::dateChanged, this, [this](QDate d) {
        if (m_filling)
            return;
        m_model.viewTo = d;
        redraw();
    });
    connectGuarded(btnHistoryRefresh, &QPushButton::clicked, this, session, [this] { reload(); });
    // The toggle is not a click, so it runs guarded directly instead of through connectGuarded.
    connect(ckbHistoryOffset, &QCheckBox::toggled, this, [this] {
        if (!m_filling)
            guarded(m_session, [this] { reload(); });
    });
    connectGuarded(btnHistorySavePicture, &QPushButton::clicked, this, session, [this] { btnSavePictureClick(); });
    connectGuarded(btnReport, &QPushButton::clicked, this, session, [this] { btnReportClick(); });
}

void HistoryPage::reload()
{
    // Cleared first, so no device, no group or a failed read never shows the previous group's
    // curves.
    m_data = HistoryData{};
    const int slot = m_model.deviceSlot();
    const int group = m_model.GroupIndex;
    if (slot < 0 || group < 0) {
        lblHistoryInfo->setText(QStringLiteral("Choose a group on the Setup page."));
        fillSensorList();
        redraw();
        return;
    }
    HistoryRequest request = historyRequest(m_settings.device(slot), group);
    // Every line is read; the pickers choose the days drawn.
    request.from.reset();
    request.to.reset();
    request.offsetOn = ckbHistoryOffset->isChecked();
    QString error;
    // On failure the message goes to the label and to status panel 4, and the list and chart are
    // still refreshed.
    if (!readHistory(request, &m_data, &error)) {
        lblHistoryInfo->setText(error);
        m_session.status(4, QStringLiteral("History: ") + error);
    } else {
        // For example 120 lines with 3 undated ones reads "120 lines, 3 without a date".
        lblHistoryInfo->setText(QStringLiteral("%1 lines").arg(m_data.lineCount())
                                + (m_data.unreadableLines ? QStringLiteral(", %1 without a date").arg(m_data.unreadableLines)
                                                          : QString()));
    }
    m_filling = true;
    dtpHistoryFrom->setDate(m_model.viewFrom.isValid() ? m_model.viewFrom : QDate(1899, 12, 30));
    dtpHistoryTo->setDate(m_model.viewTo.isValid() ? m_model.viewTo : QDate(1899, 12, 30));
    m_filling = false;
    fillSensorList();
    redraw();
}

void HistoryPage::fillSensorList()
{
    m_filling = true;
    // A list of the same sensors keeps its marks; a new group starts with all checked.
    bool same = clbSensorList->count() == m_data.series.size();
    for (int i = 0; same && i < clbSensorList->count(); ++i)
        same = clbSensorList->item(i)->text() == m_data.series[i].name;
    if (!same) {
        clbSensorList->clear();
        for (const HistorySeries &series : std::as_const(m_data.series)) {
            auto *item = new QListWidgetItem(series.name, clbSensorList);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
    m_filling = false;
}

void HistoryPage::redraw()
{
    HistoryData shown;
    shown.tunnel = m_data.tunnel;
    shown.times = m_data.times;
    shown.dateTimes = m_data.dateTimes;
    // The list was filled from m_data.series in order, so item i is series i; both counts bound
    // the loop.
    for (int i = 0; i < m_data.series.size() && i < clbSensorList->count(); ++i) {
        if (clbSensorList->item(i)->checkState() == Qt::Checked)
            shown.series << m_data.series[i];
    }
    const int slot = m_model.deviceSlot();
    const int group = m_model.GroupIndex;
    QChart *chart = crtHistory->chart();
    chart->setTitle(group >= 0 ? QStringLiteral("Group%1").arg(group + 1) : QString());
    const HistoryLevels levels = slot >= 0 && group >= 0
                                     ? groupLevelLines(m_session.ProgramFolder, deviceNameOf(m_session, slot), group)
                                     : HistoryLevels{};
    // The plot area is zero before the chart is laid out, so the view's width is used then; either
    // way at least 200, e.g. a 150-pixel view gives 200.
    const int columns = qMax(200, int(chart->plotArea().width() > 0 ? chart->plotArea().width() : crtHistory->width()));
    showHistory(chart, shown, dayRange(m_model.viewFrom, m_model.viewTo), columns, levels);
    hoverCurves();
}

void HistoryPage::hoverCurves()
{
    for (QAbstractSeries *series : crtHistory->chart()->series()) {
        auto *line = qobject_cast<QLineSeries *>(series);
        // Alarm level lines get no tool tip.
        if (!line || isLevelLine(line))
            continue;
        connect(line, &QLineSeries::hovered, this, [line](const QPointF &at, bool state) {
            if (!state) {
                QToolTip::hideText();
                return;
            }
            // The drawn point nearest to the pointer along the time axis.
            const QList<QPointF> points = line->points();
            if (points.isEmpty())
                return;
            // lower_bound needs the points in increasing x. With x 10, 20, 30 and the pointer at
            // 24 it finds 30; 24 − 20 = 4 is less than 30 − 24 = 6, so 20 is shown. Past the last
            // point it steps back to 30.
            auto it = std::lower_bound(points.begin(), points.end(), at.x(),
                                       [](const QPointF &p, double x) { return p.x() < x; });
            if (it == points.end() || (it != points.begin() && at.x() - (it - 1)->x() < it->x() - at.x()))
                --it;
            QToolTip::showText(QCursor::pos(),
                               historyHoverText(line->name(), wallClockOfAxis(qint64(it->x())), it->y()));
        });
    }
}

void HistoryPage::btnSavePictureClick()
{
    const QString path = m_session.dialogs().saveFileName(
        QStringLiteral("Save Picture"), QStringLiteral("History.png"),
        QStringLiteral("PNG picture (*.png);;SVG picture (*.svg)"));
    if (path.isEmpty())
        return;
    // The picture is at least 800 × 500 pixels, larger when the view is.
    const QSize size(qMax(crtHistory->width(), 800), qMax(crtHistory->height(), 500));
    QString error;
    if (!saveChartPicture(crtHistory->chart(), path, size, &error))
        m_session.message(error);
}

void HistoryPage::btnReportClick()
{
    // With no current device there is nothing to report.
    if (m_model.deviceSlot() < 0)
        return;
    const QString path = m_session.dialogs().saveFileName(QStringLiteral("Report"), QStringLiteral("Report.pdf"),
                                                          QStringLiteral("PDF document (*.pdf)"));
    if (path.isEmpty())
        return;
    // The busy cursor lasts while the report is built and written.
    BusyCursorScope busy(m_session);
    // Every group of the device that the group list marks, with the "Auto" edit's count.
    const ReportContent content =
        reportContent(m_session, m_settings, {}, m_model.autoSelect, QDateTime::currentDateTime());
    QString error;
    if (!writeReportPdf(content, path, &error)) {
        m_session.message(error);
        return;
    }
    // Success shows the saved file's path in status panel 4.
    m_session.status(4, QStringLiteral("Report saved: ") + path);
}

} // namespace kvl
