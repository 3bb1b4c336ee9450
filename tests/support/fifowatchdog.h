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

// Stands by a FIFO while a test opens, reads or writes the path: should the
// test not be done after some seconds, the watchdog opens the FIFO itself,
// which ends the wait of whoever waits on it (a reader gets an empty read, a
// writer's bytes go to the FIFO's buffer), so that code that waits on a FIFO
// makes the test fail instead of hanging it.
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
        if (m_readEnd >= 0)
            ::close(m_readEnd);
    }

    FifoWatchdog(const FifoWatchdog &) = delete;
    FifoWatchdog &operator=(const FifoWatchdog &) = delete;

    // Whether the test took so long that the watchdog stepped in.
    bool steppedIn() const { return m_steppedIn; }

private:
    void watch(std::chrono::seconds patience)
    {
        std::unique_lock lock(m_mutex);
        if (m_woken.wait_for(lock, patience, [this] { return m_done; }))
            return;
        m_steppedIn = true;
        // Neither open waits. The read end stays open until the end, so that
        // a writer let through can write; the write end lets a reader through
        // to the end of the FIFO.
        m_readEnd = ::open(m_fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const int writeEnd = ::open(m_fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writeEnd >= 0)
            ::close(writeEnd);
    }

    QByteArray m_fifo;
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_done = false;
    std::atomic<bool> m_steppedIn = false;
    int m_readEnd = -1;
    std::thread m_thread;
};
