/*
 * Stands in for a serial port in tests. write() records each chunk, runs onWrite and then the
 * responder, and a non-empty reply is queued by a zero-delay timer into the receive buffer that
 * bytesWaiting() and takeAll() read. m_open, set only by a successful open(), decides whether
 * queued bytes still arrive and whether disappear() acts.
 */
#include "support/fakedevice.h"

#include "sim/boardmodel.h"

#include <QTimer>

FakeDevice::FakeDevice(QObject *parent)
    : SerialDevice(parent)
{
}

void FakeDevice::answerWith(BoardModel &board)
{
    // The board is captured by reference, so it must outlive this device or be replaced before it
    // goes.
    m_responder = [&board](const QByteArray &written) { return board.receive(written); };
}

void FakeDevice::deliverLater(const QByteArray &bytes)
{
    QTimer::singleShot(0, this, [this, bytes] {
        // Bytes queued before close() or disappear() are dropped when the timer fires.
        if (!m_open)
            return;
        m_buffer += bytes;
    });
}

void FakeDevice::disappear(Problem problem, const QString &systemText)
{
    if (!m_open)
        return;
    m_open = false;
    m_buffer.clear();
    reportLost(problem, systemText);
}

QByteArray FakeDevice::written() const
{
    QByteArray all;
    for (const QByteArray &chunk : writes)
        all += chunk;
    return all;
}

QList<QByteArray> FakeDevice::writtenLines() const
{
    QList<QByteArray> lines = written().split('\r');
    // A trailing CR leaves an empty last piece; without this, "P1\rP2\r" would give three lines
    // instead of two.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

SerialDevice::OpenResult FakeDevice::open(const QString &portName, const LineSettings &settings)
{
    ++openCalls;
    lastPortName = portName;
    lastSettings = settings;
    // The call is counted and its arguments kept even when a second open is refused.
    if (m_open)
        return OpenResult::InUse;
    if (openResult == OpenResult::Opened) {
        m_open = true;
        setFailure({});
    } else {
        setFailure(openFailure);
    }
    return openResult;
}

void FakeDevice::close()
{
    m_open = false;
}

void FakeDevice::write(const QByteArray &bytes)
{
    writes.append(bytes);
    if (onWrite)
        onWrite(bytes);
    if (m_responder) {
        const QByteArray reply = m_responder(bytes);
        if (!reply.isEmpty())
            deliverLater(reply);
    }
}

QByteArray FakeDevice::takeAll()
{
    QByteArray taken;
    taken.swap(m_buffer);
    return taken;
}
