#pragma once

#include "link/linesettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// The one thing in the terminal that touches a serial port. The program uses
// SerialPortDevice (a real port), the demo an in-process simulated board, and
// the tests a fake that records every write.
//
// What ControllerLink::waitForReply relies on: the device lives on the GUI
// thread, and every arrival of bytes and the loss of an open device happen
// while an event of that thread's queue is handled (a socket notifier, a
// timer, a posted call), never between events. The wait blocks on that
// queue; an arrival or a loss that posted nothing would leave it asleep.
// A device that is lost closes itself, so isOpen() turns false.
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

    virtual OpenResult open(const QString &portName, const LineSettings &settings) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Hands the bytes to the port as one write; does not wait for transmission.
    virtual void write(const QByteArray &bytes) = 0;

    // Received bytes that nobody has taken yet.
    virtual qint64 bytesWaiting() const = 0;
    // Returns every waiting byte and empties the receive buffer.
    virtual QByteArray takeAll() = 0;
};
