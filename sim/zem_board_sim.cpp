// zem-board-sim: the simulated ZEM board on a pseudo-terminal, for trying the
// terminal and checking its dialogue without a board on the bench.
#include "sim/boardsim.h"
#include "sim/quitsignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>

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

Ctrl+C (SIGINT), SIGTERM or SIGHUP end the program; the link is removed.)";

bool parseDelay(const QString &text, qint64 &us)
{
    bool ok = false;
    const double ms = text.toDouble(&ok);
    if (!ok || ms < 0 || ms > 3600e3)
        return false;
    us = qint64(ms * 1000.0 + 0.5);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zem-board-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.1"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description).trimmed());
    parser.addHelpOption();
    parser.addVersionOption();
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
    parser.process(app);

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
        std::fprintf(stderr, "zem-board-sim: --reply-delay wants milliseconds, not \"%s\"\n",
                     qPrintable(parser.value(delayOption)));
        return 2;
    }

    QFile log;
    if (parser.isSet(logOption)) {
        log.setFileName(parser.value(logOption));
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            std::fprintf(stderr, "zem-board-sim: cannot write the log %s: %s\n", qPrintable(log.fileName()),
                         qPrintable(log.errorString()));
            return 1;
        }
    } else if (!log.open(stderr, QIODevice::WriteOnly)) {
        return 1;
    }

    QuitSignals quitSignals;
    if (!quitSignals.install()) {
        std::fprintf(stderr, "zem-board-sim: cannot catch the quit signals\n");
        return 1;
    }
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &app, [] { QCoreApplication::exit(0); });

    BoardSim sim;
    sim.setLog(&log);
    QObject::connect(&sim, &BoardSim::problem, &app,
                     [](const QString &text) { std::fprintf(stderr, "zem-board-sim: %s\n", qPrintable(text)); });
    if (!sim.start(options)) {
        std::fprintf(stderr, "zem-board-sim: %s\n", qPrintable(sim.errorString()));
        return 1;
    }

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

    const int result = QCoreApplication::exec();
    sim.stop();
    return result;
}
