#include "timingdevice.h"

TimingDevice::TimingDevice(SerialDevice &inner, QObject *parent)
    : SerialDevice(parent)
    , m_inner(inner)
{
    m_clock.start();
    connect(&m_inner, &SerialDevice::lost, this, &SerialDevice::lost);
}

SerialDevice::OpenResult TimingDevice::open(const QString &portName, const LineSettings &settings)
{
    return m_inner.open(portName, settings);
}

qint64 TimingDevice::bytesWaiting() const
{
    // The wait looks at the count after every event it handles, so a count
    // that grew tells the moment the terminal first saw new bytes: right
    // after the port's read notification.
    const qint64 waiting = m_inner.bytesWaiting();
    if (waiting > m_seen) {
        m_lastArrivalNs = m_clock.nsecsElapsed();
        m_seen = waiting;
    }
    return waiting;
}

QByteArray TimingDevice::takeAll()
{
    m_seen = 0;
    return m_inner.takeAll();
}

void TimingDevice::write(const QByteArray &bytes)
{
    if (m_lastArrivalNs >= 0) {
        m_reactions.append(m_clock.nsecsElapsed() - m_lastArrivalNs);
        m_lastArrivalNs = -1;
    }
    m_inner.write(bytes);
}
