#pragma once

#include "link/receivebuffer.h"
#include "link/serialdevice.h"

#include <QSerialPort>

// SerialDevice over a real serial port (QSerialPort). Sets baud rate, parity,
// data and stop bits; flow control, modem lines and the driver's buffer sizes
// stay as the port's defaults. On Linux it also asks the driver for
// low-latency mode (see requestLowLatency), which is how the port is driven,
// not a line setting.
//
// Received bytes are moved at once into a buffer of ReceiveBound bytes that
// keeps the newest ones, so that a board that talks unasked, or a line full
// of noise, cannot grow the terminal: what the board answers after such a
// stream is still read. A buffer that overran holds only the stream's tail,
// which no line asked for; the next write empties it, and what the system
// still holds unread, so that the reply to that line is not read behind
// stale bytes.
//
// Any error that leaves the port unusable (the device disappeared, the line
// was hung up, a read or a write failed) closes the port, which ends every
// wait on it, and reports the loss.
class SerialPortDevice : public SerialDevice
{
    Q_OBJECT

public:
    // A query reply is about ten bytes and an operation leaves at most a few
    // dozen replies unread; 64 KiB is 17 s of the 38400-baud line talking
    // without a pause, and a take of it is shown in a text box without a
    // noticeable stall.
    static constexpr qsizetype ReceiveBound = 64 * 1024;

    explicit SerialPortDevice(QObject *parent = nullptr);
    ~SerialPortDevice() override;

    OpenResult open(const QString &portName, const LineSettings &settings) override;
    void close() override;
    bool isOpen() const override;
    void write(const QByteArray &bytes) override;
    qint64 bytesWaiting() const override;
    QByteArray takeAll() override;

    // Received bytes dropped because ReceiveBound unread bytes were waiting.
    qint64 bytesDropped() const { return m_received.dropped(); }

private:
    void moveArrivals();
    void onError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    QString m_systemLocation;
    ReceiveBuffer m_received{ReceiveBound};
    bool m_closing = false;
};

// How a failed open of QSerialPort is told: in use, or failed and why.
// exists: the device file is there; accessible: the user may read and write it.
struct OpenFailure
{
    SerialDevice::OpenResult result = SerialDevice::OpenResult::Failed;
    SerialDevice::Problem problem = SerialDevice::Problem::Other;
};
OpenFailure classifyOpenFailure(QSerialPort::SerialPortError error, bool exists, bool accessible);

// Whether an error of an open port means that the device is gone or can no
// longer carry the dialogue.
bool errorLeavesPortUnusable(QSerialPort::SerialPortError error);

#ifdef Q_OS_LINUX
// Asks the serial driver behind fd to hand received bytes over at once
// (ASYNC_LOW_LATENCY), which USB serial adapters turn into a 1 ms timer
// instead of 16 ms. A device without the setting (a pseudo-terminal) or one
// that refuses it is left as it was. True when the flag is set afterwards.
bool requestLowLatency(int fd);
#endif
