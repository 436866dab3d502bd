// The chart settings file: its size, the offsets of every field, a byte-identical round
// trip that keeps the bytes no field covers, the missing, short and unwritable cases,
// and date-times as days since 30 December 1899.

#include "app/errorlog.h"
#include "results/chartsettings.h"
#include "support/testfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstring>

using namespace kvl;
using namespace kvl::test;

namespace {

float floatAt(const QByteArray &bytes, qsizetype at)
{
    // Reads four bytes as little-endian bits and copies them into a float; memcpy avoids reading
    // the char buffer through a float pointer.
    const quint32 bits = qFromLittleEndian<quint32>(bytes.constData() + at);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

double doubleAt(const QByteArray &bytes, qsizetype at)
{
    // Does the same for an eight-byte double.
    const quint64 bits = qFromLittleEndian<quint64>(bytes.constData() + at);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace

class ChartSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void sizes();
    void fieldOffsets();
    void roundTripKeepsUncoveredBytes();
    void openMissingShortAndUnwritable();
    void days_data();
    void days();
};

void ChartSettingsTest::sizes()
{
    // 8790016 is 256 × 34336, where 34336 is the per-device stride that fieldOffsets uses.
    QCOMPARE(ChartSettings::FileSize, qint64(8790016));
    // The sets fill a device record exactly from their start: 544 + 16 × 2112 = 34336.
    QCOMPARE(ChartGroupInfoLayout::ChartSets + GroupInfo::GroupCount * ChartSet::Size, GroupInfo::Size);
    // The view end time is the last field, eight bytes long, and it closes the set.
    QCOMPARE(ChartSetLayout::ViewEndTime + 8, ChartSet::Size);
    // A default, all-zero settings object still serializes to the full file size.
    QCOMPARE(ChartSettings().toBytes().size(), ChartSettings::FileSize);
}

void ChartSettingsTest::fieldOffsets()
{
    ChartSettings settings;
    GroupInfo &info = settings.device(3);
    info.FilePath = QStringLiteral("/data/CR000.TXT");
    info.SensorType = QStringLiteral("3DS-Tunnel");
    ChartSet &set = info.ChartSets[2];
    set.Use_flg = true;
    set.XStartNo = 5;
    set.YStartNo = 9;
    set.Qtn = 4;
    set.Length = 1000;
    set.XOffset[0] = 1.5f;
    set.XOffset[255] = -2.25f;
    set.YOffset[7] = 0.125f;
    set.OffsetTime = QStringLiteral("24-05-12,12:00:00");
    set.ViewStartTime = 45424.0;
    set.ViewEndTime = 45430.5;

    const QByteArray bytes = settings.toBytes();
    // Device 3 starts at 3 × 34336, and its set 2 lies after the 544-byte head and two 2112-byte
    // sets.
    const qsizetype device = 3 * 34336;
    const qsizetype group = device + 544 + 2 * 2112;
    // Each string is a length byte followed by its characters: 15 for "/data/CR000.TXT" at 260,
    // with the text from 261.
    QCOMPARE(int(quint8(bytes[device + 260])), 15);
    QCOMPARE(bytes.mid(device + 261, 15), QByteArray("/data/CR000.TXT"));
    QCOMPARE(int(quint8(bytes[device + 516])), 10);
    QCOMPARE(bytes.mid(device + 517, 10), QByteArray("3DS-Tunnel"));
    // Layout of a set: the use flag at 0, little-endian int32 values at 4, 8, 12 and 16, 256
    // X-offset floats from 20, 256 Y-offset floats from 1044, the offset-time string at 2068, and
    // two doubles at 2096 and 2104.
    QCOMPARE(int(bytes[group + 0]), 1);
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + group + 4), 5);
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + group + 8), 9);
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + group + 12), 4);
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + group + 16), 1000);
    QCOMPARE(floatAt(bytes, group + 20), 1.5f);
    QCOMPARE(floatAt(bytes, group + 20 + 4 * 255), -2.25f);
    QCOMPARE(floatAt(bytes, group + 1044 + 4 * 7), 0.125f);
    QCOMPARE(int(quint8(bytes[group + 2068])), 17);
    QCOMPARE(bytes.mid(group + 2069, 17), QByteArray("24-05-12,12:00:00"));
    QCOMPARE(doubleAt(bytes, group + 2096), 45424.0);
    QCOMPARE(doubleAt(bytes, group + 2104), 45430.5);
    // Nothing else of the file changed.
    QByteArray rest = bytes;
    const QList<QPair<qsizetype, qsizetype>> fields{
        {device + 260, 16}, {device + 516, 11}, {group, 20}, {group + 20, 1024}, {group + 1044, 1024},
        {group + 2068, 18}, {group + 2096, 16}};
    for (const auto &[at, size] : fields)
        rest.replace(at, size, QByteArray(size, '\0'));
    QCOMPARE(rest, QByteArray(ChartSettings::FileSize, '\0'));

    // Texts longer than their field are cut to its capacity.
    info.SensorType = QStringLiteral("a sensor type of more than twenty");
    set.OffsetTime = QStringLiteral("2024-05-12,12:00:00.000");
    const QByteArray cut = settings.toBytes();
    // Both fields are cut to 20 characters, from 33 and 23 characters respectively.
    QCOMPARE(int(quint8(cut[device + 516])), 20);
    QCOMPARE(int(quint8(cut[group + 2068])), 20);
}

void ChartSettingsTest::roundTripKeepsUncoveredBytes()
{
    // A file full of noise, as a file written by another program may hold in its fillers.
    QByteArray noise(ChartSettings::FileSize, '\0');
    // A fixed seed gives every run the same noise.
    QRandomGenerator random(520);
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char(random.bounded(256));
    for (int d = 0; d < ChartSettings::DeviceCount; ++d) {
        char *device = noise.data() + qsizetype(d) * GroupInfo::Size;
        // Length bytes are kept below their field's capacity so the strings read back as written;
        // all other bytes stay random.
        device[0] = char(quint8(device[0]) % 200); // short strings within capacity
        device[260] = char(quint8(device[260]) % 200);
        device[516] = char(quint8(device[516]) % 21);
        for (int g = 0; g < GroupInfo::GroupCount; ++g)
            device[544 + g * 2112 + 2068] = char(quint8(device[544 + g * 2112 + 2068]) % 21);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("3DSChartSetting.dat"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(noise);
    }
    ChartSettings settings;
    settings.open(path);
    settings.save(path);
    // Opening and then saving gives the file back byte for byte, fillers included.
    QCOMPARE(readFile(path), noise);

    // A change touches its field only.
    settings.device(7).ChartSets[15].Qtn = 12;
    settings.save(path);
    const QByteArray changed = readFile(path);
    QCOMPARE(changed.size(), noise.size());
    // This is Qtn of device 7, set 15: 7 × 34336 + 544 + 15 × 2112 + 12.
    const qsizetype at = 7 * 34336 + 544 + 15 * 2112 + 12;
    QCOMPARE(qFromLittleEndian<qint32>(changed.constData() + at), 12);
    QCOMPARE(changed.first(at), noise.first(at));
    // Every byte except those four is still the original noise.
    QCOMPARE(changed.sliced(at + 4), noise.sliced(at + 4));
    ChartSettings again;
    again.open(path);
    QCOMPARE(again.device(7).ChartSets[15].Qtn, 12);
    QCOMPARE(again.toBytes(), changed);
}

void ChartSettingsTest::openMissingShortAndUnwritable()
{
    QTemporaryDir dir;
    ChartSettings settings;
    // A missing file reads as all zeros and raises no error.
    settings.open(dir.filePath(QStringLiteral("none.dat"))); // missing: all zero
    QCOMPARE(settings.toBytes(), QByteArray(ChartSettings::FileSize, '\0'));

    const QString path = dir.filePath(QStringLiteral("3DSChartSetting.dat"));
    settings.device(0).FilePath = QStringLiteral("kept");
    settings.save(path);
    // f is used only to cut the file below.
    QFile f(path);
    settings.device(1).FilePath = QStringLiteral("cut");
    settings.save(path);
    // Device 0 whole, device 1 cut: device 0 is kept, device 1 is empty, and the damaged
    // file is kept beside the original before anything writes it.
    QVERIFY(f.resize(GroupInfo::Size + 300));
    ChartSettings shortRead;
    QVERIFY_THROWS_EXCEPTION(PlatformError, shortRead.open(path));
    QCOMPARE(shortRead.device(0).FilePath, QStringLiteral("kept"));
    QCOMPARE(shortRead.device(1).FilePath, QString());
    // The copy has the damaged size, so it was made before anything wrote to the file.
    QCOMPARE(QFileInfo(path + QStringLiteral(".bad")).size(), GroupInfo::Size + 300);
    // The same damaged file opened again is not copied a second time.
    QVERIFY_THROWS_EXCEPTION(PlatformError, shortRead.open(path));
    QVERIFY(!QFile::exists(path + QStringLiteral(".bad1")));

    // A folder that is not there: the error is raised, nothing is written anywhere.
    QVERIFY_THROWS_EXCEPTION(PlatformError, settings.save(dir.filePath(QStringLiteral("gone/3DSChartSetting.dat"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("gone"))));
}

void ChartSettingsTest::days_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<QDateTime>("dateTime");
    // Days count from 30 December 1899, so 45424.5 is 12 May 2024 at noon.
    QTest::newRow("day zero") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    QTest::newRow("noon") << 45424.5 << QDateTime(QDate(2024, 5, 12), QTime(12, 0));
    QTest::newRow("quarter past six") << 2.25 << QDateTime(QDate(1900, 1, 1), QTime(6, 0));
    // Below zero, the whole part picks the day and the fraction still runs forward from it: -1.25
    // is 29 December at 06:00, not 28 December at 18:00.
    QTest::newRow("before day zero") << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0));
}

void ChartSettingsTest::days()
{
    QFETCH(double, days);
    QFETCH(QDateTime, dateTime);
    QCOMPARE(dateTimeFromDays(days), dateTime);
    // Both directions are checked, so each row is a round trip.
    QCOMPARE(daysFromDateTime(dateTime), days);
}

QTEST_GUILESS_MAIN(ChartSettingsTest)
#include "tst_chartsettings.moc"
