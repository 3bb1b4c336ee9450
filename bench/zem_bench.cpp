// Benchmarks of the terminal: how close its dialogue comes to what the
// 38400-baud wire and a plain POSIX client of the same line allow, how
// quickly it answers a reply, what a wait on a silent board costs, start-up
// time and memory (also with a list of a million rows), how the list panel
// grows with the list file, what the idle terminal costs after the board
// hung up, and what a board that streams at full speed does to memory, to
// the window and to the next "Mind KIOLVAS". Prints one table; asserts
// nothing.
//
// Usage: zem-bench            all measurements (about a minute)
//        zem-bench --quick    fewer repetitions
#include "boardprocess.h"
#include "timingdevice.h"

#include "app/terminal.h"
#include "common/parametertable.h"
#include "link/controllerlink.h"
#include "link/serialportdevice.h"
#include "paramlist/paramlistpanel.h"
#include "params/parametereditor.h"
#include "sim/simulateddevice.h"
#include "ui/dialogs.h"
#include "ui/form1.h"
#include "ui/listbox.h"
#include "ui/qtdialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr double BitsPerByte = 10.0;
constexpr double Baud = 38400.0;
const QByteArray ExampleRow = "< Komment > P0:1000,P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1<end>";

// Answers every dialog at once: No to questions (unless told Yes), a fixed
// comment.
class AnsweringDialogs : public Dialogs
{
public:
    // confirm returns this value; benchListGrowth turns it on before its deletes so that any
    // question asked there gets Yes.
    bool answerYes = false;
    void inform(const QString &, const QString &) override {}
    bool confirm(const QString &, const QString &) override { return answerYes; }
    QString askText(const QString &, const QString &) override { return QStringLiteral("bench"); }
    void warn(const QString &, const QString &) override {}
};

struct Row
{
    QString measure;
    QString result;
    QString goal;
};

// Every report appends a row here, and printTable prints them in call order at the end.
QList<Row> g_rows;

// The measure and result also go to stderr as they come, so progress shows while the table waits
// for stdout at the end.
void report(const QString &measure, const QString &result, const QString &goal = QString())
{
    g_rows.append({measure, result, goal});
    std::fprintf(stderr, "  %s: %s\n", qPrintable(measure), qPrintable(result));
}

// Sorts a copy. With an odd count it takes the middle value; with an even count it takes the mean
// of the two middle ones: {4,1,3,2} sorts to 1,2,3,4, mid is 2, and (2+3)/2 gives 2.5.
double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank: with p = 99 and 50 values, ceil(49.5) - 1 = 49 is the last value. The clamp
    // turns p = 0, which gives index -1, into the first value.
    const auto rank = qsizetype(std::ceil(p / 100.0 * double(values.size()))) - 1;
    return values[std::clamp<qsizetype>(rank, 0, values.size() - 1)];
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User plus system time of the whole process, all of its threads included. Seconds and
    // microseconds are summed apart, then joined.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Unlike idle, this keeps calling processEvents, which returns as soon as nothing is pending. It
// therefore polls and burns CPU until ms have passed, and runs every queued event on the way.
void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
}

// Runs the event loop for ms, sleeping while there is nothing to do.
void idle(int ms)
{
    QEventLoop loop;
    // The single-shot timer is the only thing that quits the loop, and exec sleeps until events
    // come.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A figure of /proc/self/status in kB, such as VmRSS or VmHWM.
long statusKb(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:   12345 kB" gives 12345. The colon is part of the match, so a key
    // that is only a prefix of another never matches. A missing key or an unreadable file gives
    // -1.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Starts the peak resident memory (VmHWM) afresh from the current figure.
void resetPeakMemory()
{
    // On Linux, writing "5" to this file resets the peak resident figure. If the open fails, VmHWM
    // still holds the peak since the process began.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}


// A list of loadable rows, short enough that a million of them stay within
// the 64 MiB that a list may hold: the list at both of its bounds.
qint64 writeListFile(const QString &folder, int rows)
{
    QFile file(folder + QStringLiteral("/ZEMparam.txt"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray bytes;
    // Each row takes 61 bytes plus the digits of its index, at most 67 for a million rows. Their
    // total, about 66.9 MB, stays under 64 MiB (67,108,864 bytes).
    bytes.reserve(qsizetype(rows) * 68);
    for (int i = 0; i < rows; ++i)
        bytes += "< " + QByteArray::number(i) + " > P0:100,P1:513,P2:130,P3:12,P4:24,P5:60,P6:25,P7:1<end>\r\n";
    file.write(bytes);
    // Returns the size of the bytes built, not what the write reported.
    return bytes.size();
}

void fillNewValues(Form1 &window)
{
    // Fills the new-value boxes so that a save or an appended row has eight values to send.
    const int values[] = {1000, 5130, 1300, 120, 240, 600, 256, 1};
    for (int n = 0; n < ParameterTable::Count; ++n)
        window.parameterControls(n).newBox->setText(QString::number(values[n]));
}

// 1 and 2: the dialogue against the wire, and the reaction time.
void benchDialogue(const QString &workFolder, int repeats)
{
    std::fprintf(stderr, "Dialogue over zem-board-sim at 38400 baud:\n");
    BoardProcess board;
    // A board that fails to start adds a "not measured" row, and the benchmarks after it still
    // run.
    if (!board.start({}, workFolder + QStringLiteral("/board.log"))) {
        report(QStringLiteral("dialogue"), QStringLiteral("not measured: ") + board.errorString());
        return;
    }
    SerialPortDevice port;
    // The terminal reads and writes through the wrapper, which records the reaction times used in
    // the second half of this benchmark.
    TimingDevice timing(port);
    AnsweringDialogs dialogs;
    writeListFile(workFolder, 1);
    Terminal terminal({timing, dialogs, workFolder, [] {}, board.devicePath()});
    terminal.start();
    ParameterEditor &editor = terminal.editor();

    const auto measure = [&](const QString &name, const std::function<void()> &prepare,
                             const std::function<void()> &operation) {
        QList<double> walls, bounds, floors;
        for (int i = 0; i < repeats; ++i) {
            prepare();
            settle(20);
            // The mark is taken after settling, so the previous repeat's tail falls before it and
            // is not counted.
            const qint64 mark = board.logMark();
            QElapsedTimer timer;
            timer.start();
            operation();
            walls << timer.nsecsElapsed() / 1e6;
            settle(50); // the simulator's log catches up
            const BoardProcess::LineBytes bytes = board.lineBytesSince(mark);
            const auto ms = [](qint64 count) { return count * BitsPerByte / Baud * 1000.0; };
            // The bound adds both directions, as each query waits for its reply. The floor counts
            // only the busier direction, the limit if the two overlapped fully.
            bounds << ms(bytes.toBoard + bytes.fromBoard);
            floors << ms(std::max(bytes.toBoard, bytes.fromBoard));
        }
        const double wall = median(walls);
        const double bound = median(bounds);
        const double floor = median(floors);
        // Example: a 55.0 ms wall against a 52.1 ms bound gives the ratio 1.056.
        report(name + QStringLiteral(": wall / wire bound (both directions)"),
               QStringLiteral("%1 ms / %2 ms = %3 (busier direction alone: %4 ms)")
                   .arg(wall, 0, 'f', 1)
                   .arg(bound, 0, 'f', 1)
                   .arg(wall / bound, 0, 'f', 3)
                   .arg(floor, 0, 'f', 1),
               QStringLiteral("ratio <= 1.05"));
    };

    measure(QStringLiteral("\"Mind KIOLVAS\""), [] {}, [&] { editor.readAllParameters(); });
    measure(QStringLiteral("\"Mind MENT\", 8 values"), [&] { fillNewValues(terminal.window()); },
            [&] { editor.saveAllParameters(); });
    measure(QStringLiteral("\"TESZT\" P0"), [&] { terminal.window().Text10->setText(QStringLiteral("1000")); },
            [&] { editor.testParameter(0); });

    // A second run of reads for the reaction times. clear drops those left by the earlier
    // measures, and any stale arrival.
    QList<double> reactionsUs;
    QList<double> ownShares;
    for (int i = 0; i < repeats; ++i) {
        settle(20);
        timing.clear();
        const qint64 mark = board.logMark();
        editor.readAllParameters();
        settle(50);
        const BoardProcess::LineBytes bytes = board.lineBytesSince(mark);
        double ownUs = 0;
        // Each entry is the time from the last arrival the terminal saw to its next write. Their
        // sum is the terminal's own time inside one "Mind KIOLVAS".
        for (const qint64 ns : timing.reactionsNs()) {
            reactionsUs << ns / 1000.0;
            ownUs += ns / 1000.0;
        }
        // The same wire bound in microseconds. For example, 300 us of the terminal's own time
        // against a 52,083 us bound is a share of 0.58 %.
        const double boundUs = (bytes.toBoard + bytes.fromBoard) * BitsPerByte / Baud * 1e6;
        ownShares << 100.0 * ownUs / boundUs;
    }
    report(QStringLiteral("\"Mind KIOLVAS\": the terminal's own time between reply and next line"),
           QStringLiteral("%1 % of the wire bound").arg(median(ownShares), 0, 'f', 2),
           QStringLiteral("part of the 5 %"));
    report(QStringLiteral("reaction, reply in to next line out"),
           QStringLiteral("median %1 us, p99 %2 us (%3 replies)")
               .arg(median(reactionsUs), 0, 'f', 0)
               .arg(percentile(reactionsUs, 99), 0, 'f', 0)
               .arg(reactionsUs.size()),
           QStringLiteral("p99 < 1000 us"));
}

// 3: what a wait costs while the board says nothing.
void benchSilentWait(const QString &workFolder, int seconds)
{
    std::fprintf(stderr, "Waiting %d s on a silent board:\n", seconds);
    BoardProcess board;
    // The simulator runs with --silent for this measure of a wait on a board that says nothing.
    if (!board.start({QStringLiteral("--silent")}, workFolder + QStringLiteral("/silent.log"))) {
        report(QStringLiteral("silent wait"), QStringLiteral("not measured: ") + board.errorString());
        return;
    }
    SerialPortDevice port;
    ControllerLink link(port, board.devicePath());
    link.openLink();
    link.sendLine(QStringLiteral("P0"));
    // Closing the port after the given seconds gives the wait on the silent board an end.
    QTimer::singleShot(seconds * 1000, &port, [&] { port.close(); });
    const double cpuBefore = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    link.waitForReply();
    const double wall = timer.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    // Example: 5 ms of CPU over a 10 s wait is 0.05 % of a core.
    report(QStringLiteral("CPU during a %1 s wait").arg(seconds),
           QStringLiteral("%1 ms = %2 % of a core").arg(cpu * 1000, 0, 'f', 1).arg(100.0 * cpu / wall, 0, 'f', 3),
           QStringLiteral("< 1 %"));
}

// 4: launch to window shown, and peak memory after "Mind KIOLVAS", in a
// fresh process that starts the terminal as the program does.
int startupChild(const QString &devicePath, const QString &folder)
{
    // Runs in a child process started with --startup-child, so it builds its own QApplication with
    // a fixed argv.
    int argc = 1;
    char name[] = "zem-bench";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    SerialPortDevice port;
    QtDialogs dialogs;
    Terminal terminal({port, dialogs, folder, [] {}, devicePath});
    dialogs.setWindow(&terminal.window());

    // Prints "shown" once, on the window's first paint event, so the parent can time launch to
    // first paint. Returning false lets the paint go on.
    struct FirstPaint : QObject
    {
        bool seen = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (!seen && event->type() == QEvent::Paint) {
                seen = true;
                std::printf("shown\n");
                std::fflush(stdout);
            }
            return false;
        }
    } firstPaint;
    terminal.window().installEventFilter(&firstPaint);
    if (!terminal.start())
        return 1;
    // WaitForMoreEvents sleeps until events come, so this wait does not spin.
    while (!firstPaint.seen)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    terminal.editor().readAllParameters();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // The peak is taken after a full "Mind KIOLVAS", so it includes the read. On Linux, ru_maxrss
    // is in kB.
    std::printf("peak-rss-kb %ld\n", usage.ru_maxrss);
    std::fflush(stdout);
    return 0;
}

void benchStartup(const QString &workFolder, int repeats)
{
    std::fprintf(stderr, "Start-up in a fresh process:\n");
    BoardProcess board;
    if (!board.start({QStringLiteral("--no-pacing")}, workFolder + QStringLiteral("/startup.log"))) {
        report(QStringLiteral("start-up"), QStringLiteral("not measured: ") + board.errorString());
        return;
    }
    // Lists of rows, and a list of one line as long as a list may be (0).
    for (const int rows : {10, 100'000, 1'000'000, 0}) {
        QTemporaryDir folder(workFolder + QStringLiteral("/startup-XXXXXX"));
        qint64 listBytes = 0;
        if (rows > 0) {
            listBytes = writeListFile(folder.path(), rows);
        } else {
            QFile file(folder.path() + QStringLiteral("/ZEMparam.txt"));
            file.open(QIODevice::WriteOnly);
            // One line of 67,108,864 'x' bytes, with no line end.
            listBytes = file.write(QByteArray(64 * 1024 * 1024, 'x'));
        }
        QList<double> launches;
        long peakKb = 0;
        // The 10-row list runs every repeat; the larger lists run at most 3 times to keep the run
        // short.
        const int times = rows == 10 ? repeats : std::min(repeats, 3);
        for (int i = 0; i < times; ++i) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QElapsedTimer timer;
            timer.start();
            // The child is this same program, which main sends to startupChild when it sees
            // --startup-child.
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--startup-child"), board.devicePath(), folder.path()});
            QByteArray out;
            double shownMs = -1;
            // Reads until the peak line comes, or until 30 s pass with no output. The shown time
            // is taken when "shown" is first seen, so it includes the process launch.
            while (child.waitForReadyRead(30000)) {
                out += child.readAll();
                if (shownMs < 0 && out.contains("shown\n"))
                    shownMs = timer.nsecsElapsed() / 1e6;
                if (out.contains("peak-rss-kb"))
                    break;
            }
            child.waitForFinished(30000);
            out += child.readAll();
            if (shownMs >= 0)
                launches << shownMs;
            // at + 12 skips "peak-rss-kb ", which is 12 characters long. The reported peak is the
            // largest over all runs.
            const qsizetype at = out.indexOf("peak-rss-kb ");
            if (at >= 0)
                peakKb = std::max(peakKb, out.mid(at + 12).trimmed().split('\n').first().toLong());
        }
        // The 10-row list stands for an ordinary start and has the tighter goals.
        if (rows == 10) {
            report(QStringLiteral("launch to window shown"),
                   QStringLiteral("%1 ms median of %2").arg(median(launches), 0, 'f', 0).arg(launches.size()),
                   QStringLiteral("< 300 ms"));
            report(QStringLiteral("peak resident memory after \"Mind KIOLVAS\""),
                   QStringLiteral("%1 MB").arg(peakKb / 1024.0, 0, 'f', 1), QStringLiteral("< 60 MB"));
        } else {
            const QString list = rows > 0
                ? QStringLiteral("%1 rows (%2 MB)").arg(rows).arg(listBytes / 1e6, 0, 'f', 1)
                : QStringLiteral("one line of %1 MB").arg(listBytes / 1e6, 0, 'f', 1);
            report(QStringLiteral("launch to window shown, list of ") + list,
                   QStringLiteral("%1 ms median of %2").arg(median(launches), 0, 'f', 0).arg(launches.size()),
                   QStringLiteral("< 2000 ms"));
            report(QStringLiteral("peak resident memory after \"Mind KIOLVAS\", list of ") + list,
                   QStringLiteral("%1 MB").arg(peakKb / 1024.0, 0, 'f', 1), QStringLiteral("< 300 MB"));
        }
    }
}

// 5: the list panel on files of growing size, shown in its window: the time
// of an operation that changes the rows includes laying them out again, and
// every time includes drawing the rows in view.
void benchListGrowth(const QString &workFolder, int repeats)
{
    std::fprintf(stderr, "List file growth:\n");
    for (const int rows : {10, 1000, 30000, 100'000, 1'000'000}) {
        QTemporaryDir folder(workFolder + QStringLiteral("/list-XXXXXX"));
        writeListFile(folder.path(), rows);
        // The simulated device stands in for the wire; only the list work is timed here.
        SimulatedDevice board;
        AnsweringDialogs dialogs;
        Terminal terminal({board, dialogs, folder.path(), [] {}, QStringLiteral("sim")});
        ParamListPanel &panel = terminal.listPanel();
        ListBox *list = terminal.window().List1;
        terminal.window().show();
        // When the rows change, doItemsLayout adds the time to lay them out again. repaint then
        // draws the rows in view at once, so their drawing is in every time.
        const auto timed = [list](const std::function<void()> &operation, bool rowsChange = true) {
            QElapsedTimer timer;
            timer.start();
            operation();
            if (rowsChange)
                list->doItemsLayout();
            list->viewport()->repaint();
            return timer.nsecsElapsed() / 1e6;
        };
        // Large blocks (the file's bytes) are mapped, not taken from the heap.
        const auto allocated = [] {
            const struct mallinfo2 info = mallinfo2();
            // uordblks is heap memory in use and hblkhd is mapped memory; their sum is what the
            // process holds through malloc.
            return double(info.uordblks + info.hblkhd);
        };

        // What the rows cost: the memory taken with them, less that without.
        malloc_trim(0);
        const double withoutRows = allocated();
        // The first refresh loads the rows, so the difference in allocated memory is what they
        // hold.
        panel.refreshList();
        const double withRows = allocated();
        // One layout here means the timed refreshes start from a laid-out list.
        list->doItemsLayout();

        QList<double> refreshMs, loadMs, deleteMs, saveMs;
        for (int i = 0; i < repeats; ++i)
            refreshMs << timed([&] { panel.refreshList(); });
        for (int i = 0; i < repeats; ++i) {
            // Loading the last row each time shows whether the cost depends on the row's position.
            // Rows do not change here, so no layout is timed.
            list->setCurrentRow(list->count() - 1);
            loadMs << timed([&] { panel.loadSelectedRow(); }, false);
        }
        dialogs.answerYes = true;
        for (int i = 0; i < repeats; ++i) {
            // The middle row is selected again before each delete, from the list's current count.
            list->setCurrentRow(list->count() / 2);
            deleteMs << timed([&] { panel.deleteSelectedRow(); });
        }
        fillNewValues(terminal.window());
        for (int i = 0; i < repeats; ++i)
            saveMs << timed([&] { panel.appendRowToFile(); });

        const double refresh = median(refreshMs);
        // Example: 50 ms over 100,000 rows is 0.5 us a row.
        report(QStringLiteral("refreshList, %1 rows").arg(rows),
               QStringLiteral("%1 ms (%2 us a row), list holds %3 KB")
                   .arg(refresh, 0, 'f', 2)
                   .arg(refresh * 1000.0 / rows, 0, 'f', 2)
                   .arg((withRows - withoutRows) / 1024.0, 0, 'f', 0),
               QStringLiteral("grows linearly"));
        report(QStringLiteral("loadSelectedRow, %1 rows").arg(rows),
               QStringLiteral("%1 ms").arg(median(loadMs), 0, 'f', 3), QStringLiteral("independent of rows"));
        report(QStringLiteral("delete of the middle row, %1 rows").arg(rows),
               QStringLiteral("%1 ms").arg(median(deleteMs), 0, 'f', 2), QStringLiteral("grows linearly"));
        report(QStringLiteral("save of a row (with the refresh after it), %1 rows").arg(rows),
               QStringLiteral("%1 ms").arg(median(saveMs), 0, 'f', 2), QStringLiteral("grows linearly"));
    }
}

// The terminal's "Mind KIOLVAS" beside the smallest client of the same
// sixteen queries (zem-rawquery: plain POSIX reads and writes), against the
// same simulator on the same pseudo-terminal, in turns. Their ratio is what
// the terminal itself adds to the transport's own limit.
void benchTransportLimit(const QString &workFolder, int repeats, const QStringList &boardOptions,
                         const QString &label)
{
    std::fprintf(stderr, "\"Mind KIOLVAS\" beside a plain POSIX client%s:\n", qPrintable(label));
    BoardProcess board;
    if (!board.start(boardOptions, workFolder + QStringLiteral("/transport.log"))) {
        report(QStringLiteral("transport limit"), QStringLiteral("not measured: ") + board.errorString());
        return;
    }
    writeListFile(workFolder, 1);
    AnsweringDialogs dialogs;
    QList<double> terminalMs, rawMs, ratios;
    for (int i = 0; i < repeats; ++i) {
        double terminalRound = 0;
        {
            SerialPortDevice port;
            Terminal terminal({port, dialogs, workFolder, [] {}, board.devicePath()});
            terminal.start();
            settle(20);
            QElapsedTimer timer;
            timer.start();
            terminal.editor().readAllParameters();
            terminalRound = timer.nsecsElapsed() / 1e6;
            settle(50); // the reply's tail and the simulator's log
        }
        QProcess raw;
        // Asks for one round; the client prints that round's microseconds on its first line.
        raw.start(QStringLiteral(ZEM_RAWQUERY_PATH), {board.devicePath(), QStringLiteral("1")});
        raw.waitForFinished(30000);
        const QList<QByteArray> lines = raw.readAllStandardOutput().trimmed().split('\n');
        // A failed client ends this whole measure with a "not measured" row, and the pairs
        // gathered so far are dropped.
        if (raw.exitCode() != 0 || lines.isEmpty() || lines.first().isEmpty()) {
            report(QStringLiteral("transport limit"), QStringLiteral("not measured: zem-rawquery failed"));
            return;
        }
        // Example: "41230" us becomes 41.23 ms, and a 42.0 ms terminal round then gives the ratio
        // 1.019.
        const double rawRound = lines.first().toDouble() / 1000.0;
        settle(50);
        terminalMs << terminalRound;
        rawMs << rawRound;
        // The ratio is kept for each pair, and its own median is reported, apart from the medians
        // of the times.
        ratios << terminalRound / rawRound;
    }
    // Only the run without board options has a goal; the run with the reply delay is reported
    // without one.
    report(QStringLiteral("\"Mind KIOLVAS\"%1: terminal / plain POSIX client").arg(label),
           QStringLiteral("%1 ms / %2 ms = %3 (median of %4 pairs)")
               .arg(median(terminalMs), 0, 'f', 1)
               .arg(median(rawMs), 0, 'f', 1)
               .arg(median(ratios), 0, 'f', 3)
               .arg(ratios.size()),
           boardOptions.isEmpty() ? QStringLiteral("ratio <= 1.02") : QString());
}

// 6: the idle terminal after the board's end of the line went away (the
// simulator stopped with a reply left unread).
void benchHangUp(const QString &workFolder, int seconds)
{
    std::fprintf(stderr, "Idle for %d s after the board hung up:\n", seconds);
    BoardProcess board;
    if (!board.start({}, workFolder + QStringLiteral("/hangup.log"))) {
        report(QStringLiteral("after a hang-up"), QStringLiteral("not measured: ") + board.errorString());
        return;
    }
    SerialPortDevice port;
    AnsweringDialogs dialogs;
    writeListFile(workFolder, 1);
    Terminal terminal({port, dialogs, workFolder, [] {}, board.devicePath()});
    terminal.start();
    // Sends P0 and waits for the first bytes of its reply without taking them. The simulator is
    // then stopped, so its end closes with data left unread.
    terminal.link().sendLine(QStringLiteral("P0"));
    terminal.link().waitForReply(); // the reply's first bytes, left unread
    board.stop();                   // as Ctrl+C on zem-board-sim

    const double cpuBefore = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    // idle sleeps in the event loop, so the CPU counted is what the terminal itself spends after
    // the hang-up.
    idle(seconds * 1000);
    const double wall = timer.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    report(QStringLiteral("CPU of the idle terminal in the %1 s after the board hung up").arg(seconds),
           QStringLiteral("%1 ms = %2 % of a core; the port %3")
               .arg(cpu * 1000, 0, 'f', 1)
               .arg(100.0 * cpu / wall, 0, 'f', 3)
               .arg(port.isOpen() ? QStringLiteral("is still open") : QStringLiteral("closed itself")),
           QStringLiteral("< 1 %"));
}

// 7 and 8, in a fresh process: a board that streams status lines at the
// pseudo-terminal's full speed. The board is a thread of this process on the
// pseudo-terminal's other end; it answers queries at once when it does not
// stream.
int streamChild(const QString &folder, int seconds)
{
    int argc = 1;
    char name[] = "zem-bench";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    // Opens a pseudo-terminal master. grantpt and unlockpt make the slave openable, and ptsname
    // gives the path that the terminal then opens as its port.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return 1;
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    const QString devicePath = QString::fromLocal8Bit(::ptsname(master));

    SerialPortDevice port;
    AnsweringDialogs dialogs;
    Terminal terminal({port, dialogs, folder, [] {}, devicePath});
    if (!terminal.start())
        return 1;

    const int values[] = {1000, 5130, 1300, 120, 240, 600, 256, 1};
    QElapsedTimer clock;
    clock.start();
    // These atomics are shared between the window's thread and the board thread. streaming
    // switches the mode, quit ends the thread, streamEndNs stamps the end of the stream, and
    // streamed counts the bytes written.
    std::atomic<bool> streaming{false};
    std::atomic<bool> quit{false};
    std::atomic<qint64> streamEndNs{-1};
    std::atomic<qint64> streamed{0};
    std::thread board([&] {
        QByteArray block;
        // Builds a block of status lines of at least 4096 bytes; "STATUS 0:ok\r\n", for example,
        // is 13 bytes.
        for (int i = 0; block.size() < 4096; ++i)
            block += "STATUS " + QByteArray::number(i) + ":ok\r\n";
        QByteArray heard;
        bool wasStreaming = false;
        while (!quit) {
            if (streaming) {
                wasStreaming = true;
                pollfd out{master, POLLOUT, 0};
                // The 20 ms poll bounds each turn, so streaming and quit are checked again within
                // about 20 ms. Short writes count only the bytes they wrote.
                if (::poll(&out, 1, 20) > 0) {
                    const ssize_t n = ::write(master, block.constData(), size_t(block.size()));
                    if (n > 0)
                        streamed += n;
                }
                continue;
            }
            // On the first turn after streaming stops, it drops any partial query heard before the
            // stream and stamps the end for after-ms.
            if (wasStreaming) {
                wasStreaming = false;
                heard.clear();
                streamEndNs = clock.nsecsElapsed();
            }
            pollfd in{master, POLLIN, 0};
            if (::poll(&in, 1, 20) <= 0)
                continue;
            char buffer[256];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            heard.append(buffer, n);
            qsizetype end;
            // Splits on carriage returns; a partial line waits in heard for its return. A query
            // "P3" gets "P3 120:\r\n", and other lines get no answer.
            while ((end = heard.indexOf('\r')) >= 0) {
                const QByteArray line = heard.left(end);
                heard.remove(0, end + 1);
                if (line.size() == 2 && line[0] == 'P' && line[1] >= '0' && line[1] <= '7') {
                    const QByteArray reply = line + ' ' + QByteArray::number(values[line[1] - '0']) + ":\r\n";
                    [[maybe_unused]] const ssize_t written = ::write(master, reply.constData(), size_t(reply.size()));
                }
            }
        }
    });

    Form1 &window = terminal.window();
    const auto valuesShown = [&] {
        for (int n = 0; n < ParameterTable::Count; ++n) {
            if (window.parameterControls(n).currentBox->text() != QString::number(values[n]))
                return false;
        }
        return true;
    };

    idle(300);
    QList<double> normalMs;
    bool normalOk = true;
    // Three ordinary readings before the stream give the normal time and check that the values
    // reach the current-value boxes.
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        terminal.editor().readAllParameters();
        normalMs << timer.nsecsElapsed() / 1e6;
        normalOk = normalOk && valuesShown();
    }
    idle(300);
    // The idle figure comes first; resetting the peak then makes VmHWM cover only the streaming.
    const long idleKb = statusKb("VmRSS");
    resetPeakMemory();

    // The window's own timer: the longest time between two of its ticks.
    QElapsedTimer sinceTick;
    qint64 longestGapNs = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    const double cpuBefore = cpuSeconds();
    sinceTick.start();
    // With a 10 ms period, a longest gap of 250 ms would mean the event loop was held for about a
    // quarter second.
    ticker.start(10);
    streaming = true;
    idle(seconds * 1000);
    ticker.stop();
    // Includes the board thread's CPU, since the process figure counts all threads.
    const double cpuStreaming = cpuSeconds() - cpuBefore;
    const long peakKb = statusKb("VmHWM");

    streaming = false;
    // Waits until the board thread has left streaming and stamped the end before the readings
    // after the stream begin.
    while (streamEndNs < 0)
        std::this_thread::yield();
    int readings = 0;
    // At most five readings, until the boxes show the values. afterMs runs from the stream's end
    // to the last of them.
    do {
        ++readings;
        terminal.editor().readAllParameters();
    } while (!valuesShown() && readings < 5);
    const double afterMs = (clock.nsecsElapsed() - streamEndNs) / 1e6;
    const bool afterOk = valuesShown();
    quit = true;
    board.join();

    // The largest take there can be, shown in a current value box as a
    // query shows what it took.
    QByteArray full;
    // Status lines up to exactly ReceiveBound bytes; the timed setText measures showing that much
    // text in one box.
    for (int i = 0; full.size() < SerialPortDevice::ReceiveBound; ++i)
        full += "STATUS " + QByteArray::number(i) + ":ok\r\n";
    full.truncate(SerialPortDevice::ReceiveBound);
    QElapsedTimer takeTimer;
    takeTimer.start();
    window.parameterControls(0).currentBox->setText(QString::fromLatin1(full));
    const double takeMs = takeTimer.nsecsElapsed() / 1e6;

    // Prints "key value" lines, which benchStream reads into a map; their order does not matter.
    std::printf("normal-ms %.1f\nnormal-ok %d\nidle-kb %ld\npeak-kb %ld\nlongest-gap-ms %.1f\n"
                "streamed-mb %.1f\ndropped-mb %.1f\ncpu-percent %.1f\nafter-ms %.1f\nreadings %d\nafter-ok %d\n"
                "take-ms %.1f\n",
                median(normalMs), int(normalOk), idleKb, peakKb, longestGapNs / 1e6, streamed / 1e6,
                port.bytesDropped() / 1e6, 100.0 * cpuStreaming / seconds, afterMs, readings, int(afterOk), takeMs);
    std::fflush(stdout);
    ::close(master);
    return 0;
}

void benchStream(const QString &workFolder, int seconds)
{
    std::fprintf(stderr, "A board streaming at full speed for %d s:\n", seconds);
    writeListFile(workFolder, 1);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs this same program with --stream-child, so the stream and its memory figures stay out of
    // this process.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--stream-child"), workFolder, QString::number(seconds)});
    // Allows 60 s beyond the stream. A timeout or a nonzero exit gives a "not measured" row.
    if (!child.waitForFinished((seconds + 60) * 1000) || child.exitCode() != 0) {
        report(QStringLiteral("streaming board"), QStringLiteral("not measured: the child did not finish"));
        return;
    }
    QMap<QByteArray, double> figures;
    // Only lines with exactly two words are kept. A key that never came reads as 0 through
    // operator[].
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            figures[parts[0]] = parts[1].toDouble();
    }
    const double idleMb = figures["idle-kb"] / 1024.0;
    const double peakMb = figures["peak-kb"] / 1024.0;
    report(QStringLiteral("peak resident memory while a board streams at full speed for %1 s").arg(seconds),
           QStringLiteral("%1 MB, idle %2 MB: +%3 MB (%4 MB streamed, %5 MB dropped unread; CPU %6 % of a core)")
               .arg(peakMb, 0, 'f', 1)
               .arg(idleMb, 0, 'f', 1)
               .arg(peakMb - idleMb, 0, 'f', 1)
               .arg(figures["streamed-mb"], 0, 'f', 0)
               .arg(figures["dropped-mb"], 0, 'f', 0)
               .arg(figures["cpu-percent"], 0, 'f', 0),
           QStringLiteral("within 20 MB of idle"));
    report(QStringLiteral("longest pause of the window's event loop while the board streams"),
           QStringLiteral("%1 ms").arg(figures["longest-gap-ms"], 0, 'f', 1), QStringLiteral("no freeze"));
    report(QStringLiteral("the largest take (64 KiB) shown in a current value box"),
           QStringLiteral("%1 ms").arg(figures["take-ms"], 0, 'f', 1), QStringLiteral("no freeze"));
    report(QStringLiteral("stream's end to \"Mind KIOLVAS\" showing the board's values"),
           QStringLiteral("%1 ms (%2 reading%3, values %4; normal \"Mind KIOLVAS\" %5 ms%6)")
               .arg(figures["after-ms"], 0, 'f', 1)
               .arg(figures["readings"])
               .arg(figures["readings"] == 1 ? QString() : QStringLiteral("s"))
               .arg(figures["after-ok"] != 0 ? QStringLiteral("right") : QStringLiteral("WRONG"))
               .arg(figures["normal-ms"], 0, 'f', 1)
               .arg(figures["normal-ok"] != 0 ? QString() : QStringLiteral(", values WRONG")),
           QStringLiteral("< normal + 1000 ms"));
}


void printTable()
{
    // A Markdown table on stdout, after every benchmark has run.
    std::printf("| Measure | Result | Goal |\n|---|---|---|\n");
    for (const Row &row : g_rows)
        std::printf("| %s | %s | %s |\n", qPrintable(row.measure), qPrintable(row.result), qPrintable(row.goal));
}

} // namespace

int main(int argc, char *argv[])
{
    // The child modes are checked first: each takes exactly three arguments and builds its own
    // QApplication.
    if (argc == 4 && QByteArray(argv[1]) == "--startup-child")
        return startupChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 4 && QByteArray(argv[1]) == "--stream-child")
        return streamChild(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());

    const bool quick = argc > 1 && QByteArray(argv[1]) == "--quick";
    // Without a display or a chosen platform, Qt uses its offscreen platform, so the windows can
    // still be created and painted.
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir work;
    // The simulator's path is fixed when the program is built; a missing simulator stops the run
    // before any benchmark.
    if (!QFile::exists(BoardProcess::simulatorPath())) {
        std::fprintf(stderr, "zem-bench: %s is missing; build the project first\n",
                     qPrintable(BoardProcess::simulatorPath()));
        return 1;
    }

    // The benchmarks run in this order, each with fewer repeats or seconds under --quick.
    benchDialogue(work.path(), quick ? 2 : 5);
    benchTransportLimit(work.path(), quick ? 3 : 9, {}, QString());
    benchTransportLimit(work.path(), quick ? 2 : 5, {QStringLiteral("--reply-delay"), QStringLiteral("16")},
                        QStringLiteral(" with a 16 ms reply delay (an adapter's timer)"));
    benchSilentWait(work.path(), quick ? 3 : 10);
    benchStartup(work.path(), quick ? 3 : 7);
    benchListGrowth(work.path(), quick ? 2 : 5);
    benchHangUp(work.path(), quick ? 3 : 10);
    benchStream(work.path(), quick ? 3 : 10);
    printTable();
    return 0;
}
