#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Received bytes that nobody has taken yet, kept up to a fixed bound. Beyond
// the bound the oldest bytes go, so the buffer holds the newest ones and its
// memory stays flat under any stream. Bytes were dropped since the last take
// when overrun() says so: what is left is then the tail of a stream that no
// line asked for.
class ReceiveBuffer
{
public:
    explicit ReceiveBuffer(qsizetype bound) : m_bound(bound) {}

    void append(QByteArrayView bytes);
    // Every byte kept, oldest first; empties the buffer and ends an overrun.
    QByteArray takeAll();
    void clear();

    qsizetype size() const { return m_bytes.size(); }
    qsizetype bound() const { return m_bound; }
    bool overrun() const { return m_overrun; }
    // Bytes dropped since the buffer was made.
    qint64 dropped() const { return m_dropped; }

private:
    QByteArray m_bytes;
    qsizetype m_bound;
    qint64 m_dropped = 0;
    bool m_overrun = false;
};
