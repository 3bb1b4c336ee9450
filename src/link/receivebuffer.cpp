/*
 * Keeps received bytes under m_bound by dropping the oldest first. It counts every dropped byte
 * for the buffer's whole life; takeAll and clear end an overrun but never reset that count.
 */
#include "link/receivebuffer.h"

void ReceiveBuffer::append(QByteArrayView bytes)
{
    if (bytes.size() >= m_bound) {
        // The new bytes alone fill the buffer: keep their newest part.
        m_dropped += m_bytes.size() + (bytes.size() - m_bound);
        m_overrun = m_overrun || !m_bytes.isEmpty() || bytes.size() > m_bound;
        m_bytes = bytes.last(m_bound).toByteArray();
        return;
    }
    const qsizetype excess = m_bytes.size() + bytes.size() - m_bound;
    if (excess > 0) {
        m_bytes.remove(0, excess);
        m_dropped += excess;
        m_overrun = true;
    }
    m_bytes.append(bytes);
}

QByteArray ReceiveBuffer::takeAll()
{
    QByteArray taken;
    taken.swap(m_bytes);
    m_overrun = false;
    return taken;
}

void ReceiveBuffer::clear()
{
    m_bytes.clear();
    m_overrun = false;
}
