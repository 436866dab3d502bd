// The History page's series from a small hand-made data file: values minus offsets on a
// profile chart, the length of the (x, y) change on a tunnel chart, the stored date
// filter, readings that are not numbers, lines without a date, and the file read the same
// under a "." and a "," locale.

#include "monitoring/historyseries.h"
#include "results/chartsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace kvl;
using namespace Qt::Literals::StringLiterals;

namespace {

// Date, time, then channels 1 ... 4. Sensor 2's line of 24-05-12 holds a text.
const QByteArray SampleFile = "24-05-10,00:00:00,1.000,2.000,0.500,0.000\r\n"
                              "24-05-11,06:30:00,1.250,2.500,3.500,4.000\r\n"
                              "not a date,12:00:00,9,9,9,9\r\n"
                              "\r\n"
                              "24-05-12,12:00:00,1.500,---,6.500,8.000\r\n"
                              "24-05-13,23:59:59,-1.000,2.000\r\n";

GroupInfo sampleDevice(const QString &kind, int xStart, int yStart, int quantity)
{
    GroupInfo device;
    device.FilePath = QStringLiteral("unused");
    device.SensorType = kind;
    ChartSet &set = device.ChartSets[1];
    set.XStartNo = xStart;
    set.YStartNo = yStart;
    set.Qtn = quantity;
    set.XOffset[0] = 1.0f;
    set.XOffset[1] = 2.0f;
    set.YOffset[0] = 0.5f;
    set.YOffset[1] = 0.0f;
    set.ViewStartTime = daysFromDateTime(QDateTime(QDate(2024, 5, 10), QTime(0, 0)));
    set.ViewEndTime = daysFromDateTime(QDateTime(QDate(2024, 5, 13), QTime(0, 0)));
    return device;
}

// "DATETIME=VALUE" per point (values with three decimals, NaN as "-").
QStringList pointTexts(const HistoryData &data, int series)
{
    QStringList out;
    const HistorySeries &s = data.series.at(series);
    for (qsizetype i = 0; i < data.lineCount(); ++i) {
        const double v = s.values.at(size_t(i));
        out << data.dateTimes.at(i) + u'=' + (std::isnan(v) ? QStringLiteral("-") : QString::number(v, 'f', 3));
    }
    return out;
}

} // namespace

class TestHistorySeries : public QObject {
    Q_OBJECT

private slots:
    void points_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("offsetOn");
        QTest::addColumn<QList<int>>("sensors");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("expected"); // one entry per series

        const QDate all(2024, 5, 13);
        QTest::newRow("profile, offsets subtracted")
            << u"C"_s << u"3DS-H"_s << true << QList<int>{} << all
            << QStringList{u"24-05-10,00:00:00=0.000 24-05-11,06:30:00=0.250 24-05-12,12:00:00=0.500 "
                           u"24-05-13,23:59:59=-2.000"_s,
                           u"24-05-10,00:00:00=0.000 24-05-11,06:30:00=0.500 24-05-12,12:00:00=- "
                           u"24-05-13,23:59:59=0.000"_s};
        QTest::newRow("profile, comma locale reads the same")
            << u"de_DE"_s << u"3DS-H"_s << true << QList<int>{2} << all
            << QStringList{u"24-05-10,00:00:00=0.000 24-05-11,06:30:00=0.500 24-05-12,12:00:00=- "
                           u"24-05-13,23:59:59=0.000"_s};
        QTest::newRow("profile, raw values")
            << u"C"_s << u"3DS-H"_s << false << QList<int>{1} << all
            << QStringList{u"24-05-10,00:00:00=1.000 24-05-11,06:30:00=1.250 24-05-12,12:00:00=1.500 "
                           u"24-05-13,23:59:59=-1.000"_s};
        // Sensor k's x is channel k, its y channel k + 2: (x - XOffset, y - YOffset).
        // Sensor 1 on 24-05-11: (0.25, 3.0) -> 3.0104; on 24-05-13 it has no y at all.
        QTest::newRow("tunnel, length of the change")
            << u"C"_s << u"3DS-Tunnel"_s << true << QList<int>{} << all
            << QStringList{u"24-05-10,00:00:00=0.000 24-05-11,06:30:00=3.010 24-05-12,12:00:00=6.021 "
                           u"24-05-13,23:59:59=-"_s,
                           u"24-05-10,00:00:00=0.000 24-05-11,06:30:00=4.031 24-05-12,12:00:00=- "
                           u"24-05-13,23:59:59=-"_s};
        QTest::newRow("date filter keeps its last day whole")
            << u"C"_s << u"3DS-H"_s << true << QList<int>{1} << QDate(2024, 5, 12)
            << QStringList{u"24-05-10,00:00:00=0.000 24-05-11,06:30:00=0.250 24-05-12,12:00:00=0.500"_s};
        QTest::newRow("date filter before every line")
            << u"C"_s << u"3DS-H"_s << true << QList<int>{1} << QDate(2024, 5, 9) << QStringList{QString()};
    }

    void points()
    {
        QFETCH(QString, locale);
        QFETCH(QString, kind);
        QFETCH(bool, offsetOn);
        QFETCH(QList<int>, sensors);
        QFETCH(QDate, to);
        QFETCH(QStringList, expected);

        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        const bool tunnel = kind == u"3DS-Tunnel";
        GroupInfo device = sampleDevice(kind, 1, tunnel ? 3 : 0, 2);
        device.ChartSets[1].ViewEndTime = daysFromDateTime(QDateTime(to, QTime(0, 0)));
        HistoryRequest request = historyRequest(device, 1);
        QCOMPARE(request.tunnel, tunnel);
        request.offsetOn = offsetOn;
        request.sensors = sensors;
        const HistoryData data = historyFromText(SampleFile, request);

        QStringList got;
        for (qsizetype s = 0; s < data.series.size(); ++s)
            got << pointTexts(data, int(s)).join(u' ');
        if (data.series.isEmpty())
            got << QString();
        QCOMPARE(got, expected);
        QCOMPARE(data.series.first().name, QStringLiteral("Data%1").arg(sensors.isEmpty() ? 1 : sensors.first()));
        QCOMPARE(data.unreadableLines, 1);
    }

    // Wall-clock times count every day as 24 hours, so differences are exact days.
    void times()
    {
        HistoryRequest request = historyRequest(sampleDevice(QStringLiteral("3DS-H"), 1, 0, 1), 1);
        request.from.reset();
        request.to.reset();
        const HistoryData data = historyFromText(SampleFile, request);
        QCOMPARE(data.lineCount(), 4);
        QCOMPARE(data.times[1] - data.times[0], qint64(30.5 * 3600 * 1000));
        QCOMPARE(wallClockDateTime(data.times[3]), QDateTime(QDate(2024, 5, 13), QTime(23, 59, 59), Qt::UTC));
        QCOMPARE(wallClockMsecs(QDate(2024, 5, 13), u"23:59:59"_s), data.times[3]);
        QVERIFY(!wallClockMsecs(QDate(2024, 5, 13), u"24:00:00"_s));
    }

    // A large file is read in blocks: lines cut by a block's end (also between CR and LF)
    // come out as from the whole text.
    void blocksReadAsTheWholeText()
    {
        QByteArray text(55, 'x');
        text += "\r\n"; // puts a CR as the last byte of the first block
        for (int i = 0; text.size() < 3'200'000; ++i)
            text += QByteArrayLiteral("24-05-10,00:00:00,1.000,2.000,") + QByteArray::number(i % 100000).rightJustified(8, '0')
                    + "\r\n";
        QCOMPARE(text.at((1 << 20) - 1), '\r');
        QTemporaryDir dir;
        HistoryRequest request;
        request.filePath = dir.filePath(u"big.TXT"_s);
        request.xStart = 1;
        request.quantity = 3;
        QFile file(request.filePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        HistoryData blocks;
        QString error;
        QVERIFY(readHistory(request, &blocks, &error));
        const HistoryData whole = historyFromText(text, request);
        QCOMPARE(blocks.lineCount(), qsizetype((text.size() - 57) / 40));
        QCOMPARE(blocks.unreadableLines, 1);
        QCOMPARE(blocks.lineCount(), whole.lineCount());
        QCOMPARE(blocks.series[2].values, whole.series[2].values);
        QCOMPARE(blocks.dateTimes, whole.dateTimes);
    }

    void missingFile()
    {
        HistoryRequest request;
        request.filePath = QStringLiteral("/nonexistent/CR000.TXT");
        HistoryData data;
        QString error;
        QVERIFY(!readHistory(request, &data, &error));
        QVERIFY2(error.contains(request.filePath), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestHistorySeries)
#include "tst_historyseries.moc"
