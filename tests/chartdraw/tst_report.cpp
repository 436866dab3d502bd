// A device's report: the table values of a small hand-made file (latest reading, change,
// rate against the last line at least 24 hours older, readings that are missing, a
// tunnel sensor), which groups it holds, and the A4 PDF with its planned pages (a long
// sensor table and a long alarm log run onto further pages) and the table's texts.

#include "chartdraw/reportpages.h"
#include "monitoring/reportcontent.h"
#include "results/chartsettings.h"
#include "support/testrig.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace kvl;
using namespace kvl::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Channels 1 ... 4; the line of 24-05-11 has no number for channel 2; the last line lies
// after the date filter.
const QByteArray DataFile = "24-05-10,00:00:00,1.000,2.000,0.500,0.000\r\n"
                            "24-05-10,12:00:00,1.500,2.500,0.500,0.000\r\n"
                            "24-05-11,06:00:00,2.000,x,3.500,4.000\r\n"
                            "24-06-02,00:00:00,9,9,9,9\r\n";

struct ReportRig {
    TestRig rig;
    ChartSettings settings;

    explicit ReportRig(const QString &kind)
    {
        rig.registry[0].DeviceSet.DeviceName = u"Slope A"_s;
        rig.session.Selected_index = 0;
        const QString path = rig.home.filePath(u"A_3DS.TXT"_s);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(DataFile);
        GroupInfo &device = settings.device(0);
        device.FilePath = path;
        device.SensorType = kind;
        for (int g : {0, 2}) {
            ChartSet &set = device.ChartSets[size_t(g)];
            set.Use_flg = g == 0;
            set.XStartNo = 1;
            set.YStartNo = 3;
            set.Qtn = 2;
            set.XOffset = {1.0f, 2.0f};
            set.YOffset = {0.5f, 0.0f};
            set.ViewStartTime = daysFromDateTime(QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
            set.ViewEndTime = daysFromDateTime(QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
        }
    }

    ReportContent content(const QList<int> &groups = {})
    {
        return reportContent(rig.session, settings, groups, u"10"_s, QDateTime(QDate(2024, 6, 3), QTime(8, 0)));
    }
};

QStringList rowTexts(const ReportGroup &group)
{
    QStringList out;
    for (const ReportSensorRow &row : group.rows)
        out << u"Data%1 %2 %3 %4 %5 %6"_s.arg(row.sensor)
                   .arg(row.dateTime, row.latest, row.change, row.rate, row.state);
    return out;
}

} // namespace

class ReportTest : public QObject {
    Q_OBJECT

private slots:
    void tableValues_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("rows");
        // Sensor 1: change 2 - 1 = 1 at 24-05-11 06:00; 30 hours earlier it was 0: 0.8 a day.
        // Sensor 2: its latest reading is at 24-05-10 12:00, with nothing 24 hours older.
        QTest::newRow("profile") << u"3DS-H"_s
                                 << QStringList{u"Data1 24-05-11,06:00:00 2.0 1.0 0.8 -"_s,
                                                u"Data2 24-05-10,12:00:00 2.5 0.5 - -"_s};
        // Sensor 1: (2 - 1, 3.5 - 0.5) -> 3.162 from (0, 0): 2.53 a day. Sensor 2's x
        // is missing at its last line, so its last reading is that of 24-05-10 12:00.
        QTest::newRow("tunnel") << u"3DS-Tunnel"_s
                                << QStringList{u"Data1 24-05-11,06:00:00 2.0 / 3.5 3.162 2.53 -"_s,
                                               u"Data2 24-05-10,12:00:00 2.5 / 0.0 0.5 - -"_s};
    }

    void tableValues()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, rows);
        ReportRig r(kind);
        const ReportContent content = r.content();
        QCOMPARE(content.deviceName, u"Slope A"_s);
        QCOMPARE(content.from, QDate(2024, 5, 1));
        QCOMPARE(content.to, QDate(2024, 5, 31));
        QCOMPARE(content.groups.size(), 1); // the marked group only
        const ReportGroup &group = content.groups.first();
        QCOMPARE(group.tunnel, kind == u"3DS-Tunnel");
        QCOMPARE(rowTexts(group), rows);
        QCOMPARE(group.history.lineCount(), 3); // the line of June lies after the filter
        // "Auto" with 10 asked of 3 date-times checks none by its rule: all are drawn.
        QCOMPARE(group.autoDateTimes.size(), 3);
        QCOMPARE(group.profile.series.size(), 3);
        QVERIFY(group.notes.isEmpty());
    }

    void listedGroupsAndMissingFile()
    {
        ReportRig r(u"3DS-H"_s);
        ReportContent content = r.content({2, 0, 2});
        QCOMPARE(content.groups.size(), 2);
        QCOMPARE(content.groups[0].group, 2);
        QCOMPARE(content.groups[1].group, 0);

        r.settings.device(0).FilePath = r.rig.home.filePath(u"gone.TXT"_s);
        content = r.content();
        QCOMPARE(content.groups.size(), 1);
        QVERIFY(!content.groups[0].notes.isEmpty());
        QVERIFY(content.groups[0].notes.join(u' ').contains(u"gone.TXT"_s));
        QCOMPARE(content.groups[0].rows.size(), 0);
    }

    void pdfPages()
    {
        ReportContent content;
        content.deviceName = u"Slope A"_s;
        content.title = u"Report Slope A"_s;
        content.made = QDateTime(QDate(2024, 6, 3), QTime(8, 0));
        for (int g = 0; g < 2; ++g) {
            ReportGroup group;
            group.group = g * 3;
            for (int k = 1; k <= (g == 0 ? 45 : 2); ++k)
                group.rows << ReportSensorRow{k, u"24-05-11,06:00:00"_s, u"%1.5"_s.arg(k), u"%1.345"_s.arg(k),
                                              u"0.25"_s, k == 7 ? u"alarm"_s : u"normal"_s};
            content.groups << group;
        }
        for (int i = 0; i < 130; ++i)
            content.alarmLog << u"24-05-11 06:00:00 Slope A 1 %1 alarm 1.5 1.0"_s.arg(1000 + i);

        const QList<ReportPagePlan> plan = planReportPages(content);
        QList<ReportPagePlan::Kind> kinds;
        for (const ReportPagePlan &page : plan)
            kinds << page.kind;
        using K = ReportPagePlan;
        QCOMPARE(kinds, (QList<ReportPagePlan::Kind>{K::Title, K::Charts, K::Table, K::Table, K::Charts, K::Table,
                                                     K::AlarmLog, K::AlarmLog, K::AlarmLog}));
        QCOMPARE(plan[3].firstRow, ReportTableRowsPerPage);
        QCOMPARE(plan[3].rowCount, 5);

        QTemporaryDir dir;
        const QString path = dir.filePath(u"report.pdf"_s);
        QString error;
        QVERIFY2(writeReportPdf(content, path, &error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        static const QRegularExpression page(u"/Type\\s*/Page[^s]"_s);
        QCOMPARE(QString::fromLatin1(pdf).count(page), plan.size());
        QVERIFY(pdf.contains("/MediaBox [0 0 595"));  // A4 wide

        // The table's texts, read back from the pages when the PDF tools are at hand.
        const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QProcess text;
        text.start(pdftotext, {u"-layout"_s, path, u"-"_s});
        QVERIFY(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY(out.contains(u"Report Slope A"_s));
        QVERIFY(out.contains(u"Data45"_s));
        static const QRegularExpression row7(u"Data7\\s+24-05-11,06:00:00\\s+7\\.5\\s+7\\.345\\s+0\\.25\\s+alarm"_s);
        QVERIFY2(out.contains(row7), qPrintable(out.left(2000)));
        QVERIFY(out.contains(u"Slope A 1 1000 alarm"_s)); // the log's first line and its last
        QVERIFY(out.contains(u"Slope A 1 1129 alarm"_s));

        // An unwritable place: reported, nothing half-written.
        QVERIFY(!writeReportPdf(content, dir.filePath(u"no/such/folder/r.pdf"_s), &error));
        QVERIFY(error.contains(u"no/such/folder"_s));
    }
};

QTEST_MAIN(ReportTest)
#include "tst_report.moc"
