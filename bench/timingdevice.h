#pragma once

#include "link/serialdevice.h"

#include <QElapsedTimer>
#include <QList>

// Wraps the real port and notes when the terminal first sees new bytes and
// when lines leave, so the time it takes between a reply and its next line
// can be told. The inner port's loss is passed on as this device's.
class TimingDevice : public SerialDevice
{
    Q_OBJECT

public:
    explicit TimingDevice(SerialDevice &inner, QObject *parent = nullptr);

    OpenResult open(const QString &portName, const LineSettings &settings) override;
    void close() override { m_inner.close(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    void write(const QByteArray &bytes) override;
    qint64 bytesWaiting() const override;
    QByteArray takeAll() override;
    Failure failure() const override { return m_inner.failure(); }

    // Nanoseconds from the last arrival before a write to that write, for
    // every write that had an arrival since the write before it.
    QList<qint64> reactionsNs() const { return m_reactions; }
    void clear()
    {
        m_reactions.clear();
        m_lastArrivalNs = -1;
    }

private:
    SerialDevice &m_inner;
    QElapsedTimer m_clock;
    mutable qint64 m_lastArrivalNs = -1;
    mutable qint64 m_seen = 0;
    QList<qint64> m_reactions;
};
