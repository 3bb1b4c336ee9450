#pragma once

#include "link/linesettings.h"
#include "link/serialdevice.h"

#include <QString>

// The serial connection to the ZEM board: COM1 at 38400,N,8,1, opened once at
// start-up and held until the program ends. Everything the terminal says to
// the board goes through sendLine; only the parameter query takes replies.
class ControllerLink
{
public:
    static constexpr int PortNumber = 1;
    static constexpr LineSettings Settings{38400, LineSettings::Parity::None, 8, 1};

    // portName: the device to open; empty means COM1 (comPortName()).
    explicit ControllerLink(SerialDevice &device, const QString &portName = QString());

    // The device name of COM1 on this platform. On Linux and other Unix
    // systems, devices are looked for in deviceFolder.
    static QString comPortName(const QString &deviceFolder = QStringLiteral("/dev"));

    // Opens COM1. When the port is in use the result says so and nothing else
    // is tried; otherwise a port that did not open is tried once more.
    SerialDevice::OpenResult openLink();
    void closeLink();
    bool isOpen() const;

    // Writes text and one carriage return as a single write. Does not wait.
    void sendLine(const QString &text);

    // Pumps pending events once, then blocks on the event queue until at
    // least one received byte waits. Takes nothing. Returns at once when the
    // port is not open, and when the port closes or goes away meanwhile.
    void waitForReply();

    // Every waiting byte as text (one character per byte); empties the buffer.
    QString takeInput();

private:
    SerialDevice &m_device;
    QString m_portName;
};
