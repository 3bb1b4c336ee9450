#include "link/serialportdevice.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

QSerialPort::Parity toParity(LineSettings::Parity parity)
{
    switch (parity) {
    case LineSettings::Parity::Even: return QSerialPort::EvenParity;
    case LineSettings::Parity::Odd: return QSerialPort::OddParity;
    case LineSettings::Parity::Mark: return QSerialPort::MarkParity;
    case LineSettings::Parity::Space: return QSerialPort::SpaceParity;
    case LineSettings::Parity::None: break;
    }
    return QSerialPort::NoParity;
}

QString systemLocation(const QString &portName)
{
#ifdef Q_OS_UNIX
    return portName.startsWith(u'/') ? portName : QStringLiteral("/dev/") + portName;
#else
    return portName;
#endif
}

// QSerialPort reports a port held by someone else (its lock file, or an
// exclusive open) as a permission error, and so it reports a device the user
// may not open. Only the first is "in use": the device itself is accessible.
bool deviceIsAccessible(const QString &systemLocation)
{
#ifdef Q_OS_UNIX
    return ::access(QFile::encodeName(systemLocation).constData(), R_OK | W_OK) == 0;
#else
    return QFileInfo::exists(systemLocation);
#endif
}

} // namespace

SerialPortDevice::SerialPortDevice(QObject *parent)
    : SerialDevice(parent)
{
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialPortDevice::onError);
}

SerialPortDevice::~SerialPortDevice() = default;

SerialDevice::OpenResult SerialPortDevice::open(const QString &portName, const LineSettings &line)
{
    if (m_port.isOpen())
        return OpenResult::InUse;

    m_port.setPortName(portName);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const auto error = m_port.error();
        const bool inUse = error == QSerialPort::PermissionError
                           && deviceIsAccessible(systemLocation(portName));
        m_port.clearError();
        return inUse ? OpenResult::InUse : OpenResult::Failed;
    }
    const bool configured = m_port.setBaudRate(line.baudRate)
                            && m_port.setParity(toParity(line.parity))
                            && m_port.setDataBits(QSerialPort::DataBits(line.dataBits))
                            && m_port.setStopBits(line.stopBits == 2 ? QSerialPort::TwoStop
                                                                     : QSerialPort::OneStop);
    if (!configured) {
        m_port.close();
        return OpenResult::Failed;
    }
    return OpenResult::Opened;
}

void SerialPortDevice::close()
{
    if (m_port.isOpen())
        m_port.close();
}

bool SerialPortDevice::isOpen() const
{
    return m_port.isOpen();
}

void SerialPortDevice::write(const QByteArray &bytes)
{
    if (m_port.isOpen()) {
        m_port.write(bytes);
        // Hand the bytes to the system now rather than at the next event loop
        // pass: flush() writes what it can without blocking.
        m_port.flush();
    }
}

qint64 SerialPortDevice::bytesWaiting() const
{
    return m_port.isOpen() ? m_port.bytesAvailable() : 0;
}

QByteArray SerialPortDevice::takeAll()
{
    return m_port.isOpen() ? m_port.readAll() : QByteArray();
}

void SerialPortDevice::onError(QSerialPort::SerialPortError error)
{
    // A resource error means the device is gone: the port can no longer be
    // used, so it is closed, which ends any wait on it.
    if (error == QSerialPort::ResourceError && m_port.isOpen())
        m_port.close();
}
