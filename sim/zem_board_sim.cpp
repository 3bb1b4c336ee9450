// zem-board-sim: the simulated ZEM board on a pseudo-terminal, for trying the
// terminal and checking its dialogue without a board on the bench.
#include "sim/boardsim.h"
#include "sim/quitsignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const Description = R"(
Serves a simulated ZEM controller board on a pseudo-terminal. The terminal
opens the device like a serial port and talks to the board at 38400,N,8,1,
lines ending in CR.

On start the program prints the device it serves (such as /dev/pts/3) on a
line of its own on standard output. With --link it also makes a symbolic
link to the device; the terminal opens /dev/COM1 when it exists, so

    sudo zem-board-sim --link /dev/COM1

lets the real zem-terminal talk to the simulated board. Run through sudo,
the device is handed to the user who ran sudo.

The board: eight parameters P0..P7, each with a working and a stored value
(from the start 1000, 5130, 1300, 120, 240, 600, 256, 1, or those in the
--store file). "Pn" answers "Pn <working value>:" CR LF and selects Pn; a
number sets the working value of the selected parameter; "W 0" stores the
working values; "m1", "m2", "m3" select the mode (unregulated run, PID run,
step mode); "S<n>" sets the speed, S0 stops; "+<n>"/"-<n>" step in step
mode. Every other line, the empty one too, is answered "OK" (done) or "?"
(not understood), followed by CR LF.

Timing: replies go out at the line rate, 10 bits a byte at 38400 baud, and a
reply begins once the whole line it answers has come in; it is handed over
whole when its last byte has crossed the line (--trickle: byte by byte).

Log (standard error, or the --log file), one line each:
    <us> RX "<line received, without its CR>"
    <us> TX "<reply, logged when its last byte has gone out>"
    <us> OPEN | <us> CLOSE    (a program opened the device; the last closed it)
where <us> counts microseconds on a monotonic clock since the start given in
the log's first line (a "#" comment). In the quoted texts \r \n \t \\ \"
and \xHH stand for the bytes they name.

The --store and --log files are plain files (or links to them); a FIFO or
a device is refused.

Ctrl+C (SIGINT), SIGTERM or SIGHUP end the program at any time, also while
it is starting; the link is removed and the exit code is 0. Wrong arguments
end it with exit code 2, other failures to start with 1.)";

// The longest --reply-delay, in milliseconds: an hour.
constexpr double LongestDelayMs = 3600e3;

bool parseDelay(const QString &text, qint64 &us)
{
    bool ok = false;
    const double ms = text.toDouble(&ok);
    // Written so that NaN fails too.
    if (!ok || !(ms >= 0 && ms <= LongestDelayMs))
        return false;
    us = qint64(ms * 1000.0 + 0.5);
    return true;
}

// The store and the log are plain files: a FIFO would hold the program up
// in its open, and a device such as /dev/zero or /dev/full is no place for
// either. Nothing at path is fine: the file is made. Empty when it will do.
QString notAPlainFile(const QString &option, const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return {}; // what cannot be looked at is told when it is opened
    return QStringLiteral("%1 %2 is not a plain file").arg(option, path);
}

// Opens the log for appending without ever waiting in the open, and only a
// plain file. Returns the exit code on failure, 0 when open.
int openLog(QFile &log, const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::fprintf(stderr, "zem-board-sim: cannot write the log %s: %s\n", qPrintable(path), std::strerror(errno));
        return 1;
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        std::fprintf(stderr, "zem-board-sim: --log %s is not a plain file\n", qPrintable(path));
        ::close(fd);
        return 2;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Unbuffered: every line goes out as it is logged, and a failed write
    // tells its own reason.
    const auto mode = QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered;
    if (!log.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        std::fprintf(stderr, "zem-board-sim: cannot write the log %s: %s\n", qPrintable(path),
                     qPrintable(log.errorString()));
        ::close(fd);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zem-board-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.1"));

    // First of all, so that Ctrl+C ends the program at every step; until the
    // event loop runs, each step asks QuitSignals::requested().
    QuitSignals quitSignals;
    if (!quitSignals.install()) {
        std::fprintf(stderr, "zem-board-sim: cannot catch the quit signals\n");
        return 1;
    }
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &app, [] { QCoreApplication::exit(0); });
    // A log that may not grow any further fails its write (told once)
    // instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description).trimmed());
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption linkOption({QStringLiteral("l"), QStringLiteral("link")},
                                        QStringLiteral("Make a symbolic link <path> to the device, e.g. /dev/COM1. "
                                                       "A link to a pseudo-terminal left there is replaced; "
                                                       "anything else at <path> is left alone."),
                                        QStringLiteral("path"));
    const QCommandLineOption noPacingOption(QStringLiteral("no-pacing"),
                                            QStringLiteral("Answer at once instead of at the line rate."));
    const QCommandLineOption trickleOption(QStringLiteral("trickle"),
                                           QStringLiteral("Hand every reply byte over as it crosses the line, "
                                                          "so that replies may arrive in pieces."));
    const QCommandLineOption delayOption(QStringLiteral("reply-delay"),
                                         QStringLiteral("Wait <ms> milliseconds before every reply, as a USB "
                                                        "adapter's latency does (decimals allowed)."),
                                         QStringLiteral("ms"));
    const QCommandLineOption silentOption(QStringLiteral("silent"),
                                          QStringLiteral("Never answer: a board that is not there."));
    const QCommandLineOption storeOption(QStringLiteral("store"),
                                         QStringLiteral("Keep the stored values in <file> (lines \"P0 1000\" to "
                                                        "\"P7 1\"): read at start, written on every \"W 0\"."),
                                         QStringLiteral("file"));
    const QCommandLineOption logOption(QStringLiteral("log"),
                                       QStringLiteral("Write the log to <file> (appended) instead of standard "
                                                      "error."),
                                       QStringLiteral("file"));
    parser.addOptions({linkOption, noPacingOption, trickleOption, delayOption, silentOption, storeOption, logOption});
    if (!parser.parse(QCoreApplication::arguments())) {
        QString problem = parser.errorText();
        if (problem.endsWith(u'.'))
            problem.chop(1);
        std::fprintf(stderr, "zem-board-sim: %s; see --help\n", qPrintable(problem));
        return 2;
    }
    if (parser.isSet(helpOption) || parser.optionNames().contains(QStringLiteral("help-all")))
        parser.showHelp(0);
    if (parser.isSet(versionOption))
        parser.showVersion();
    if (QuitSignals::requested())
        return 0;
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "zem-board-sim: unexpected argument %s; see --help\n",
                     qPrintable(parser.positionalArguments().constFirst()));
        return 2;
    }

    BoardSim::Options options;
    options.paced = !parser.isSet(noPacingOption);
    options.trickle = parser.isSet(trickleOption);
    options.silent = parser.isSet(silentOption);
    options.storeFile = parser.value(storeOption);
    options.linkPath = parser.value(linkOption);
    if (parser.isSet(delayOption) && !parseDelay(parser.value(delayOption), options.replyDelayUs)) {
        std::fprintf(stderr, "zem-board-sim: --reply-delay wants milliseconds from 0 to %.0f, not \"%s\"\n",
                     LongestDelayMs, qPrintable(parser.value(delayOption)));
        return 2;
    }
    for (const auto &[option, path] : {std::pair(QStringLiteral("--store"), options.storeFile),
                                       std::pair(QStringLiteral("--log"), parser.value(logOption))}) {
        if (const QString problem = path.isEmpty() ? QString() : notAPlainFile(option, path); !problem.isEmpty()) {
            std::fprintf(stderr, "zem-board-sim: %s\n", qPrintable(problem));
            return 2;
        }
    }

    QFile log;
    if (parser.isSet(logOption)) {
        if (const int failed = openLog(log, parser.value(logOption)))
            return failed;
    } else if (!log.open(stderr, QIODevice::WriteOnly)) {
        return 1;
    }
    if (QuitSignals::requested())
        return 0;

    BoardSim sim;
    sim.setLog(&log);
    QObject::connect(&sim, &BoardSim::problem, &app,
                     [](const QString &text) { std::fprintf(stderr, "zem-board-sim: %s\n", qPrintable(text)); });
    if (!sim.start(options)) {
        std::fprintf(stderr, "zem-board-sim: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    if (QuitSignals::requested())
        return 0; // sim removes its link as it goes

    // Started by root through sudo: the user who asked may open the device.
    if (::geteuid() == 0) {
        bool uidOk = false;
        bool gidOk = false;
        const uint uid = qEnvironmentVariable("SUDO_UID").toUInt(&uidOk);
        const uint gid = qEnvironmentVariable("SUDO_GID").toUInt(&gidOk);
        if (uidOk && gidOk && uid != 0 && !sim.server().giveDeviceTo(uid, gid))
            std::fprintf(stderr, "zem-board-sim: %s\n", qPrintable(sim.server().errorString()));
    }

    std::printf("%s\n", qPrintable(sim.devicePath()));
    std::fflush(stdout);

    // A quit signal from here on reaches the event loop through QuitSignals.
    const int result = QCoreApplication::exec();
    sim.stop();
    return result;
}
