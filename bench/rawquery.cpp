// The smallest client of the board's "Mind KIOLVAS" dialogue: plain POSIX
// reads and writes, no Qt, no event loop. It asks P0..P7 twice, each query
// sent when the previous reply's value has come (its colon), as the terminal
// does, and prints the wall time of each round in microseconds, one a line.
// zem-bench runs it beside the terminal against the same simulator on the
// same pseudo-terminal: what the terminal takes beyond this is its own.
//
// Usage: zem-rawquery <device> <rounds>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const char *bytes, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

// Reads until a colon has come; what follows it in the same read (the
// reply's line end) is dropped, as the terminal leaves it to its next take.
bool readValue(int fd)
{
    char buffer[256];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0)
            return false;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        if (std::memchr(buffer, ':', size_t(n)))
            return true;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zem-rawquery <device> <rounds>\n");
        return 2;
    }
    const int rounds = std::atoi(argv[2]);
    const int fd = ::open(argv[1], O_RDWR | O_NOCTTY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    termios tty{};
    if (::tcgetattr(fd, &tty) == 0) {
        ::cfmakeraw(&tty);
        ::cfsetspeed(&tty, B38400);
        tty.c_cflag |= CLOCAL | CREAD;
        ::tcsetattr(fd, TCSANOW, &tty);
    }
    ::tcflush(fd, TCIOFLUSH);

    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int pass = 0; pass < 2; ++pass) {
            for (int n = 0; n < 8; ++n) {
                const char query[] = {'P', char('0' + n), '\r'};
                if (!writeAll(fd, query, sizeof query) || !readValue(fd)) {
                    std::fprintf(stderr, "zem-rawquery: no reply to P%d\n", n);
                    return 1;
                }
            }
        }
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        std::printf("%lld\n", static_cast<long long>(us.count()));
        std::fflush(stdout);
        ::usleep(20000); // the line goes quiet between rounds, as between the terminal's
    }
    ::close(fd);
    return 0;
}
