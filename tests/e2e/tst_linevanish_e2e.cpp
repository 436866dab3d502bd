// A serial line that vanishes in the middle of "Last Down", on the real port layer against
// loggersim over a pseudo-terminal: the simulator closes its side part way through the
// file, as a pulled USB adapter or a knocked cable would. The download must fail at once
// and quietly (no save, no busy loop), and "Connect" must work again once the simulator
// is back on a new pseudo-terminal under the same COM number.

#include "app/errorlog.h"
#include "app/session.h"
#include "connection/supervision.h"
#include "e2e/clisimfixture.h"
#include "link/qtserialport.h"
#include "link/seriallink.h"
#include "logger/downloadactions.h"
#include "support/recordinghooks.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

using namespace kvl;
using namespace kvl::test;

namespace {

// The processor time (user and system) this process has used so far, in seconds.
double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// 400 measurement lines (about 16 KiB): at the simulator's 19200 baud the read would take
// over 8 s, and a failed read would wait out a give-up of 20 + 0.02 polls per character.
QByteArray latestData()
{
    QByteArray data;
    for (int i = 0; i < 400; ++i)
        data += QByteArray("08/05/12 10:") + QByteArray::number(10 + i % 50) + ":00,+1.512,+2.907,+4.101\r\n";
    return data;
}

} // namespace

class LineVanishE2E : public QObject {
    Q_OBJECT
private slots:
    void lastDownWhileTheLineVanishes();
};

void LineVanishE2E::lastDownWhileTheLineVanishes()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    writeDevice(home.path(), [](Setup &s) { s.SaveFileSet.FileName2 = QStringLiteral("SAVE2"); });
    const QString save1 = QDir(home.path()).filePath(QStringLiteral("Data/SAVE1.TXT"));
    QDir().mkpath(QFileInfo(save1).path());
    const QByteArray old = "08/05/11 23:00:00,+1.000,+2.000,+3.000\r\n";
    {
        QFile f(save1);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }

    auto sim = std::make_unique<LoggerSimProcess>(home.path());
    sim->setScenario(writeLoggerFiles(home.path(), {{QStringLiteral("SL01/SL010.TXT"), latestData()}})
                     + "baud=19200\nvanish_at=3000\n");
    QVERIFY2(sim->start(7), qPrintable(sim->error()));

    RecordingHooks hooks;
    DeviceRegistry registry;
    Session session;
    session.ProgramFolder = home.path();
    session.setStatusPanels(&hooks);
    session.setDialogs(&hooks);
    session.DeviceInfo = &registry;
    registry.SettingOpen(home.path());
    QtSerialPort port;
    SerialLink link(session, port);
    session.Selected_index = 0;

    const double cpuAtStart = processorSeconds();
    QVERIFY(connectButton(session));
    QElapsedTimer downloading;
    downloading.start();
    QVERIFY(!lastDownButton(session));
    const qint64 downloadMs = downloading.elapsed();
    const double cpuUsed = processorSeconds() - cpuAtStart;

    // 3000 bytes at 19200 baud take about 1.6 s; the loss then ends the read at its next
    // poll, not after the give-up of about 80 s.
    QVERIFY2(downloadMs < 5000, qPrintable(QString::number(downloadMs)));
    QVERIFY2(cpuUsed < 2.0, qPrintable(QString::number(cpuUsed)));
    QVERIFY(!port.isOpen());
    QVERIFY(!session.Connect_flg);
    QCOMPARE(readFile(save1), old);
    QVERIFY(!QFile::exists(QDir(home.path()).filePath(QStringLiteral("Data/SAVE2.TXT"))));
    QVERIFY(hooks.messages.contains(QStringLiteral("Download Error")));
    // Reported once, with the port's name, and still readable in panel 4.
    const QByteArray log = readFile(QDir(home.path()).filePath(QStringLiteral("LogFile.Log")));
    QCOMPARE(log.count("\r\n"), 1);
    QVERIFY2(log.contains(sim->ptyPath().toUtf8() + ": the line is gone"), log.constData());
    QVERIFY2(hooks.panels[4].startsWith(sim->ptyPath() + QStringLiteral(": the line is gone")),
             qPrintable(hooks.panels[4]));
    QTRY_COMPARE_WITH_TIMEOUT(sim->process().state(), QProcess::NotRunning, 5000);

    // Nothing keeps signalling once the line is closed: a quiet second costs next to nothing.
    const double cpuBeforeIdle = processorSeconds();
    QTest::qWait(1000);
    QVERIFY2(processorSeconds() - cpuBeforeIdle < 0.2, qPrintable(QString::number(processorSeconds() - cpuBeforeIdle)));

    // The simulator comes back on a new pseudo-terminal as the same COM7: Connect works.
    sim = std::make_unique<LoggerSimProcess>(home.path());
    QVERIFY2(sim->start(7), qPrintable(sim->error()));
    QVERIFY(connectButton(session));
    QVERIFY(port.isOpen());
    QVERIFY(!connectButton(session)); // and hangs up again
    QVERIFY(!port.isOpen());
}

QTEST_GUILESS_MAIN(LineVanishE2E)
#include "tst_linevanish_e2e.moc"
