/*
 * Opens a pseudo-terminal master, opens its slave itself and watches the slave's path with
 * inotify. Three notifiers drive it. Reading the master collects bytes and emits received. The
 * write notifier is on only while queued bytes wait. The inotify notifier counts programs; when
 * the count falls back to zero it emits any last bytes, resets the slave and emits clientsGone.
 * fail and close set every descriptor back to -1, so open can be called again afterwards.
 */
#include "sim/ptyserver.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// cfmakeraw turns off line editing and translation; CLOCAL ignores the modem lines and CREAD
// enables input. When the settings cannot be read, the device is left as it is.
void setRaw(int fd)
{
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return;
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&settings, B38400);
    ::cfsetospeed(&settings, B38400);
    ::tcsetattr(fd, TCSANOW, &settings);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

PtyServer::PtyServer(QObject *parent)
    : QObject(parent)
{
}

PtyServer::~PtyServer()
{
    close();
}

// The message reads errno before close runs, since close could change errno.
bool PtyServer::fail(const QString &what)
{
    m_error = what + QStringLiteral(": ") + systemError();
    close();
    return false;
}

bool PtyServer::open()
{
    // Calling open on an open server keeps the existing device.
    if (isOpen())
        return true;
    m_error.clear();
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        return fail(QStringLiteral("cannot create a pseudo-terminal"));
    // The slave cannot be opened before grantpt and unlockpt.
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return fail(QStringLiteral("cannot unlock the pseudo-terminal"));
    char name[128] = {};
    if (::ptsname_r(m_master, name, sizeof name) != 0)
        return fail(QStringLiteral("cannot name the pseudo-terminal"));
    m_devicePath = QString::fromLocal8Bit(name);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    setRaw(m_master);

    // This is the server's own hold on the device, opened without O_NOCTTY left out, so it never
    // becomes the controlling terminal.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_slave < 0)
        return fail(QStringLiteral("cannot open %1").arg(m_devicePath));
    setRaw(m_slave);

    m_watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The watch is on the slave's path, so it reports other programs opening and closing the
    // device.
    if (m_watch < 0 || ::inotify_add_watch(m_watch, name, IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0)
        return fail(QStringLiteral("cannot watch %1").arg(m_devicePath));

    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyServer::readMaster);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    // The master is nearly always writable, so this notifier stays off until a write leaves bytes
    // behind.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyServer::writeMaster);
    m_watchNotifier = new QSocketNotifier(m_watch, QSocketNotifier::Read, this);
    connect(m_watchNotifier, &QSocketNotifier::activated, this, &PtyServer::readWatch);
    return true;
}

void PtyServer::close()
{
    delete m_readNotifier;
    delete m_writeNotifier;
    delete m_watchNotifier;
    m_readNotifier = m_writeNotifier = m_watchNotifier = nullptr;
    // Each descriptor is set to -1 so that isOpen turns false and a later close or open finds
    // nothing stale.
    for (int *fd : {&m_watch, &m_slave, &m_master}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    // The count is reset because the watch that tracked programs is gone.
    m_queued.clear();
    m_clients = 0;
}

bool PtyServer::giveDeviceTo(uint uid, uint gid)
{
    // A negative m_slave means the server is not open.
    if (m_slave < 0 || ::fchown(m_slave, uid, gid) != 0) {
        m_error = QStringLiteral("cannot hand %1 over: %2").arg(m_devicePath, systemError());
        return false;
    }
    return true;
}

void PtyServer::send(const QByteArray &bytes)
{
    if (!isOpen() || bytes.isEmpty())
        return;
    // Only what fits under MaxQueued is kept: with 65,000 bytes queued and 2,000 new, 536 are
    // kept.
    m_queued += bytes.left(std::max<qsizetype>(0, MaxQueued - m_queued.size()));
    writeMaster();
}

void PtyServer::writeMaster()
{
    while (!m_queued.isEmpty()) {
        const ssize_t written = ::write(m_master, m_queued.constData(), size_t(m_queued.size()));
        if (written > 0) {
            // Partial writes are removed from the front, and the loop tries the rest.
            m_queued.remove(0, written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        // The device's input is full: go on when it takes more.
        break;
    }
    // Enabled only while bytes remain, because an always-writable master would wake the event loop
    // again and again.
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_queued.isEmpty());
}

void PtyServer::readMaster()
{
    // A program that opens the device and writes at once: its opening is
    // told before its bytes.
    readWatch();
    // A slot reached from readWatch's signals may have closed the server.
    if (!isOpen())
        return;
    const QByteArray bytes = readAvailable();
    if (!bytes.isEmpty())
        emit received(bytes);
}

QByteArray PtyServer::readAvailable()
{
    QByteArray bytes;
    char buffer[4096];
    while (m_master >= 0) {
        // Reads until EAGAIN, so one activation drains everything available.
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            break;
        // EIO: nobody holds the device open, which the server's own hold
        // should prevent. Wait for the next program to open it rather than
        // spin on the error.
        if (m_readNotifier)
            m_readNotifier->setEnabled(false);
        break;
    }
    return bytes;
}

void PtyServer::readWatch()
{
    // The buffer is aligned so that the cast to inotify_event is aligned.
    alignas(inotify_event) char buffer[4096];
    while (m_watch >= 0) {
        const ssize_t n = ::read(m_watch, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // Each event is a header followed by len name bytes.
            at += ssize_t(sizeof(inotify_event)) + event->len;
            if (event->mask & IN_OPEN) {
                // The read notifier is turned back on here in case readAvailable turned it off
                // after an EIO.
                ++m_clients;
                if (m_readNotifier)
                    m_readNotifier->setEnabled(true);
                emit clientOpened();
            }
            // The m_clients > 0 check keeps the count from going below zero on a close with no
            // matching open.
            if ((event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) && m_clients > 0 && --m_clients == 0) {
                // What the last program wrote before it closed comes first.
                const QByteArray last = readAvailable();
                if (!last.isEmpty())
                    emit received(last);
                if (!isOpen())
                    return;
                // The device is made ready before clientsGone, so slots see it already reset.
                makeReady();
                emit clientsGone();
            }
            // A slot on clientOpened or received may have closed the server, and the buffer must
            // not be walked any further.
            if (!isOpen())
                return;
        }
    }
}

void PtyServer::makeReady()
{
    if (m_slave < 0)
        return;
    // Bytes queued for the programs that left are discarded.
    m_queued.clear();
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
    ::ioctl(m_slave, TIOCNXCL);
    ::tcflush(m_slave, TCIFLUSH);
    // Raw mode is set again because a program may have changed the device's settings.
    setRaw(m_slave);
}
