#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// The one thing in the terminal that touches a serial port. The program uses
// SerialPortDevice (a real port), the demo an in-process simulated board, and
// the tests a fake that records every write.
class SerialDevice : public QObject
{
    Q_OBJECT

public:
    enum class OpenResult {
        Opened,
        InUse,  // held by another program, or by another terminal
        Failed, // missing, or any other failure
    };

    using QObject::QObject;
    ~SerialDevice() override = default;

    // Opens the port with settings of the form "38400,N,8,1".
    virtual OpenResult open(const QString &portName, const QString &settings) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Hands the bytes to the port as one write; does not wait for transmission.
    virtual void write(const QByteArray &bytes) = 0;

    // Received bytes that nobody has taken yet.
    virtual qint64 bytesWaiting() const = 0;
    // Returns every waiting byte and empties the receive buffer.
    virtual QByteArray takeAll() = 0;

signals:
    // Emitted from the event loop whenever new bytes have been received.
    void bytesArrived();
    // Emitted when an open port goes away (an adapter unplugged, say); the
    // device is closed by then.
    void lost();
};
