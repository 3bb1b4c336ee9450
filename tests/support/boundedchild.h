#pragma once

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs work in a child process that is ended after a number of seconds and
// may take only a bounded amount of memory beyond what it starts with, so
// that a test of something that could block forever or read without end
// fails instead of hanging or exhausting the machine. A child of root gives
// up root first: work that goes wrong near a device such as /dev/zero cannot
// replace the device. Only for tests that run no threads
// (QTEST_APPLESS_MAIN): the child is a plain fork.
struct BoundedChild
{
    // What the child returned, or how it ended.
    bool finished = false;   // work returned
    int signal = 0;          // the signal that ended it otherwise (SIGALRM: out of time)
    QByteArray output;       // what work returned

    static constexpr uid_t Nobody = 65534;

    static BoundedChild run(const std::function<QByteArray()> &work, unsigned seconds, rlim_t extraBytes)
    {
        BoundedChild outcome;
        int channel[2];
        if (::pipe(channel) != 0)
            return outcome;
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child < 0)
            return outcome;
        if (child == 0) {
            ::close(channel[0]);
            std::signal(SIGALRM, SIG_DFL);
            ::alarm(seconds);
            rlimit memory{};
            memory.rlim_cur = memory.rlim_max = currentAddressSpace() + extraBytes;
            ::setrlimit(RLIMIT_AS, &memory);
            const bool safe = ::getuid() != 0 || (::setgid(Nobody) == 0 && ::setuid(Nobody) == 0);
            const QByteArray result = safe ? work() : QByteArray("could not give up root");
            qsizetype done = 0;
            while (done < result.size()) {
                const ssize_t count = ::write(channel[1], result.constData() + done, size_t(result.size() - done));
                if (count <= 0)
                    break;
                done += count;
            }
            ::_exit(0);
        }
        ::close(channel[1]);
        char buffer[4096];
        for (;;) {
            const ssize_t count = ::read(channel[0], buffer, sizeof buffer);
            if (count > 0)
                outcome.output.append(buffer, count);
            else if (count == 0 || errno != EINTR)
                break;
        }
        ::close(channel[0]);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        outcome.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return outcome;
    }

private:
    static rlim_t currentAddressSpace()
    {
        unsigned long pages = 0;
        if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%lu", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        return rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
    }
};
