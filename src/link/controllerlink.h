#pragma once

#include "link/linesettings.h"
#include "link/serialdevice.h"

#include <QMetaObject>
#include <QString>

#include <functional>

// The serial connection to the ZEM board: COM1 at 38400,N,8,1, opened once at
// start-up and held until the program ends. Everything the terminal says to
// the board goes through sendLine; only the parameter query takes replies.
class ControllerLink
{
public:
    static constexpr int PortNumber = 1;
    static constexpr LineSettings Settings{38400, LineSettings::Parity::None, 8, 1};

    // Waits for the board, one inside the other, at most. Every button
    // pressed while a wait is in progress runs inside that wait and may wait
    // itself; each level costs a few kilobytes of stack. An operator who
    // keeps clicking on a silent board would otherwise nest until the stack
    // runs out. Two hundred is far beyond anything done on purpose and far
    // within the main thread's stack, also under AddressSanitizer.
    static constexpr int WaitDepthLimit = 200;

    // portName: the device to open; empty means COM1 (comPortName()).
    explicit ControllerLink(SerialDevice &device, const QString &portName = QString());
    ~ControllerLink();
    ControllerLink(const ControllerLink &) = delete;
    ControllerLink &operator=(const ControllerLink &) = delete;

    // The device name of COM1 on this platform. On Linux and other Unix
    // systems, devices are looked for in deviceFolder.
    static QString comPortName(const QString &deviceFolder = QStringLiteral("/dev"));

    // Opens COM1. When the port is in use the result says so and nothing else
    // is tried; otherwise a port that did not open is tried once more.
    SerialDevice::OpenResult openLink();
    void closeLink();
    bool isOpen() const;

    // The device opened (the name given, or COM1's on this system).
    QString portName() const { return m_portName; }
    // Why the port is not open: the open that failed, or the loss.
    SerialDevice::Failure failure() const { return m_device.failure(); }
    // Runs once when the open port is lost; the port is already closed then.
    void setLostHandler(std::function<void()> handler) { m_lostHandler = std::move(handler); }

    // Writes text and one carriage return as a single write. Does not wait.
    void sendLine(const QString &text);

    // Pumps pending events once, then blocks on the event queue until at
    // least one received byte waits. Takes nothing. Returns at once when the
    // port is not open, and when the port closes or goes away meanwhile.
    // Returns at once, too, when WaitDepthLimit waits are in progress already.
    // True when bytes wait for a take.
    bool waitForReply();

    // Waits in progress now, one inside the other.
    int waitDepth() const { return m_waitDepth; }
    // Asked by every operation that waits for the board, before it touches
    // anything: false when the waits in progress leave no room for one more,
    // and the operation must not start. Tells the wait limit handler.
    bool admitOperation();
    // Told true when an operation or a wait was refused for the depth of the
    // waits, and false when the depth has dropped below the limit again.
    void setWaitLimitHandler(std::function<void(bool reached)> handler) { m_waitLimitHandler = std::move(handler); }

    // Every waiting byte as text (one character per byte); empties the buffer.
    QString takeInput();

private:
    void reportWaitLimit(bool reached);

    SerialDevice &m_device;
    QString m_portName;
    QMetaObject::Connection m_lostConnection;
    std::function<void()> m_lostHandler;
    std::function<void(bool)> m_waitLimitHandler;
    int m_waitDepth = 0;
    bool m_waitLimitReached = false;
};
