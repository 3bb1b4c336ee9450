#pragma once

#include "link/linesettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// The one thing in the terminal that touches a serial port. The program uses
// SerialPortDevice (a real port), the demo an in-process simulated board, the
// tests a fake that records every write, the benchmarks a timing wrapper.
//
// What ControllerLink::waitForReply relies on: the device lives on the GUI
// thread, and every arrival of bytes and the loss of an open device happen
// while an event of that thread's queue is handled (a socket notifier, a
// timer, a posted call), never between events. The wait blocks on that
// queue; an arrival or a loss that posted nothing would leave it asleep.
//
// A device that is lost (unplugged, hung up, unusable) closes itself first,
// so that isOpen() is false and every wait on it ends, then records why
// (failure()) and emits lost() once, from the event in which it noticed. The
// wait does not depend on the signal: it looks at isOpen() only.
//
// A device that is not open says why in failure(): the reason its last open
// failed, or the reason it was lost. A device that never fails or goes away
// (the simulated board) never emits lost() and has no failure to tell.
class SerialDevice : public QObject
{
    Q_OBJECT

public:
    enum class OpenResult {
        Opened,
        InUse,  // held by another program, or by another terminal
        Failed, // missing, or any other failure; failure() tells why
    };

    enum class Problem {
        None,     // open, or nothing went wrong
        Missing,  // no such device; once open: the device disappeared
        NoAccess, // the user may not open it (not in the dialout group, say)
        HungUp,   // once open: the other end hung up the line
        Other,    // anything else
    };

    struct Failure
    {
        Problem problem = Problem::None;
        bool lost = false;  // the device was open and went away
        QString systemText; // the system's own words for it, as given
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

    // Why the device is not open: the last failed open, or the loss.
    virtual Failure failure() const { return m_failure; }

signals:
    // The open device went away and has closed itself; failure() says why.
    void lost();

protected:
    void setFailure(const Failure &failure) { m_failure = failure; }
    // For a device that has just closed itself because it was lost.
    void reportLost(Problem problem, const QString &systemText)
    {
        m_failure = {problem, true, systemText};
        emit lost();
    }

private:
    Failure m_failure;
};
