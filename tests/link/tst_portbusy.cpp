// The real port opens a line for this program alone: a second open of a line that is
// held fails and says the port is busy in plain words; a line that does not exist says
// what the system says.

#include "link/qtserialport.h"

#include <QTest>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using namespace kvl;

class PortBusyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void heldLineIsBusy();
    void missingLineIsNotBusy();

private:
    int m_master = -1;
    QString m_line;
};

void PortBusyTest::initTestCase()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(m_master >= 0);
    QVERIFY(::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0);
    m_line = QString::fromLocal8Bit(::ptsname(m_master));
}

void PortBusyTest::cleanupTestCase()
{
    if (m_master >= 0)
        ::close(m_master);
}

void PortBusyTest::heldLineIsBusy()
{
    QtSerialPort holder;
    holder.setPortName(m_line, m_line);
    QVERIFY2(holder.open(), qPrintable(holder.errorString()));
    QtSerialPort second;
    second.setPortName(m_line, m_line);
    QVERIFY(!second.open());
    QCOMPARE(second.errorString(), QtSerialPort::busyText());
    holder.close();
    QVERIFY2(second.open(), qPrintable(second.errorString()));
}

void PortBusyTest::missingLineIsNotBusy()
{
    QtSerialPort port;
    const QString missing = QStringLiteral("/dev/no-such-serial-line");
    port.setPortName(missing, missing);
    QVERIFY(!port.open());
    QVERIFY(port.errorString() != QtSerialPort::busyText());
    QVERIFY(!port.errorString().isEmpty());
}

QTEST_GUILESS_MAIN(PortBusyTest)
#include "tst_portbusy.moc"
