#include "link/qtserialport.h"

#include "app/errorlog.h"
#include "link/portadvice.h"

#include <QFileInfo>

namespace kvl {

QtSerialPort::QtSerialPort(QObject *parent) : SerialPort(parent)
{
    m_port.setBaudRate(DefaultBaudRate);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    connect(&m_port, &QSerialPort::readyRead, this, &SerialPort::readyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &QtSerialPort::onError);
}

void QtSerialPort::setPortName(const QString &displayName, const QString &systemPath)
{
    m_displayName = displayName;
    m_systemPath = systemPath;
    m_port.setPortName(systemPath);
}

void QtSerialPort::setBaudRate(qint32 baud)
{
    m_baud = baud;
    m_port.setBaudRate(baud);
}

bool QtSerialPort::open()
{
    if (m_lineGone)
        closeGoneLine();
    if (m_port.isOpen())
        return true;
    m_errorReported = false;
    m_busy = false;
    m_openFailure.clear();
    // A failed open is reported by the result and errorString(), not as a line error.
    m_opening = true;
    const bool opened = m_port.open(QIODevice::ReadWrite);
    m_opening = false;
    if (!opened) {
        // The port is opened for this program alone: another program holding it (its lock
        // file, or its exclusive open) makes the open fail with a permission error, though
        // the device itself may be read and written. Only a device we may not use at all
        // is a permission problem.
        m_busy = m_port.error() == QSerialPort::PermissionError;
#ifndef Q_OS_WIN
        const QFileInfo device(m_systemPath);
        m_busy = m_busy && device.exists() && device.isReadable() && device.isWritable();
#endif
        m_openFailure = m_port.errorString();
        if (m_port.error() == QSerialPort::PermissionError && !m_busy)
            m_openFailure += QStringLiteral(". ") + portPermissionAdvice(m_port.portName());
        return false;
    }
    emit afterOpen();
    return true;
}

QString QtSerialPort::busyText()
{
    return QStringLiteral("the port is busy, another program is using it");
}

void QtSerialPort::close()
{
    if (m_lineGone) {
        closeGoneLine();
        return;
    }
    if (!m_port.isOpen())
        return;
    m_port.close();
    emit afterClose();
}

QString QtSerialPort::errorString() const
{
    if (m_busy)
        return busyText();
    return m_openFailure.isEmpty() ? m_port.errorString() : m_openFailure;
}

void QtSerialPort::closeGoneLine()
{
    if (!m_lineGone)
        return;
    m_lineGone = false;
    if (!m_port.isOpen())
        return;
    m_port.close();
    emit afterClose();
}

void QtSerialPort::setRequestToSend(bool on)
{
    if (isOpen())
        m_port.setRequestToSend(on); // fails quietly on lines without the signal (a pty)
}

void QtSerialPort::setDataTerminalReady(bool on)
{
    if (isOpen())
        m_port.setDataTerminalReady(on);
}

void QtSerialPort::write(const QByteArray &bytes)
{
    if (!isOpen())
        throw PlatformError(m_displayName.isEmpty() ? QStringLiteral("Com port is not open")
                                                    : QStringLiteral("Com port %1 is not open").arg(m_displayName));
    if (m_port.write(bytes) != bytes.size())
        throw PlatformError(QStringLiteral("Write error on %1: %2").arg(m_displayName, m_port.errorString()));
}

void QtSerialPort::onError(QSerialPort::SerialPortError error)
{
    // A line without modem signals (a pseudo-terminal) refuses RTS and DTR: not a failure.
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError
        || error == QSerialPort::UnsupportedOperationError || m_opening)
        return;
    QString text = QStringLiteral("%1: %2").arg(m_displayName, m_port.errorString());
    // Any other error on an open line means it is gone: an adapter pulled out (a resource
    // error), a peer that hung up or a dead driver (read errors on a descriptor that then
    // keeps signalling). No byte can arrive any more. The port counts as closed from now
    // on, so waits end at their next poll; the descriptor is closed once this signal has
    // returned, which also quiets its notifier. Reported once.
    if (m_port.isOpen() && !m_lineGone) {
        m_lineGone = true;
        // The system's text alone may name a stale cause (a pty's hang-up reads as an
        // ioctl error), so the report says first what happened.
        text = QStringLiteral("%1: the line is gone (%2)").arg(m_displayName, m_port.errorString());
        QMetaObject::invokeMethod(this, &QtSerialPort::closeGoneLine, Qt::QueuedConnection);
    }
    if (m_errorReported)
        return;
    m_errorReported = true;
    emit portError(text);
}

} // namespace kvl
