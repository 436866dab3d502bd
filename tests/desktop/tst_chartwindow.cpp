// The 3DS chart window on the offscreen platform: opened from "3DS Chart" for the
// selected device, both chart kinds drawn from a data file with several date-times
// checked, the group choice, storing on close (a failure goes to the error handler and
// the window still hides) and "Save Picture". With KVL_CHART_SHOTS set to a folder, the
// window is grabbed into it to look at.

#include "chartdraw/chartdrawing.h"
#include "desktop/chartwindow.h"
#include "desktop/mainwindow.h"
#include "registry/deviceregistry.h"
#include "registry/devicetreeactions.h"
#include "results/chartsettings.h"
#include "support/recordinghooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <cmath>
#include <memory>

using namespace kvl;

namespace {

// Twelve days of a chain of four profile sensors (channels 1-4) and a tunnel of four
// (X in channels 5-8, Y in 9-12), the later days moved further.
void writeResults(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (int day = 1; day <= 12; ++day) {
        QString line = QStringLiteral("24-05-%1,12:00:00").arg(day, 2, 10, QLatin1Char('0'));
        for (int k = 0; k < 4; ++k)
            line += QStringLiteral(",%1").arg(day * 0.4 * (k + 1), 0, 'f', 3);
        for (int k = 0; k < 4; ++k)
            line += QStringLiteral(",%1").arg(1000.0 * std::cos(M_PI * (k + 1) / 5.0) + day * 2.0, 0, 'f', 3);
        for (int k = 0; k < 4; ++k)
            line += QStringLiteral(",%1").arg(1000.0 * std::sin(M_PI * (k + 1) / 5.0) - day * 3.0, 0, 'f', 3);
        f.write(line.toLatin1() + "\r\n");
    }
}

QString shots() { return qEnvironmentVariable("KVL_CHART_SHOTS"); }

} // namespace

class ChartWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void profileAndTunnelFromTheWindow();
    void closingStoresAndReportsAFailure();
    void shortSettingsFileLosesNoWholeRecord();

private:
    void openMain();
    void checkItems(QListWidget *list, std::initializer_list<int> rows);

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<TfKVL520_Main> m_window;
    test::RecordingHooks m_hooks;
    QString m_results;
};

void ChartWindowTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_hooks = {};
    DeviceRegistry registry;
    registry[0].DeviceSet.DeviceName = QStringLiteral("Demo Logger");
    registry[0].DeviceSet.LogID = QStringLiteral("01");
    registry.SettingSave(m_home->path());
    m_results = m_home->filePath(QStringLiteral("CR000_3DS.TXT"));
    writeResults(m_results);

    ChartSettings settings;
    GroupInfo &info = settings.device(0);
    info.FilePath = m_results;
    info.SensorType = QStringLiteral("3DS-H");
    info.ChartSets[0] = ChartSet{};
    info.ChartSets[0].Use_flg = true;
    info.ChartSets[0].XStartNo = 1;
    info.ChartSets[0].Qtn = 4;
    info.ChartSets[1].Use_flg = true;
    info.ChartSets[1].XStartNo = 5;
    info.ChartSets[1].YStartNo = 9;
    info.ChartSets[1].Qtn = 4;
    for (ChartSet &set : info.ChartSets) {
        set.ViewStartTime = daysFromDateTime(QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
        set.ViewEndTime = daysFromDateTime(QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
    }
    settings.save(m_home->filePath(ChartSettings::fileName()));
}

void ChartWindowTest::cleanup()
{
    m_window.reset();
    m_home.reset();
}

void ChartWindowTest::openMain()
{
    m_window = std::make_unique<TfKVL520_Main>(m_home->path());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->session().setDialogs(&m_hooks);
    m_window->treeActions().ProjectViewClick(0);
    QCOMPARE(m_window->session().Selected_index, 0);
}

void ChartWindowTest::checkItems(QListWidget *list, std::initializer_list<int> rows)
{
    for (const int row : rows) {
        QListWidgetItem *item = list->item(row);
        QVERIFY(item);
        item->setCheckState(Qt::Checked); // as a click on its box does
    }
}

void ChartWindowTest::profileAndTunnelFromTheWindow()
{
    openMain();
    Tf3DSChart *chart = m_window->chartWindow();
    QVERIFY(chart && chart->isHidden());
    QTest::mouseClick(m_window->btn3DSChart, Qt::LeftButton);
    QVERIFY(chart->isVisible());
    QVERIFY(chart->isMaximized());
    QCOMPARE(chart->windowTitle(), QStringLiteral("3DS ChartView"));
    QCOMPARE(chart->pnl3DSChartTitle->text(), QStringLiteral("3DS Chart[Demo Logger:Group1]"));
    QCOMPARE(chart->PageControl->currentIndex(), 0);
    QCOMPARE(chart->clb3DSGroupList->item(0)->checkState(), Qt::Checked);
    QCOMPARE(chart->clb3DSGroupList->item(2)->checkState(), Qt::Unchecked);
    QCOMPARE(chart->lbe3DSSensorQtn->text(), QStringLiteral("4"));
    QCOMPARE(chart->lbeRawDatapath->text(), m_results);

    // The ChartView page: the profile box, twelve date-times, three of them drawn.
    chart->PageControl->setCurrentIndex(1);
    QVERIFY(chart->grb3DS_H_Chart->isVisible());
    QVERIFY(!chart->grb3DS_T_Chart->isVisible());
    QCOMPARE(chart->clbDateTimeList->count(), 12);
    // Nothing ticked yet: the chart says what to do.
    QVERIFY(chart->lblHintH->isVisible());
    QCOMPARE(chart->lblHintH->text(), QStringLiteral("Tick date-times in the list, or press Auto"));
    QVERIFY(chart->lblHintH->geometry().contains(chart->crtH->rect().center()));
    checkItems(chart->clbDateTimeList, {0, 5, 11});
    QVERIFY(!chart->lblHintH->isVisible());
    QCOMPARE(chart->crtH->chart()->series().size(), 3);
    QCOMPARE(chart->stg3DSDataH->rowCount(), 3);
    QCOMPARE(chart->stg3DSDataH->item(2, 0)->text(), QStringLiteral("24-05-12,12:00:00"));
    QCOMPARE(chart->stg3DSDataH->item(2, 4)->text(), QStringLiteral("19.2"));
    QVERIFY(chart->crtH->chart()->legend()->isVisible());
    chart->ckbLegendView->click();
    QVERIFY(!chart->crtH->chart()->legend()->isVisible());
    chart->ckbLegendView->click();
    QTest::qWait(50);
    if (!shots().isEmpty())
        chart->grab().save(shots() + QStringLiteral("/window-profile.png"));

    // "Save Picture" of the chart in front.
    const QString picture = m_home->filePath(QStringLiteral("profile.png"));
    m_hooks.paths << picture;
    chart->btnSavePicture->click();
    QVERIFY(m_hooks.messages.isEmpty());
    QVERIFY(!QImage(picture).isNull());
    QCOMPARE(chart->crtH->chart()->series().size(), 3); // still drawn in the window

    // Group2 as a tunnel: the kind chosen and applied, then the curves from (0, 0).
    chart->PageControl->setCurrentIndex(0);
    chart->clb3DSGroupList->setCurrentRow(1);
    QCOMPARE(chart->pnl3DSChartTitle->text(), QStringLiteral("3DS Chart[Demo Logger:Group2]"));
    QCOMPARE(chart->lbe3DSStartCh->text(), QStringLiteral("5"));
    chart->cbb3DSSensorType->setCurrentText(QStringLiteral("3DS-Tunnel"));
    chart->btn3DSApply->click();
    chart->PageControl->setCurrentIndex(1);
    QVERIFY(chart->grb3DS_T_Chart->isVisible());
    QVERIFY(!chart->grb3DS_H_Chart->isVisible());
    // As wide as high (653), as far as the box (580 wide on the offscreen screen, less its
    // margins) has room.
    QCOMPARE(chart->grb3DS_T_Chart->size(), QSize(580, 702));
    QCOMPARE(chart->crtTCS->size(), QSize(562, 653));
    chart->edtAutoSelect->setText(QStringLiteral("4"));
    chart->model().autoSelect = QStringLiteral("4");
    chart->Button1->click(); // 12 / 4: items 0, 3, 6, 9 and the last
    QCOMPARE(chart->crtTCS->chart()->series().size(), 5);
    auto *outline = qobject_cast<QLineSeries *>(chart->crtTCS->chart()->series().first());
    QCOMPARE(outline->at(0), QPointF(0, 0));
    QCOMPARE(outline->count(), 5);
    QCOMPARE(chart->stg3DSDataTY->rowCount(), 5);
    // Equal scales: a millimetre as long across as up.
    QChart *tunnel = chart->crtTCS->chart();
    layOutNow(tunnel);
    const auto scale = [tunnel](Qt::Orientation o) {
        const auto *a = qobject_cast<QValueAxis *>(tunnel->axes(o).first());
        return (a->max() - a->min()) / (o == Qt::Horizontal ? tunnel->plotArea().width() : tunnel->plotArea().height());
    };
    QVERIFY(qAbs(scale(Qt::Horizontal) - scale(Qt::Vertical)) <= 0.01 * scale(Qt::Vertical));
    // "Auto Chart size": 653 x 1000 / 1000 wide, again as far as the box has room.
    chart->ckbAutoTCSChartSize->click();
    QCOMPARE(bottomAxisMaximum(tunnel), 1000.0);
    QCOMPARE(leftAxisMaximum(tunnel), 1000.0);
    QCOMPARE(chart->crtTCS->size(), QSize(562, 653));
    QTest::qWait(50);
    if (!shots().isEmpty())
        chart->grab().save(shots() + QStringLiteral("/window-tunnel.png"));

    chart->Button2->click(); // "UncheckAll"
    QVERIFY(chart->crtTCS->chart()->series().isEmpty());
}

void ChartWindowTest::closingStoresAndReportsAFailure()
{
    openMain();
    Tf3DSChart *chart = m_window->chartWindow();
    QTest::mouseClick(m_window->btn3DSChart, Qt::LeftButton);
    chart->lbe3DSSensorQtn->setText(QStringLiteral("3"));
    chart->model().quantity = QStringLiteral("3");
    chart->close();
    QVERIFY(chart->isHidden());
    ChartSettings stored;
    stored.open(m_home->filePath(ChartSettings::fileName()));
    QCOMPARE(stored.device(0).ChartSets[0].Qtn, 3);

    // The settings file cannot be replaced: the error is logged, the program goes on.
    const QString path = m_home->filePath(ChartSettings::fileName());
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path));
    QTest::mouseClick(m_window->btn3DSChart, Qt::LeftButton);
    chart->close();
    QVERIFY(chart->isHidden());
    QVERIFY(m_window->session().LogMessage.contains(ChartSettings::fileName()));
    QVERIFY(m_window->isVisible());
}

// A settings file cut short (devices 0 and 5 whole, the rest cut): start, open the chart of
// device 0 and close it. The file is whole again with devices 0 and 5 as they were, and
// the damaged file is kept beside it; the read error is reported once.
void ChartWindowTest::shortSettingsFileLosesNoWholeRecord()
{
    const QString path = m_home->filePath(ChartSettings::fileName());
    ChartSettings settings;
    settings.open(path);
    settings.device(5).FilePath = QStringLiteral("device five");
    settings.device(5).ChartSets[3].Qtn = 7;
    settings.save(path);
    QVERIFY(QFile::resize(path, 8000000));
    QFile cut(path);
    QVERIFY(cut.open(QIODevice::ReadOnly));
    const QByteArray damaged = cut.readAll();
    cut.close();

    openMain();
    QVERIFY2(m_window->session().LogMessage.contains(ChartSettings::fileName()),
             qPrintable(m_window->session().LogMessage));
    Tf3DSChart *chart = m_window->chartWindow();
    QTest::mouseClick(m_window->btn3DSChart, Qt::LeftButton);
    chart->close();
    QVERIFY(chart->isHidden());

    QCOMPARE(QFileInfo(path).size(), ChartSettings::FileSize);
    ChartSettings stored;
    stored.open(path);
    QCOMPARE(stored.device(0).FilePath, m_results);
    QCOMPARE(stored.device(0).ChartSets[1].YStartNo, 9);
    QCOMPARE(stored.device(5).FilePath, QStringLiteral("device five"));
    QCOMPARE(stored.device(5).ChartSets[3].Qtn, 7);
    QFile kept(path + QStringLiteral(".bad"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), damaged);
}

QTEST_MAIN(ChartWindowTest)
#include "tst_chartwindow.moc"
