// Port preparation and the connection test's open and close: baud-rate, parity and
// stop-bit texts, COM names and system paths (ComPorts.ini and the usual convention),
// the port search, and the status texts of ComPortOpen and ComPortClose.

#include "link/comportmap.h"
#include "link/portadvice.h"
#include "support/testrig.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace kvl;
using namespace kvl::test;

namespace {

// Writes text to path, truncating any old file. A failed open ends only this helper through
// QVERIFY, and the calling test then goes on.
void writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Collects every text written to one panel, in order, so a test can count the writes or check
// their sequence; hooks.panels keeps only one text per panel.
QStringList panelWrites(const RecordingHooks &hooks, int panel)
{
    QStringList texts;
    for (const auto &[p, text] : hooks.statusWrites)
        if (p == panel)
            texts << text;
    return texts;
}

} // namespace

class PortSettingTest : public QObject {
    Q_OBJECT
private slots:
    void comPortSetting_data();
    void comPortSetting();
    void systemPortPath_data();
    void systemPortPath();
    void comPortSearch();
    void openAndCloseTexts();
    void openFailureIsSilent();
    void permissionAdviceNamesTheRemedy();
};

// The rig's port starts at 1200 baud with mark parity. A baud text that is not a number, or is
// empty, gives 115200, and a number the port does not take, such as 250000, gives 9600. Parity is
// found by keyword in any case. An empty or unknown text leaves mark parity, and in odd/none, NONE
// wins over ODD.
void PortSettingTest::comPortSetting_data()
{
    QTest::addColumn<QString>("baudText");
    QTest::addColumn<qint32>("baud");
    QTest::addColumn<QString>("parityText");
    QTest::addColumn<QSerialPort::Parity>("parity"); // the port starts with mark parity

    QTest::newRow("abc") << QStringLiteral("abc") << 115200 << QStringLiteral("even") << QSerialPort::EvenParity;
    QTest::newRow("unsupported 250000") << QStringLiteral("250000") << 9600 << QStringLiteral("Odd Parity")
                                        << QSerialPort::OddParity;
    QTest::newRow("9600, empty parity") << QStringLiteral("9600") << 9600 << QString() << QSerialPort::MarkParity;
    QTest::newRow("57600, None") << QStringLiteral("57600") << 57600 << QStringLiteral("None") << QSerialPort::NoParity;
    QTest::newRow("256000, SPACE") << QStringLiteral("256000") << 256000 << QStringLiteral("SPACE")
                                   << QSerialPort::SpaceParity;
    QTest::newRow("empty baud, unknown parity") << QString() << 115200 << QStringLiteral("x") << QSerialPort::MarkParity;
    QTest::newRow("NONE found before ODD") << QStringLiteral("110") << 110 << QStringLiteral("odd/none")
                                           << QSerialPort::NoParity;
}

void PortSettingTest::comPortSetting()
{
    QFETCH(QString, baudText);
    QFETCH(qint32, baud);
    QFETCH(QString, parityText);
    QFETCH(QSerialPort::Parity, parity);
    TestRig rig;
    rig.port.setBaudRate(1200);
    rig.port.setParity(QSerialPort::MarkParity);
    rig.port.setStopBits(QSerialPort::TwoStop);

    // COM 7 with a stop-bit text of 2; the check below expects one stop bit anyway.
    rig.link.COMPortSetting(7, baudText, parityText, QStringLiteral("2"));
    QCOMPARE(rig.port.baudRate(), baud);
    QCOMPARE(rig.port.parity(), parity);
    QCOMPARE(rig.port.stopBits(), QSerialPort::OneStop); // always one, whatever the text
    // The port is named by the system path of COM 7 under the rig's home folder, the folder where
    // ComPorts.ini is read from.
    QCOMPARE(rig.port.portName(), kvl::systemPortPath(7, rig.home.path()));
    QVERIFY(!rig.port.isOpen()); // prepared, not opened
}

// Without a mapping, COM1 to COM32 become /dev/ttyS0 to ttyS31, COM33 to COM64 become ttyUSB0 to
// ttyUSB31, and COM65 to COM96 become ttyACM0 to ttyACM31; COM64, for instance, is ttyUSB(64 -
// 33). A [Ports] entry wins over this and is matched in any case, with spaces allowed around the
// equals sign. Other sections are ignored, so COM7 falls back to ttyS6.
void PortSettingTest::systemPortPath_data()
{
    QTest::addColumn<QByteArray>("ini"); // empty: no ComPorts.ini
    QTest::addColumn<int>("com");
    QTest::addColumn<QString>("path");

    QTest::newRow("COM1") << QByteArray() << 1 << QStringLiteral("/dev/ttyS0");
    QTest::newRow("COM32") << QByteArray() << 32 << QStringLiteral("/dev/ttyS31");
    QTest::newRow("COM33") << QByteArray() << 33 << QStringLiteral("/dev/ttyUSB0");
    QTest::newRow("COM64") << QByteArray() << 64 << QStringLiteral("/dev/ttyUSB31");
    QTest::newRow("COM65") << QByteArray() << 65 << QStringLiteral("/dev/ttyACM0");
    QTest::newRow("COM96") << QByteArray() << 96 << QStringLiteral("/dev/ttyACM31");
    QTest::newRow("mapped pty") << QByteArray("[Ports]\r\nCOM7=/dev/pts/3\r\n") << 7 << QStringLiteral("/dev/pts/3");
    QTest::newRow("mapped, loose spelling") << QByteArray("[ports]\ncom7 = /dev/pts/4\n") << 7
                                            << QStringLiteral("/dev/pts/4");
    QTest::newRow("mapping overrides the convention") << QByteArray("[Ports]\nCOM3=/dev/ttyUSB0\n") << 3
                                                      << QStringLiteral("/dev/ttyUSB0");
    QTest::newRow("other section ignored") << QByteArray("[Other]\nCOM7=/dev/pts/3\n[Ports]\nCOM8=/dev/pts/8\n")
                                           << 7 << QStringLiteral("/dev/ttyS6");
}

void PortSettingTest::systemPortPath()
{
#ifdef Q_OS_WIN
    QSKIP("Windows opens \\\\.\\COMn directly");
#endif
    QFETCH(QByteArray, ini);
    QFETCH(int, com);
    QFETCH(QString, path);
    QTemporaryDir home;
    if (!ini.isEmpty())
        writeText(home.filePath(comPortIniFileName()), ini);
    QCOMPARE(kvl::systemPortPath(com, home.path()), path);
    // The reverse lookup must give back the same COM name for every row.
    QCOMPARE(comNameForSystemPath(path, home.path()), QStringLiteral("COM%1").arg(com));
}

// The search returns either the single text No COM Port or names of the form COMn. An unmapped
// pseudo-terminal has no COM name. A mapped entry is listed only while its file exists, and the
// list is sorted by the number after COM.
void PortSettingTest::comPortSearch()
{
#ifdef Q_OS_WIN
    QSKIP("the search lists the system's COM ports");
#endif
    QTemporaryDir home;
    // Real serial ports of this machine may be listed; each under a COM name.
    const QStringList plain = ComPortSearch(home.path());
    QVERIFY(!plain.isEmpty());
    if (plain != QStringList{QStringLiteral("No COM Port")}) {
        static const QRegularExpression comName(QStringLiteral("^COM\\d+$"));
        for (const QString &name : plain)
            QVERIFY2(comName.match(name).hasMatch(), qPrintable(name));
    }
    QCOMPARE(comNameForSystemPath(QStringLiteral("/dev/pts/5"), home.path()), QString());

    // A mapped entry appears under its COM name while its device exists.
    const QString present = home.filePath(QStringLiteral("pty-standin"));
    // An empty regular file is enough for a mapped entry to count as present.
    writeText(present, QByteArray());
    writeText(home.filePath(comPortIniFileName()),
              "[Ports]\nCOM77=" + present.toUtf8() + "\nCOM78=" + home.filePath(QStringLiteral("gone")).toUtf8() + "\n");
    const QStringList mapped = ComPortSearch(home.path());
    QVERIFY(mapped.contains(QStringLiteral("COM77")));
    QVERIFY(!mapped.contains(QStringLiteral("COM78")));
    QVERIFY(!mapped.contains(QStringLiteral("No COM Port")));
    // mid(3) drops the COM prefix so the order is numeric: COM9 sorts before COM77, unlike in a
    // text sort.
    QVERIFY(std::is_sorted(mapped.begin(), mapped.end(), [](const QString &a, const QString &b) {
        return a.mid(3).toInt() < b.mid(3).toInt();
    }));
}

void PortSettingTest::openAndCloseTexts()
{
    TestRig rig;
    rig.link.COMPortSetting(7, QStringLiteral("9600"), QStringLiteral("None"), QStringLiteral("1"));
    const QString name = rig.port.portName();

    // The session starts with no device selected, so open and close do nothing until
    // Selected_index is set.
    rig.link.ComPortOpen(); // no device selected: nothing
    QVERIFY(!rig.port.isOpen());
    QVERIFY(rig.hooks.statusWrites.isEmpty());

    rig.session.Selected_index = 0;
    rig.link.ComPortOpen();
    QVERIFY(rig.port.isOpen());
    // Opening raises RTS and DTR and waits 100 ms after each, which gives the 200 ms below.
    QVERIFY(rig.port.rts);
    QVERIFY(rig.port.dtr);
    QCOMPARE(rig.clock.tickMs(), qint64(200)); // 100 ms after each modem line
    QVERIFY(rig.session.Result);
    // Panel 0 gets two texts in this order: a fixed one, then the port name followed by Open.
    QCOMPARE(panelWrites(rig.hooks, 0), (QStringList{QStringLiteral("Com port Opened"), name + QStringLiteral(" Open")}));

    // A second open only reports on panel 4, with no new panel-0 text and no delay.
    rig.link.ComPortOpen(); // already open
    QCOMPARE(rig.hooks.panels.value(4), QStringLiteral("Port is already used."));
    QCOMPARE(panelWrites(rig.hooks, 0).size(), 2);
    QCOMPARE(rig.clock.tickMs(), qint64(200));

    rig.session.Selected_index = -1;
    // With Selected_index at -1, close leaves the port open.
    rig.link.ComPortClose(); // no device selected: nothing
    QVERIFY(rig.port.isOpen());

    rig.session.Selected_index = 0;
    rig.link.ComPortClose();
    QVERIFY(!rig.port.isOpen());
    QCOMPARE(panelWrites(rig.hooks, 0).last(), QStringLiteral("Com port Closed"));
    // Closing writes Com port Closed on panel 0 and Disconnect on panel 1.
    QCOMPARE(rig.hooks.panels.value(1), QStringLiteral("Disconnect"));

    const qsizetype writes = rig.hooks.statusWrites.size();
    // Closing a port that is already closed writes no status at all.
    rig.link.ComPortClose(); // already closed: nothing
    QCOMPARE(rig.hooks.statusWrites.size(), writes);
}

// When the port refuses to open, ComPortOpen writes no status text and spends no time on the modem
// lines.
void PortSettingTest::openFailureIsSilent()
{
    TestRig rig;
    rig.session.Selected_index = 0;
    rig.port.failOpen = true;
    rig.link.ComPortOpen();
    QVERIFY(!rig.port.isOpen());
    QVERIFY(rig.hooks.statusWrites.isEmpty());
    QCOMPARE(rig.clock.tickMs(), qint64(0));
}

// A port refused for lack of permission: the advice names what to do on this system.
void PortSettingTest::permissionAdviceNamesTheRemedy()
{
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("ttyUSB0"));
    QFile f(device);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The advice is built for an ordinary file in a temporary folder, whose group the system chose
    // when the file was created.
    const QString advice = portPermissionAdvice(device);
#ifdef Q_OS_WIN
    QVERIFY2(advice.contains(u"another program"), qPrintable(advice));
#else
    // The device's own group, of which the user must be a member.
    const QString group = QFileInfo(device).group();
    QVERIFY(!group.isEmpty());
    QVERIFY2(advice.contains(device), qPrintable(advice));
    QVERIFY2(advice.contains(QStringLiteral("group \"%1\"").arg(group)), qPrintable(advice));
    QVERIFY2(advice.contains(u"must be a member"), qPrintable(advice));
    // For a path that does not exist, the advice names the dialout group instead.
    QVERIFY2(portPermissionAdvice(dir.filePath(QStringLiteral("missing"))).contains(u"\"dialout\""),
             qPrintable(portPermissionAdvice(dir.filePath(QStringLiteral("missing")))));
#endif
}

QTEST_GUILESS_MAIN(PortSettingTest)
#include "tst_portsetting.moc"
