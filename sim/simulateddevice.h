#pragma once

#include "link/serialdevice.h"
#include "sim/boardline.h"
#include "sim/boardmodel.h"

// A SerialDevice with a simulated board behind it, in the same process.
// Replies arrive through the event loop, as from a real port. Unpaced (the
// default) they arrive at the next pass of the event loop; paced, the line
// takes its time as a real one does at the port's baud rate (see BoardLine).
class SimulatedDevice : public SerialDevice
{
    Q_OBJECT

public:
    explicit SimulatedDevice(QObject *parent = nullptr);

    void setPaced(bool paced) { m_line.setPaced(paced); }
    BoardModel &board() { return m_board; }
    BoardLine &line() { return m_line; }

    OpenResult open(const QString &portName, const LineSettings &settings) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    void write(const QByteArray &bytes) override;
    qint64 bytesWaiting() const override { return m_received.size(); }
    QByteArray takeAll() override;

private:
    void deliver(const QByteArray &bytes);

    BoardModel m_board;
    BoardLine m_line{m_board};
    QByteArray m_received;
    bool m_open = false;
};
