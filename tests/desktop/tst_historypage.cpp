// The chart window's "History" page on the offscreen platform: one curve per sensor of the
// group chosen on the Setup page over the date filter, the sensor list and the pickers
// redrawing what is in memory, the tool tip's text, a tunnel group's lengths, "Save
// Picture" and "Report". With KVL_CHART_SHOTS set to a folder, the page is grabbed into it.

#include "chartdraw/historychart.h"
#include "desktop/chartwindow.h"
#include "desktop/historypage.h"
#include "desktop/mainwindow.h"
#include "registry/deviceregistry.h"
#include "registry/devicetreeactions.h"
#include "results/chartsettings.h"
#include "support/recordinghooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

#include <cmath>
#include <memory>

using namespace kvl;
using namespace Qt::Literals::StringLiterals;

namespace {

// Twelve days at noon: channels 1-4 a profile chain (sensor k moves 0.4 k a day), channels
// 5-8 and 9-12 a tunnel's X and Y (each sensor moves by (3, 4) a day: 5 a day).
void writeResults(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (int day = 1; day <= 12; ++day) {
        QString line = u"24-05-%1,12:00:00"_s.arg(day, 2, 10, QLatin1Char('0'));
        for (int k = 0; k < 4; ++k)
            line += u",%1"_s.arg(day * 0.4 * (k + 1), 0, 'f', 3);
        for (int k = 0; k < 4; ++k)
            line += u",%1"_s.arg(100.0 * k + day * 3.0, 0, 'f', 3);
        for (int k = 0; k < 4; ++k)
            line += u",%1"_s.arg(50.0 * k + day * 4.0, 0, 'f', 3);
        f.write(line.toLatin1() + "\r\n");
    }
}

QList<QLineSeries *> curves(QChartView *view)
{
    QList<QLineSeries *> out;
    for (QAbstractSeries *series : view->chart()->series()) {
        if (!isLevelLine(series))
            out << qobject_cast<QLineSeries *>(series);
    }
    return out;
}

QString shots() { return qEnvironmentVariable("KVL_CHART_SHOTS"); }

} // namespace

class HistoryPageTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        m_hooks = {};
        DeviceRegistry registry;
        registry[0].DeviceSet.DeviceName = u"Demo Logger"_s;
        registry[0].DeviceSet.LogID = u"01"_s;
        registry.SettingSave(m_home->path());
        const QString results = m_home->filePath(u"CR000_3DS.TXT"_s);
        writeResults(results);
        ChartSettings settings;
        GroupInfo &info = settings.device(0);
        info.FilePath = results;
        info.SensorType = u"3DS-H"_s;
        ChartSet &profile = info.ChartSets[0];
        profile.Use_flg = true;
        profile.XStartNo = 1;
        profile.Qtn = 4;
        profile.XOffset[1] = 0.8f; // sensor 2 starts from its first day's value
        ChartSet &tunnel = info.ChartSets[1];
        tunnel.XStartNo = 5;
        tunnel.YStartNo = 9;
        tunnel.Qtn = 4;
        for (ChartSet &set : info.ChartSets) {
            set.ViewStartTime = daysFromDateTime(QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
            set.ViewEndTime = daysFromDateTime(QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
        }
        settings.save(m_home->filePath(ChartSettings::fileName()));

        m_window = std::make_unique<TfKVL520_Main>(m_home->path());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->session().setDialogs(&m_hooks);
        m_window->treeActions().ProjectViewClick(0);
        QTest::mouseClick(m_window->btn3DSChart, Qt::LeftButton);
        m_chart = m_window->chartWindow();
        QVERIFY(m_chart && m_chart->isVisible());
    }

    void cleanup()
    {
        m_window.reset();
        m_home.reset();
    }

    void curvesFilterAndChoice()
    {
        QCOMPARE(m_chart->PageControl->tabText(2), u"History"_s);
        m_chart->PageControl->setCurrentIndex(2);
        HistoryPage *page = m_chart->TabSheetHistory;
        QCOMPARE(page->clbSensorList->count(), 4);
        QList<QLineSeries *> drawn = curves(page->crtHistory);
        QCOMPARE(drawn.size(), 4);
        QCOMPARE(drawn[1]->name(), u"Data2"_s);
        QCOMPARE(drawn[1]->count(), 12);
        // Sensor 2 minus its offset: 0 on the first day, 0.8 * 11 on the last.
        QVERIFY(std::fabs(drawn[1]->at(0).y()) < 1e-6);
        QVERIFY(std::fabs(drawn[1]->at(11).y() - 8.8) < 1e-6);
        QCOMPARE(wallClockOfAxis(qint64(drawn[1]->at(11).x())),
                 QDateTime(QDate(2024, 5, 12), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
        QCOMPARE(historyHoverText(drawn[1]->name(), wallClockOfAxis(qint64(drawn[1]->at(11).x())), 8.8),
                 u"Data2  24-05-12,12:00:00  8.8"_s);
        QTest::qWait(50);
        if (!shots().isEmpty())
            m_chart->grab().save(shots() + u"/window-history.png"_s);

        // The pickers redraw from memory, and are the window's date filter.
        page->dtpHistoryTo->setDate(QDate(2024, 5, 6));
        QCOMPARE(m_chart->model().viewTo, QDate(2024, 5, 6));
        drawn = curves(page->crtHistory);
        QCOMPARE(drawn[0]->count(), 6);
        // Unchecked sensors are not drawn; "Offset" off draws the raw values.
        page->clbSensorList->item(0)->setCheckState(Qt::Unchecked);
        page->clbSensorList->item(2)->setCheckState(Qt::Unchecked);
        drawn = curves(page->crtHistory);
        QCOMPARE(drawn.size(), 2);
        QCOMPARE(drawn[0]->name(), u"Data2"_s);
        page->ckbHistoryOffset->click();
        drawn = curves(page->crtHistory);
        QCOMPARE(drawn.size(), 2); // the sensor choice stays
        QVERIFY(std::fabs(drawn[0]->at(0).y() - 0.8) < 1e-6);
    }

    void tunnelGroupSavePictureAndReport()
    {
        m_chart->clb3DSGroupList->setCurrentRow(1);
        m_chart->cbb3DSSensorType->setCurrentText(u"3DS-Tunnel"_s);
        m_chart->btn3DSApply->click();
        m_chart->PageControl->setCurrentIndex(2);
        HistoryPage *page = m_chart->TabSheetHistory;
        const QList<QLineSeries *> drawn = curves(page->crtHistory);
        QCOMPARE(drawn.size(), 4);
        // No offsets: the length of (100 k + 3 d, 50 k + 4 d); sensor 1 on day 12: 60.
        QVERIFY(std::fabs(drawn[0]->at(11).y() - 60.0) < 1e-6);

        const QString picture = m_home->filePath(u"history.png"_s);
        m_hooks.paths << picture;
        page->btnHistorySavePicture->click();
        QVERIFY(m_hooks.messages.isEmpty());
        QVERIFY(!QImage(picture).isNull());

        const QString report = m_home->filePath(u"report.pdf"_s);
        m_hooks.paths << report;
        page->btnReport->click();
        QVERIFY2(m_hooks.messages.isEmpty(), qPrintable(m_hooks.messages.join(u'\n')));
        QFile pdf(report);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<TfKVL520_Main> m_window;
    Tf3DSChart *m_chart = nullptr;
    test::RecordingHooks m_hooks;
};

QTEST_MAIN(HistoryPageTest)
#include "tst_historypage.moc"
