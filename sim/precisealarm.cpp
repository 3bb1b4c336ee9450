/*
 * On Linux a non-blocking timerfd on the monotonic clock is watched by a read notifier, and fire
 * emits timeout after draining its count. When the timerfd cannot be created, a single-shot
 * precise QTimer does the same work with milliseconds. start and stop follow whichever path the
 * constructor set up, decided by m_fd.
 */
#include "sim/precisealarm.h"

#include <QSocketNotifier>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>
#endif

PreciseAlarm::PreciseAlarm(QObject *parent)
    : QObject(parent)
{
    m_fallback.setSingleShot(true);
    m_fallback.setTimerType(Qt::PreciseTimer);
    connect(&m_fallback, &QTimer::timeout, this, &PreciseAlarm::timeout);
#ifdef Q_OS_LINUX
    m_fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &PreciseAlarm::fire);
    }
#endif
}

PreciseAlarm::~PreciseAlarm()
{
#ifdef Q_OS_LINUX
    if (m_fd >= 0) {
        // The notifier is deleted before the descriptor is closed, so it never watches a closed
        // descriptor.
        delete m_notifier;
        ::close(m_fd);
    }
#endif
}

void PreciseAlarm::start(qint64 ns)
{
#ifdef Q_OS_LINUX
    if (m_fd >= 0) {
        // A zero expiry would disarm the timerfd: one nanosecond fires at once.
        const qint64 wait = ns > 0 ? ns : 1;
        itimerspec spec{};
        // For example, 1,500,000,000 ns becomes 1 s plus 500,000,000 ns.
        spec.it_value.tv_sec = time_t(wait / 1000000000);
        spec.it_value.tv_nsec = long(wait % 1000000000);
        ::timerfd_settime(m_fd, 0, &spec, nullptr);
        return;
    }
#endif
    // Rounded up to whole milliseconds: 260,000 ns waits 1 ms; a negative value waits 0.
    m_fallback.start(int((std::max<qint64>(ns, 0) + 999999) / 1000000));
}

void PreciseAlarm::stop()
{
#ifdef Q_OS_LINUX
    if (m_fd >= 0) {
        const itimerspec disarmed{};
        ::timerfd_settime(m_fd, 0, &disarmed, nullptr);
        return;
    }
#endif
    m_fallback.stop();
}

void PreciseAlarm::fire()
{
#ifdef Q_OS_LINUX
    quint64 expirations = 0;
    // Reading clears the expiration count, so the notifier does not fire again for the same
    // expiry.
    if (::read(m_fd, &expirations, sizeof expirations) != sizeof expirations)
        return; // disarmed or re-armed meanwhile: nothing is due
#endif
    emit timeout();
}
