#include "timingdevice.h"

TimingDevice::TimingDevice(SerialDevice &inner, QObject *parent)
    : SerialDevice(parent)
    , m_inner(inner)
{
    m_clock.start();
    connect(&m_inner, &SerialDevice::bytesArrived, this, [this] {
        m_lastArrivalNs = m_clock.nsecsElapsed();
        emit bytesArrived();
    });
    connect(&m_inner, &SerialDevice::lost, this, &SerialDevice::lost);
}

SerialDevice::OpenResult TimingDevice::open(const QString &portName, const QString &settings)
{
    return m_inner.open(portName, settings);
}

void TimingDevice::write(const QByteArray &bytes)
{
    if (m_lastArrivalNs >= 0) {
        m_reactions.append(m_clock.nsecsElapsed() - m_lastArrivalNs);
        m_lastArrivalNs = -1;
    }
    m_inner.write(bytes);
}
