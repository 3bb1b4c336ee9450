/*
 * Turns SIGINT, SIGTERM and SIGHUP into a Qt signal with the self-pipe pattern. The handler only
 * sets a flag and writes the signal number as one byte into a socket pair; a notifier on the read
 * end emits quitRequested from the event loop. The write end is a file-scope variable the handler
 * can reach, so only one instance at a time can install. Its destructor restores the default
 * handlers and frees that slot.
 */
#include "sim/quitsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int writeEnd = -1;
volatile std::sig_atomic_t signalCame = 0;
constexpr int Handled[] = {SIGINT, SIGTERM, SIGHUP};

// errno is saved and restored so that the handler's write does not change it for the interrupted
// code.
extern "C" void onQuitSignal(int signalNumber)
{
    const int saved = errno;
    signalCame = 1;
    const char byte = char(signalNumber);
    [[maybe_unused]] const ssize_t ignored = ::write(writeEnd, &byte, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
}

QuitSignals::~QuitSignals()
{
    // Only an instance whose install got as far as the socket pair restores and closes anything.
    if (m_readEnd < 0)
        return;
    for (const int signalNumber : Handled)
        std::signal(signalNumber, SIG_DFL);
    delete m_notifier;
    ::close(m_readEnd);
    ::close(writeEnd);
    writeEnd = -1;
}

bool QuitSignals::install()
{
    if (m_readEnd >= 0)
        return true;
    if (writeEnd >= 0)
        return false; // another instance has them
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    m_readEnd = ends[0];
    writeEnd = ends[1];
    signalCame = 0;

    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigset_t handled;
    sigemptyset(&handled);
    for (const int signalNumber : Handled) {
        if (::sigaction(signalNumber, &action, nullptr) != 0)
            return false;
        sigaddset(&handled, signalNumber);
    }
    // A signal that came while they were blocked is handled here, at once.
    if (::pthread_sigmask(SIG_UNBLOCK, &handled, nullptr) != 0)
        return false;
    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readPipe);
    return true;
}

bool QuitSignals::requested()
{
    // Works without the event loop, for example while starting up or shutting down.
    return signalCame != 0;
}

void QuitSignals::readPipe()
{
    char byte = 0;
    // One byte is read per activation; bytes still waiting make the notifier fire again.
    if (::read(m_readEnd, &byte, 1) == 1)
        emit quitRequested(int(static_cast<unsigned char>(byte)));
}
