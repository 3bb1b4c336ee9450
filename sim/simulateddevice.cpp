#include "sim/simulateddevice.h"

#include "link/linesettings.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

SimulatedDevice::SimulatedDevice(QObject *parent)
    : SerialDevice(parent)
{
    m_clock.start();
}

SerialDevice::OpenResult SimulatedDevice::open(const QString &, const QString &settings)
{
    if (m_open)
        return OpenResult::InUse;
    if (const auto line = LineSettings::parse(settings)) {
        const int bitsPerByte = 1 + line->dataBits + (line->parity == 'N' ? 0 : 1) + line->stopBits;
        m_byteTimeUs = bitsPerByte * 1e6 / line->baudRate;
    }
    m_open = true;
    return OpenResult::Opened;
}

void SimulatedDevice::close()
{
    m_open = false;
    m_received.clear();
    ++m_generation;
}

void SimulatedDevice::write(const QByteArray &bytes)
{
    if (!m_open)
        return;
    const QByteArray reply = m_board.receive(bytes);
    if (!m_paced) {
        if (!reply.isEmpty()) {
            const int generation = m_generation;
            QTimer::singleShot(0, this, [this, reply, generation] {
                if (generation == m_generation)
                    deliver(reply);
            });
        }
        return;
    }
    // The written bytes cross the line one after the other, then the reply
    // comes back the same way.
    const double nowUs = m_clock.nsecsElapsed() / 1000.0;
    const double sentUs = std::max(nowUs, m_lineFreeAtUs) + bytes.size() * m_byteTimeUs;
    const double repliedUs = sentUs + reply.size() * m_byteTimeUs;
    m_lineFreeAtUs = repliedUs;
    if (reply.isEmpty())
        return;
    const int delayMs = int(std::ceil((repliedUs - nowUs) / 1000.0));
    const int generation = m_generation;
    QTimer::singleShot(delayMs, Qt::PreciseTimer, this, [this, reply, generation] {
        if (generation == m_generation)
            deliver(reply);
    });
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
