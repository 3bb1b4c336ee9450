#pragma once

#include "link/serialdevice.h"

#include <QSerialPort>

// SerialDevice over a real serial port (QSerialPort). Sets baud rate, parity,
// data and stop bits; flow control, modem lines and buffer sizes stay as the
// port's defaults.
class SerialPortDevice : public SerialDevice
{
    Q_OBJECT

public:
    explicit SerialPortDevice(QObject *parent = nullptr);
    ~SerialPortDevice() override;

    OpenResult open(const QString &portName, const LineSettings &settings) override;
    void close() override;
    bool isOpen() const override;
    void write(const QByteArray &bytes) override;
    qint64 bytesWaiting() const override;
    QByteArray takeAll() override;

private:
    void onError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
};
