/*
 * Carries the dialogue with the board over a SerialDevice. Lines go out with a carriage return,
 * and a reply is awaited by running the GUI event loop until a received byte waits. Nested waits
 * are counted, so admitOperation and waitForReply can refuse work at WaitDepthLimit and tell the
 * wait limit handler.
 */
#include "link/controllerlink.h"

#include <QCoreApplication>
#include <QFileInfo>

ControllerLink::ControllerLink(SerialDevice &device, const QString &portName)
    : m_device(device)
    , m_portName(portName.isEmpty() ? comPortName() : portName)
{
    // The connection's context is the device, not this link, so Qt would keep it after the link is
    // gone; the destructor disconnects it before the captured this can dangle.
    m_lostConnection = QObject::connect(&m_device, &SerialDevice::lost, &m_device, [this] {
        if (m_lostHandler)
            m_lostHandler();
    });
}

ControllerLink::~ControllerLink()
{
    QObject::disconnect(m_lostConnection);
}

QString ControllerLink::comPortName([[maybe_unused]] const QString &deviceFolder)
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(PortNumber);
#else
    // A system that names a device COM1 (a udev rule for a USB adapter, say)
    // means that one; otherwise COM1 is the first on-board serial port.
    const QString named = deviceFolder + QStringLiteral("/COM%1").arg(PortNumber);
    if (QFileInfo::exists(named))
        return named;
    // PortNumber 1 gives ttyS0, because Unix numbers on-board serial ports from zero.
    return deviceFolder + QStringLiteral("/ttyS%1").arg(PortNumber - 1);
#endif
}

SerialDevice::OpenResult ControllerLink::openLink()
{
    const auto result = m_device.open(m_portName, Settings);
    if (result == SerialDevice::OpenResult::InUse)
        return result;
    // The second open's result is not kept: the answer is Opened when the port is open now, and
    // otherwise the first result.
    if (!m_device.isOpen())
        m_device.open(m_portName, Settings);
    return m_device.isOpen() ? SerialDevice::OpenResult::Opened : result;
}

void ControllerLink::closeLink()
{
    if (m_device.isOpen())
        m_device.close();
}

bool ControllerLink::isOpen() const
{
    return m_device.isOpen();
}

void ControllerLink::sendLine(const QString &text)
{
    if (!m_device.isOpen())
        return;
    QByteArray bytes = text.toLatin1();
    bytes.append('\r');
    m_device.write(bytes);
}

bool ControllerLink::waitForReply()
{
    if (!m_device.isOpen())
        return false;
    if (m_waitDepth >= WaitDepthLimit) {
        reportWaitLimit(true);
        return false;
    }

    ++m_waitDepth;
    // Handles the events already queued first, so bytes that arrived before the call are counted
    // without blocking.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (m_device.isOpen() && m_device.bytesWaiting() < 1)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    --m_waitDepth;

    // Withdraws a refusal reported earlier, now that this wait has left room for another.
    if (m_waitLimitReached && m_waitDepth < WaitDepthLimit)
        reportWaitLimit(false);
    return m_device.isOpen() && m_device.bytesWaiting() >= 1;
}

bool ControllerLink::admitOperation()
{
    if (m_waitDepth < WaitDepthLimit)
        return true;
    reportWaitLimit(true);
    return false;
}

void ControllerLink::reportWaitLimit(bool reached)
{
    m_waitLimitReached = reached;
    if (m_waitLimitHandler)
        m_waitLimitHandler(reached);
}

QString ControllerLink::takeInput()
{
    if (!m_device.isOpen())
        return {};
    return QString::fromLatin1(m_device.takeAll());
}
