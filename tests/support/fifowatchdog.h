#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

// Stands by a FIFO while a test reads from it: should the reader still wait
// on the FIFO after some seconds, the watchdog opens it for writing and
// closes it again, which ends that wait with an empty read, so that a reader
// that blocks makes the test fail instead of hanging it.
class FifoWatchdog
{
public:
    explicit FifoWatchdog(const QString &fifo, std::chrono::seconds patience = std::chrono::seconds(30))
        : m_fifo(QFile::encodeName(fifo))
        , m_thread([this, patience] { watch(patience); })
    {
    }

    ~FifoWatchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_woken.notify_all();
        m_thread.join();
    }

    FifoWatchdog(const FifoWatchdog &) = delete;
    FifoWatchdog &operator=(const FifoWatchdog &) = delete;

    // Whether it had to release a reader.
    bool released() const { return m_released; }

private:
    void watch(std::chrono::seconds patience)
    {
        std::unique_lock lock(m_mutex);
        if (m_woken.wait_for(lock, patience, [this] { return m_done; }))
            return;
        // Without waiting: this opens only while someone waits to read.
        const int fd = ::open(m_fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            m_released = true;
            ::close(fd);
        }
    }

    QByteArray m_fifo;
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_done = false;
    std::atomic<bool> m_released = false;
    std::thread m_thread;
};
