// The group file: field offsets and sizes, a byte-for-byte round trip that keeps fillers
// and unused fields, a missing file as reset groups, and a damaged file reported.

#include "app/errorlog.h"
#include "results/groupfile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace kvl;

class GroupFileTest : public QObject {
    Q_OBJECT
private slots:
    void fieldsAtTheirOffsets();
    void roundTripKeepsEveryByte();
    void missingAndShortFiles();
};

void GroupFileTest::fieldsAtTheirOffsets()
{
    QCOMPARE(_3DSGroupList::FileSize, 212992);
    QCOMPARE(_3DSGroupInfo::Size, 52 + 255 * _3DSSensorInfo::Size);

    _3DSGroupList list;
    _3DSGroupInfo &g = list[2];
    g.Use_flg = true;
    g.ResultUnit = 3;
    g.Mode = 2;
    g.SensorType = Type3DS_Tunnel;
    g.InitDateTime = QStringLiteral("2023-05-01,12:00:00 and more"); // cut to 19
    g.XStartCh = 9;
    g.YStartCh = 17;
    g.SensorQtn = 4;
    g.SensorLength = 1000;
    g.SensorInfo[3].P_Offset = 1.5f;
    g.SensorInfo[3].R_Offset = -0.25f;
    g.SensorInfo[3].HexID = QStringLiteral("0008");
    const QByteArray bytes = list.toBytes();
    QCOMPARE(bytes.size(), 212992);

    const char *base = bytes.constData() + 2 * 13312;
    QCOMPARE(base[0], char(1));
    QCOMPARE(qFromLittleEndian<qint32>(base + 4), 3);
    QCOMPARE(qFromLittleEndian<qint32>(base + 8), 2);
    QCOMPARE(qFromLittleEndian<qint32>(base + 12), 3);
    QCOMPARE(QByteArray(base + 16, 20), QByteArray("\x13" "2023-05-01,12:00:00"));
    QCOMPARE(qFromLittleEndian<qint32>(base + 36), 9);
    QCOMPARE(qFromLittleEndian<qint32>(base + 40), 17);
    QCOMPARE(qFromLittleEndian<qint32>(base + 44), 4);
    QCOMPARE(qFromLittleEndian<qint32>(base + 48), 1000);
    const char *sensor = base + 52 + 3 * 52;
    QCOMPARE(QByteArray(sensor + 4, 5), QByteArray("\x04" "0008"));
    QCOMPARE(qFromLittleEndian<float>(sensor + 32), 1.5f);
    QCOMPARE(qFromLittleEndian<float>(sensor + 44), -0.25f);
    // Everything else of the fresh list is zero.
    QByteArray rest = bytes;
    const int group = 2 * 13312;
    const int sensorAt = group + 52 + 3 * 52;
    for (const auto &[from, length] : {std::pair{group, 52}, {sensorAt + 4, 5}, {sensorAt + 32, 4}, {sensorAt + 44, 4}})
        rest.replace(from, length, QByteArray(length, '\0'));
    QCOMPARE(rest, QByteArray(212992, '\0'));
}

void GroupFileTest::roundTripKeepsEveryByte()
{
    QTemporaryDir dir;
    const QString path = _3DSGroupList::filePath(dir.path(), QStringLiteral("Pump1"));
    QVERIFY(path.endsWith(QStringLiteral("/s3DS_Pump1.dat")));

    // Random bytes everywhere (fillers, unused fields, bytes after each text), but valid
    // string lengths and no NaN bit patterns in the floats the program rewrites.
    QByteArray image(_3DSGroupList::FileSize, '\0');
    QRandomGenerator rng(520);
    for (char &c : image)
        c = char(rng.bounded(256));
    for (int g = 0; g < 16; ++g) {
        char *group = image.data() + g * 13312;
        group[16] = char(rng.bounded(20));
        for (int k = 0; k < 255; ++k) {
            char *s = group + 52 + k * 52;
            s[4] = char(rng.bounded(5));
            s[9] = char(rng.bounded(3));
            s[16] = char(rng.bounded(3));
            for (int off : {24, 28, 32, 36, 40, 44})
                qToLittleEndian<float>(float(rng.bounded(90.0)), s + off);
        }
    }
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(image);
    }
    _3DSGroupList list;
    list.Setting3DSOpen(path);
    list.Setting3DSSave(path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    QCOMPARE(saved.size(), image.size());
    for (qsizetype i = 0; i < saved.size(); ++i) {
        if (saved[i] != image[i])
            QFAIL(qPrintable(QStringLiteral("first difference at byte %1").arg(i)));
    }

    // A change touches its own field only.
    list[5].SensorInfo[7].P_Offset = 12.5f;
    const QByteArray changed = list.toBytes();
    const int at = 5 * 13312 + 52 + 7 * 52 + 32;
    QCOMPARE(changed.left(at), image.left(at));
    QCOMPARE(changed.mid(at + 4), image.mid(at + 4));
}

void GroupFileTest::missingAndShortFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s3DS_X.dat"));
    _3DSGroupList list;
    list[0].Use_flg = true;
    list[0].SensorQtn = 3;
    list[0].SensorInfo[1].P_Offset = 2;
    list.Setting3DSOpen(path); // missing: reset, nothing written
    QVERIFY(!list[0].Use_flg);
    QCOMPARE(list[0].SensorQtn, 0);
    QCOMPARE(list[0].SensorInfo[1].P_Offset, 0.0f);
    QVERIFY(!QFile::exists(path));

    list[0].Use_flg = true;
    list[0].XStartCh = 7;
    list[1].Use_flg = true;
    list.Setting3DSSave(path);
    QVERIFY(QFile::resize(path, 13312 + 100)); // group 1 is cut
    // A damaged file lends no group: neither what it held nor what was in memory before
    // (another device's groups).
    _3DSGroupList loaded;
    loaded[2].Use_flg = true;
    loaded[2].SensorQtn = 12;
    QVERIFY_THROWS_EXCEPTION(PlatformError, loaded.Setting3DSOpen(path));
    for (int g = 0; g < _3DSGroupList::GroupCount; ++g) {
        QVERIFY(!loaded[g].Use_flg);
        QCOMPARE(loaded[g].SensorQtn, 0);
    }
    QCOMPARE(loaded.toBytes(), QByteArray(_3DSGroupList::FileSize, '\0'));
}

QTEST_APPLESS_MAIN(GroupFileTest)
#include "tst_groupfile.moc"
