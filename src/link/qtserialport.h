#pragma once
#include "link/serialport.h"

#include <QSerialPort>

namespace kvl {

// The real port: QSerialPort, data bits fixed at 8.
class QtSerialPort final : public SerialPort {
    Q_OBJECT
public:
    explicit QtSerialPort(QObject *parent = nullptr);

    QString portName() const override { return m_displayName; }
    void setPortName(const QString &displayName, const QString &systemPath) override;
    qint32 baudRate() const override { return m_baud; }
    void setBaudRate(qint32 baud) override;
    QSerialPort::Parity parity() const override { return m_port.parity(); }
    void setParity(QSerialPort::Parity parity) override { m_port.setParity(parity); }
    QSerialPort::StopBits stopBits() const override { return m_port.stopBits(); }
    void setStopBits(QSerialPort::StopBits stopBits) override { m_port.setStopBits(stopBits); }

    bool open() override;
    void close() override;
    // A line that has gone counts as closed at once, though its descriptor is closed a
    // moment later (outside the port's own error signal).
    bool isOpen() const override { return m_port.isOpen() && !m_lineGone; }
    void setRequestToSend(bool on) override;
    void setDataTerminalReady(bool on) override;
    void write(const QByteArray &bytes) override;
    QByteArray readAll() override { return m_port.readAll(); }
    // After a failed open: the port held by another program in plain words, or the
    // system's reason with advice where there is some.
    QString errorString() const override;
    static QString busyText();

private:
    void onError(QSerialPort::SerialPortError error);
    void closeGoneLine();

    QSerialPort m_port;
    QString m_displayName;
    QString m_systemPath;
    qint32 m_baud = DefaultBaudRate;
    bool m_errorReported = false; // one report per connection
    bool m_opening = false;
    bool m_busy = false;          // the last open failed: the port is in use
    bool m_lineGone = false;      // an error ended the open line; the close is due
    QString m_openFailure;        // why the last open failed, with advice where there is some
};

} // namespace kvl
