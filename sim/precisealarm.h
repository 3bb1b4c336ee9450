#pragma once

#include <QObject>
#include <QTimer>

class QSocketNotifier;

// A one-shot alarm with sub-millisecond precision. A byte on the line takes
// 260 µs at 38400 baud; a millisecond timer would round every reply up by as
// much as a whole millisecond. On Linux the alarm is a timerfd watched by the
// event loop; elsewhere it falls back to a precise QTimer.
class PreciseAlarm : public QObject
{
    Q_OBJECT

public:
    explicit PreciseAlarm(QObject *parent = nullptr);
    ~PreciseAlarm() override;

    // Fires once, after the given nanoseconds (at once for 0 or less);
    // re-arming replaces what was set before.
    void start(qint64 ns);
    void stop();

signals:
    void timeout();

private:
    void fire();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_fallback;
};
