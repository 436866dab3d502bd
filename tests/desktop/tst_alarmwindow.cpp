// The alarm levels in the window: a device with levels its data cross is marked once the
// window shows (state, status panel 4, Alarm.log); the chart window's "Alarm levels" box
// shows the group's stored levels, stores typed ones (the mark follows at once), and the
// ChartView marks the points beyond a level.

#include "chartdraw/levelmarkers.h"
#include "desktop/alarmlevelsbox.h"
#include "desktop/chartwindow.h"
#include "desktop/desktophooks.h"
#include "desktop/receiveview.h"
#include "desktop/mainwindow.h"
#include "monitoring/alarmlevels.h"
#include "monitoring/alarmlog.h"
#include "monitoring/alarmwatch.h"
#include "registry/deviceregistry.h"
#include "registry/devicetreeactions.h"
#include "results/chartsettings.h"
#include "support/recordinghooks.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <QtCharts/QChartView>
#include <QtCharts/QScatterSeries>

using namespace kvl;

namespace {

QList<QPointF> markerPoints(QChart *chart, const QColor &color)
{
    QList<QPointF> points;
    for (QAbstractSeries *series : chart->series()) {
        auto *scatter = qobject_cast<QScatterSeries *>(series);
        if (scatter && scatter->color() == color)
            points += scatter->points();
    }
    return points;
}

} // namespace

class AlarmWindowTest : public QObject {
    Q_OBJECT
private slots:
    void markLevelsAndMarkers();
};

void AlarmWindowTest::markLevelsAndMarkers()
{
    QTemporaryDir home;
    DeviceRegistry registry;
    registry[0].DeviceSet.DeviceName = QStringLiteral("Chain");
    registry.SettingSave(home.path());
    const QString results = home.filePath(QStringLiteral("Chain_3DS.TXT"));
    QFile data(results);
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.write("24-05-01,12:00:00,1.0,0.5\r\n24-05-02,12:00:00,2.5,1.0\r\n24-05-03,12:00:00,4.5,1.5\r\n");
    data.close();
    ChartSettings settings;
    GroupInfo &info = settings.device(0);
    info.FilePath = results;
    info.SensorType = QStringLiteral("3DS-H");
    info.ChartSets[0].Use_flg = true;
    info.ChartSets[0].XStartNo = 1;
    info.ChartSets[0].Qtn = 2;
    info.ChartSets[0].ViewStartTime = daysFromDateTime(QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    info.ChartSets[0].ViewEndTime = daysFromDateTime(QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
    settings.save(home.filePath(ChartSettings::fileName()));
    QFile levels(AlarmLevels::filePath(home.path()));
    QVERIFY(levels.open(QIODevice::WriteOnly));
    levels.write("[Chain/Group1]\r\nAlert=2\r\nAlarm=4\r\n");
    levels.close();

    TfKVL520_Main w(home.path());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    test::RecordingHooks hooks;
    w.session().setDialogs(&hooks);

    // Marked once the window shows, without a calculation; the changes are logged.
    QTRY_COMPARE(w.alarms().state(QStringLiteral("Chain")), AlarmState::Alarm);
    QTRY_VERIFY2(w.statusPanels().text(4).startsWith(QStringLiteral("Alarm level reached: Chain Group1 Data1: alarm")),
                 qPrintable(w.statusPanels().text(4)));
    QFile log(AlarmLog::filePath(home.path()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll().count('\n'), 2);
    log.close();

    // The chart window's box shows Group1's levels.
    w.treeActions().ProjectViewClick(0);
    Tf3DSChart *chart = w.chartWindow();
    chart->openFor(w.treeActions().tree().selected());
    AlarmLevelsBox *box = chart->grbAlarmLevels;
    QCOMPARE(box->edtAlert->text(), QStringLiteral("2"));
    QCOMPARE(box->edtAlarm->text(), QStringLiteral("4"));

    // The ChartView marks the points beyond the levels of the date-times drawn.
    chart->PageControl->setCurrentIndex(1);
    QCOMPARE(chart->clbDateTimeList->count(), 3);
    for (int row : {1, 2})
        chart->clbDateTimeList->item(row)->setCheckState(Qt::Checked);
    QChart *profile = chart->crtH->chart();
    QCOMPARE(markerPoints(profile, alarmColor(AlarmState::Alert)), (QList<QPointF>{{1, 2.5}}));
    QCOMPARE(markerPoints(profile, alarmColor(AlarmState::Alarm)), (QList<QPointF>{{1, 4.5}}));

    // New levels typed and stored: the file, the mark and the markers follow at once.
    chart->PageControl->setCurrentIndex(0);
    box->edtAlert->selectAll();
    QTest::keyClicks(box->edtAlert, QStringLiteral("5"));
    box->edtAlarm->selectAll();
    QTest::keyClicks(box->edtAlarm, QStringLiteral("10"));
    QTest::mouseClick(box->btnTryLevels, Qt::LeftButton);
    QCOMPARE(box->lstTriedChanges->count(), 0);
    QTest::mouseClick(box->btnSetLevels, Qt::LeftButton);
    QVERIFY2(box->lblLevelsResult->text().contains(QStringLiteral("stored")), qPrintable(box->lblLevelsResult->text()));
    AlarmLevels stored;
    QVERIFY(stored.load(AlarmLevels::filePath(home.path())));
    QCOMPARE(*stored.levels(QStringLiteral("Chain"), 1)->alert, 5.0);
    QCOMPARE(w.alarms().state(QStringLiteral("Chain")), AlarmState::Normal);
    QVERIFY(markerPoints(profile, alarmColor(AlarmState::Alarm)).isEmpty());
    QVERIFY(hooks.messages.isEmpty());
}

QTEST_MAIN(AlarmWindowTest)
#include "tst_alarmwindow.moc"
