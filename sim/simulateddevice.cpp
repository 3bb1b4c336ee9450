/*
 * Links the SerialDevice calls to an in-process BoardLine. While the port is open, written bytes
 * go to the line, and the replies the line emits collect in a buffer that takeAll empties. Closing
 * drops both the buffered and the pending replies.
 */
#include "sim/simulateddevice.h"

SimulatedDevice::SimulatedDevice(QObject *parent)
    : SerialDevice(parent)
{
    m_line.setPaced(false);
    connect(&m_line, &BoardLine::bytesReady, this, &SimulatedDevice::deliver);
}

SerialDevice::OpenResult SimulatedDevice::open(const QString &, const LineSettings &settings)
{
    if (m_open)
        return OpenResult::InUse;
    // The product is formed in qint64 before dividing, since bits times 10^9 overflows int; e.g.
    // 10 bits a byte at 38400 baud gives 10000000000 / 38400 = 260416 ns a byte, truncated.
    m_line.setByteTimeNs(qint64(settings.bitsPerByte()) * 1000000000LL / settings.baudRate);
    m_open = true;
    return OpenResult::Opened;
}

void SimulatedDevice::close()
{
    // Replies still on their way when the port closes are lost.
    m_open = false;
    m_received.clear();
    m_line.dropPendingReplies();
}

void SimulatedDevice::write(const QByteArray &bytes)
{
    if (m_open)
        m_line.receive(bytes);
}

QByteArray SimulatedDevice::takeAll()
{
    QByteArray taken;
    // Swapping hands over the bytes and leaves the buffer empty, so bytesWaiting reads 0
    // afterwards.
    taken.swap(m_received);
    return taken;
}

void SimulatedDevice::deliver(const QByteArray &bytes)
{
    if (!m_open)
        return;
    m_received += bytes;
}
