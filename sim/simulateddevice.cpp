#include "sim/simulateddevice.h"

#include "link/linesettings.h"

SimulatedDevice::SimulatedDevice(QObject *parent)
    : SerialDevice(parent)
{
    m_line.setPaced(false);
    connect(&m_line, &BoardLine::bytesReady, this, &SimulatedDevice::deliver);
}

SerialDevice::OpenResult SimulatedDevice::open(const QString &, const QString &settings)
{
    if (m_open)
        return OpenResult::InUse;
    if (const auto line = LineSettings::parse(settings)) {
        const int bitsPerByte = 1 + line->dataBits + (line->parity == 'N' ? 0 : 1) + line->stopBits;
        m_line.setByteTimeNs(qint64(bitsPerByte) * 1000000000LL / line->baudRate);
    }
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
    taken.swap(m_received);
    return taken;
}

void SimulatedDevice::deliver(const QByteArray &bytes)
{
    if (!m_open)
        return;
    m_received += bytes;
    emit bytesArrived();
}
