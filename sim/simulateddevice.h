#pragma once

#include "link/serialdevice.h"
#include "sim/boardmodel.h"

#include <QElapsedTimer>

// A SerialDevice with a simulated board behind it, in the same process.
// Replies arrive through the event loop, as from a real port. When paced,
// every byte takes the time it takes on the line (10 bits at the baud rate)
// in both directions, and a reply arrives when its last byte would have.
class SimulatedDevice : public SerialDevice
{
    Q_OBJECT

public:
    explicit SimulatedDevice(QObject *parent = nullptr);

    void setPaced(bool paced) { m_paced = paced; }
    BoardModel &board() { return m_board; }

    OpenResult open(const QString &portName, const QString &settings) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    void write(const QByteArray &bytes) override;
    qint64 bytesWaiting() const override { return m_received.size(); }
    QByteArray takeAll() override;

private:
    void deliver(const QByteArray &bytes);

    BoardModel m_board;
    QByteArray m_received;
    QElapsedTimer m_clock;
    double m_lineFreeAtUs = 0; // when the board's side of the line is free again
    double m_byteTimeUs = 10.0 * 1e6 / 38400.0;
    bool m_paced = false;
    bool m_open = false;
    int m_generation = 0; // replies in flight when the port closed are dropped
};
