#include "link/serialportdevice.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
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

// A line whose other end has gone (a pseudo-terminal's master closed, a
// USB adapter pulled) reads as end of file and polls as hung up.
bool isHungUp([[maybe_unused]] int handle)
{
#ifdef Q_OS_UNIX
    pollfd watched{handle, POLLIN, 0};
    return ::poll(&watched, 1, 0) == 1 && (watched.revents & POLLHUP) != 0;
#else
    return false;
#endif
}

} // namespace

OpenFailure classifyOpenFailure(QSerialPort::SerialPortError error, bool exists, bool accessible)
{
    using Problem = SerialDevice::Problem;
    if (!exists || error == QSerialPort::DeviceNotFoundError)
        return {SerialDevice::OpenResult::Failed, Problem::Missing};
    if (error == QSerialPort::PermissionError || error == QSerialPort::OpenError) {
        if (accessible)
            return {SerialDevice::OpenResult::InUse, Problem::None};
        return {SerialDevice::OpenResult::Failed, Problem::NoAccess};
    }
    return {SerialDevice::OpenResult::Failed, Problem::Other};
}

bool errorLeavesPortUnusable(QSerialPort::SerialPortError error)
{
    switch (error) {
    // The device is gone (EIO, EBADF, a removed adapter).
    case QSerialPort::ResourceError:
    // A read that fails or ends the file: the other end hung up. QSerialPort
    // keeps its notifier on, so the port would be read in a loop for ever.
    case QSerialPort::ReadError:
    // A write the device refused for a reason other than a full buffer: the
    // line cannot carry the next line either.
    case QSerialPort::WriteError:
        return true;
    // Line noise (parity, framing, break), a time-out of a blocking call the
    // terminal never makes, a setting the device does not support, or a call
    // on a port that is not open: the device is still there.
    default:
        return false;
    }
}

#ifdef Q_OS_LINUX
bool requestLowLatency(int fd)
{
    serial_struct serial{};
    if (::ioctl(fd, TIOCGSERIAL, &serial) != 0)
        return false; // no serial driver behind it (ENOTTY on a pseudo-terminal)
    if ((serial.flags & ASYNC_LOW_LATENCY) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        // Refused (EINVAL, EPERM): the port works as it did.
        if (::ioctl(fd, TIOCSSERIAL, &serial) != 0 || ::ioctl(fd, TIOCGSERIAL, &serial) != 0)
            return false;
    }
    return (serial.flags & ASYNC_LOW_LATENCY) != 0;
}
#endif

SerialPortDevice::SerialPortDevice(QObject *parent)
    : SerialDevice(parent)
{
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialPortDevice::onError);
    connect(&m_port, &QSerialPort::readyRead, this, &SerialPortDevice::moveArrivals);
}

SerialPortDevice::~SerialPortDevice()
{
    // The port closes as it goes; its last errors are nobody's business.
    disconnect(&m_port, nullptr, this, nullptr);
}

SerialDevice::OpenResult SerialPortDevice::open(const QString &portName, const LineSettings &line)
{
    if (m_port.isOpen())
        return OpenResult::InUse;

    m_systemLocation = systemLocation(portName);
    m_port.setPortName(portName);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const OpenFailure failure = classifyOpenFailure(m_port.error(), QFileInfo::exists(m_systemLocation),
                                                        deviceIsAccessible(m_systemLocation));
        setFailure({failure.problem, false, m_port.errorString()});
        m_port.clearError();
        return failure.result;
    }
    const bool configured = m_port.setBaudRate(line.baudRate)
                            && m_port.setParity(toParity(line.parity))
                            && m_port.setDataBits(QSerialPort::DataBits(line.dataBits))
                            && m_port.setStopBits(line.stopBits == 2 ? QSerialPort::TwoStop
                                                                     : QSerialPort::OneStop);
    if (!configured) {
        setFailure({Problem::Other, false, m_port.errorString()});
        close();
        return OpenResult::Failed;
    }
#ifdef Q_OS_LINUX
    requestLowLatency(m_port.handle());
#endif
    m_received.clear();
    setFailure({});
    return OpenResult::Opened;
}

void SerialPortDevice::close()
{
    m_closing = true;
    if (m_port.isOpen())
        m_port.close();
    m_closing = false;
    m_received.clear();
}

bool SerialPortDevice::isOpen() const
{
    return m_port.isOpen();
}

void SerialPortDevice::write(const QByteArray &bytes)
{
    if (!m_port.isOpen())
        return;
    if (m_received.overrun()) {
        // What the system holds unread belongs to the same stream.
        m_port.clear(QSerialPort::Input);
        m_received.clear();
    }
    m_port.write(bytes);
    // Hand the bytes to the system now rather than at the next event loop
    // pass. A write that failed may have closed the port meanwhile.
    if (m_port.isOpen())
        m_port.flush();
}

qint64 SerialPortDevice::bytesWaiting() const
{
    return m_port.isOpen() ? m_received.size() : 0;
}

QByteArray SerialPortDevice::takeAll()
{
    if (!m_port.isOpen())
        return {};
    moveArrivals();
    return m_received.takeAll();
}

void SerialPortDevice::moveArrivals()
{
    if (m_port.bytesAvailable() > 0)
        m_received.append(m_port.readAll());
}

void SerialPortDevice::onError(QSerialPort::SerialPortError error)
{
    if (m_closing || !m_port.isOpen() || !errorLeavesPortUnusable(error))
        return;

    // Why, told before the port is closed: a removed device has lost its
    // file; a hung-up line says so when polled.
    Problem problem = Problem::Other;
    QString text = m_port.errorString();
    if (!QFileInfo::exists(m_systemLocation)) {
        problem = Problem::Missing;
        text = m_systemLocation + QStringLiteral(" no longer exists");
    } else if (isHungUp(m_port.handle())) {
        problem = Problem::HungUp;
        text = QStringLiteral("hang-up");
    }
    close();
    reportLost(problem, text);
}
