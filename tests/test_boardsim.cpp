// The stand-alone simulated board: the line's timing (on a clock the test
// moves), the log format, the store file, the board served on a
// pseudo-terminal through the real serial port class, the device link, and
// the zem-board-sim program itself (its options, the files it refuses, its
// first output line, a log it cannot write, and a clean end on SIGINT and
// SIGTERM at any stage).
#include "link/controllerlink.h"
#include "link/serialportdevice.h"
#include "sim/boardline.h"
#include "sim/boardsim.h"
#include "sim/linelog.h"
#include "sim/simulateddevice.h"
#include "sim/storedvalues.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// 10 bits a byte at 38400 baud.
constexpr qint64 ByteNs = 260417;

// Splits the log at LF and keeps only the lines LineLog::parse accepts, so the "#" header line and
// the empty piece after the last LF drop out.
QList<LineLog::Entry> entries(const QByteArray &log)
{
    QList<LineLog::Entry> parsed;
    for (const QByteArray &line : log.split('\n')) {
        if (const auto entry = LineLog::parse(line))
            parsed.append(*entry);
    }
    return parsed;
}

// "RX P0", "TX P0 1000:\r\n", "OPEN": the log's entries without their times.
QList<QByteArray> events(const QByteArray &log)
{
    QList<QByteArray> list;
    // OPEN and CLOSE without text become just their kind; every other entry becomes kind, blank
    // and text, the form the tests compare against.
    for (const LineLog::Entry &entry : entries(log))
        list.append(entry.text.isEmpty() && (entry.kind == "OPEN" || entry.kind == "CLOSE")
                        ? entry.kind
                        : entry.kind + ' ' + entry.text);
    return list;
}

QString simulatorProgram()
{
    // The program's path comes from the ZEM_BOARD_SIM_PATH macro, fixed at build time; the program
    // tests fail if no file exists there.
    return QStringLiteral(ZEM_BOARD_SIM_PATH);
}

// Every wait for the program is bounded by this: a program that hangs fails
// its test instead of holding up the suite (a sanitizer build starts slowly).
constexpr int ProgramLimitMs = 20000;

// The files a test names by a placeholder: "<fifo>" (a named pipe nobody
// writes), "<link to fifo>", "<folder>", "<plain>" (a well-formed store file)
// and "<log>" (no file yet), made in folder.
QStringList withFiles(QStringList arguments, const QTemporaryDir &folder)
{
    const QString fifo = folder.filePath(QStringLiteral("fifo"));
    // The FIFO is made only if it is not already there, readable and writable by the owner only; a
    // failure aborts the whole run through qFatal.
    if (!QFileInfo::exists(fifo) && ::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
        qFatal("cannot make a FIFO");
    const QString linkToFifo = folder.filePath(QStringLiteral("link-to-fifo"));
    // The link is made only if none exists yet, so calling this again on the same folder does no
    // harm.
    if (!QFileInfo(linkToFifo).isSymLink())
        QFile::link(fifo, linkToFifo);
    const QString plain = folder.filePath(QStringLiteral("store.txt"));
    QString error;
    // The plain store holds eight values, written with writeStoredValues itself, so it has exactly
    // the format the program reads.
    if (!QFileInfo::exists(plain) && !writeStoredValues(plain, {1000, 5130, 1300, 120, 240, 600, 256, 1}, &error))
        qFatal("%s", qPrintable(error));
    // Every placeholder is replaced in every argument; "<log>" becomes a path in the folder where
    // no file exists yet.
    for (QString &argument : arguments) {
        argument.replace(QStringLiteral("<fifo>"), fifo);
        argument.replace(QStringLiteral("<link to fifo>"), linkToFifo);
        argument.replace(QStringLiteral("<folder>"), folder.path());
        argument.replace(QStringLiteral("<plain>"), plain);
        argument.replace(QStringLiteral("<log>"), folder.filePath(QStringLiteral("board.log")));
    }
    return arguments;
}

} // namespace

// The line tests move a clock by hand, the pseudo-terminal tests serve a BoardSim in this process,
// and the program tests run zem-board-sim as a child process.
class TestBoardSim : public QObject
{
    Q_OBJECT

private slots:
    void pacedReplyComesWhenItsLastByteWould_data();
    void pacedReplyComesWhenItsLastByteWould();
    void tricklingHandsOverBytesAsTheyCross();
    void unpacedReplyComesAtOnce();
    void silentBoardTakesLinesAndAnswersNone();
    void closedSimulatedPortLosesRepliesOnTheirWay();

    void logEscapesEveryByte_data();
    void logEscapesEveryByte();
    void logLinesReadBack_data();
    void logLinesReadBack();
    void logRejectsForeignLines_data();
    void logRejectsForeignLines();

    void storedValuesFileRoundTrip();
    void malformedStoredValuesFileIsRefused_data();
    void malformedStoredValuesFileIsRefused();

    void servesTheBoardThroughTheSerialPort();
    void nextProgramFindsTheDeviceClean();
    void storeSurvivesRestart();
    void linkLeadsToTheDeviceAndGoesAtStop();
    void linkReplacesOnlyAStalePseudoTerminalLink();

    void programHelpTellsEveryOption();
    void programRefusesBadArguments_data();
    void programRefusesBadArguments();
    void programServesAndEndsCleanly_data();
    void programServesAndEndsCleanly();
    void programEndsOnAQuitSignalBeforeItServes_data();
    void programEndsOnAQuitSignalBeforeItServes();
    void programTellsOnceThatItsLogCannotBeWritten();
};

// --- timing of the line, on a clock the test moves --------------------------

void TestBoardSim::pacedReplyComesWhenItsLastByteWould_data()
{
    QTest::addColumn<QByteArray>("written");
    // The delay is in microseconds and the due times in nanoseconds, so a delay of 16000 adds
    // 16000000 to a due time.
    QTest::addColumn<qint64>("replyDelayUs");
    QTest::addColumn<QList<qint64>>("dueNs");        // when each reply is complete
    QTest::addColumn<QList<QByteArray>>("replies");

    // "P0" CR comes in (3 bytes), then "P0 1000:" CR LF goes out (10 bytes).
    QTest::newRow("query") << QByteArray("P0\r") << qint64(0) << QList<qint64>{13 * ByteNs}
                           << QList<QByteArray>{"P0 1000:\r\n"};
    // 13 * ByteNs = 3385421 ns for the bytes in and out, plus 16000 us = 16000000 ns for the
    // latency.
    QTest::newRow("query behind a USB latency")
        << QByteArray("P0\r") << qint64(16000) << QList<qint64>{13 * ByteNs + 16000000}
        << QList<QByteArray>{"P0 1000:\r\n"};
    // The store pair: "1000" CR is in after 5 bytes and answered by byte 9;
    // "W 0" CR is in after 9 bytes and answered by byte 13.
    QTest::newRow("store pair") << QByteArray("1000\rW 0\r") << qint64(0) << QList<qint64>{9 * ByteNs, 13 * ByteNs}
                                << QList<QByteArray>{"OK\r\n", "OK\r\n"};
    // Two lines whose replies would overlap: the second waits for the first.
    QTest::newRow("replies queue up") << QByteArray("P7\r\r") << qint64(0) << QList<qint64>{10 * ByteNs, 14 * ByteNs}
                                      << QList<QByteArray>{"P7 1:\r\n", "OK\r\n"};
}

// For each reply: one nanosecond before it is due nothing new is handed over, and at its due time
// exactly one more piece is.
void TestBoardSim::pacedReplyComesWhenItsLastByteWould()
{
    QFETCH(QByteArray, written);
    QFETCH(qint64, replyDelayUs);
    QFETCH(QList<qint64>, dueNs);
    QFETCH(QList<QByteArray>, replies);

    // The clock lambda captures now by reference, so assigning now moves the line's time.
    qint64 now = 0;
    BoardModel board;
    BoardLine line(board);
    line.setClock([&now] { return now; });
    line.setReplyDelayUs(replyDelayUs);
    // bytesReady carries the bytes handed to the port; replySent carries a whole reply once its
    // last byte is out.
    QSignalSpy handed(&line, &BoardLine::bytesReady);
    QSignalSpy sent(&line, &BoardLine::replySent);
    // isValid fails if the signal could not be found, which would make every later count
    // meaningless.
    QVERIFY(handed.isValid());
    QVERIFY(sent.isValid());

    line.receive(written);
    for (int k = 0; k < dueNs.size(); ++k) {
        now = dueNs[k] - 1;
        line.handOverDue();
        QCOMPARE(handed.size(), k);
        now = dueNs[k];
        line.handOverDue();
        QCOMPARE(handed.size(), k + 1);
        QCOMPARE(handed.at(k).at(0).toByteArray(), replies[k]); // whole, in one piece
        QCOMPARE(sent.at(k).at(0).toByteArray(), replies[k]);
    }
    // Once all replies have been handed over, nothing stays queued.
    QVERIFY(!line.hasPendingReplies());
}

// With trickling on, reply bytes are handed over as each one would cross the line instead of all
// at the reply's end.
void TestBoardSim::tricklingHandsOverBytesAsTheyCross()
{
    qint64 now = 0;
    BoardModel board;
    BoardLine line(board);
    line.setClock([&now] { return now; });
    line.setTrickle(true);
    QSignalSpy handed(&line, &BoardLine::bytesReady);
    QSignalSpy sent(&line, &BoardLine::replySent);

    line.receive("P0\r");
    // At 5 byte times the 3 request bytes are in and 2 reply bytes, "P0", have crossed; replySent
    // waits for the whole reply.
    now = 3 * ByteNs + 2 * ByteNs; // the line is in, two reply bytes have crossed
    line.handOverDue();
    QCOMPARE(handed.size(), 1);
    QCOMPARE(handed.at(0).at(0).toByteArray(), QByteArray("P0"));
    QCOMPARE(sent.size(), 0);
    // At 12 byte times 9 reply bytes have crossed, so the 7 new ones, " 1000:" CR, are handed
    // over.
    now = 3 * ByteNs + 9 * ByteNs;
    line.handOverDue();
    QCOMPARE(handed.at(1).at(0).toByteArray(), QByteArray(" 1000:\r"));
    // At 13 byte times the last byte, LF, crosses, and only now is the whole reply reported as
    // sent.
    now = 13 * ByteNs;
    line.handOverDue();
    QCOMPARE(handed.at(2).at(0).toByteArray(), QByteArray("\n"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).at(0).toByteArray(), QByteArray("P0 1000:\r\n"));
}

void TestBoardSim::unpacedReplyComesAtOnce()
{
    BoardModel board;
    BoardLine line(board);
    line.setClock([] { return qint64(0); }); // the clock stands still
    // Without pacing, time plays no part: with the clock at 0, one handOverDue hands over the
    // replies to both lines, one piece per line.
    line.setPaced(false);
    QSignalSpy handed(&line, &BoardLine::bytesReady);
    line.receive("P0\rP1\r");
    line.handOverDue();
    QCOMPARE(handed.size(), 2);
    QCOMPARE(handed.at(0).at(0).toByteArray() + handed.at(1).at(0).toByteArray(),
             QByteArray("P0 1000:\r\nP1 5130:\r\n"));
}

void TestBoardSim::silentBoardTakesLinesAndAnswersNone()
{
    BoardModel board;
    BoardLine line(board);
    line.setClock([] { return qint64(0); }); // the clock stands still
    line.setPaced(false);
    // A silent board still takes in every line: lineReceived fires for each one and "1500" sets
    // working value 0, which "P0" selected, but no reply is queued.
    line.setSilent(true);
    QSignalSpy received(&line, &BoardLine::lineReceived);
    line.receive("P0\r1500\r");
    QCOMPARE(received.size(), 2);
    QCOMPARE(received.at(0).at(0).toByteArray(), QByteArray("P0"));
    QCOMPARE(received.at(1).at(0).toByteArray(), QByteArray("1500"));
    QVERIFY(!line.hasPendingReplies());
    QCOMPARE(board.workingValue(0), 1500);
}

void TestBoardSim::closedSimulatedPortLosesRepliesOnTheirWay()
{
    SimulatedDevice device;
    QCOMPARE(device.open(QStringLiteral("COM1"), ControllerLink::Settings), SerialDevice::OpenResult::Opened);
    // The "OK" reply to "S0" is on its way when the port closes, and the close drops it.
    device.write("S0\r");
    device.close();
    QCOMPARE(device.open(QStringLiteral("COM1"), ControllerLink::Settings), SerialDevice::OpenResult::Opened);
    device.write("P0\r");
    // QTRY_COMPARE runs the event loop while it waits, because replies arrive asynchronously; only
    // the 10 bytes of the P0 reply come, not the earlier OK.
    QTRY_COMPARE(device.bytesWaiting(), 10);
    QCOMPARE(device.takeAll(), QByteArray("P0 1000:\r\n"));
}

// --- the log ------------------------------------------------------------------

void TestBoardSim::logEscapesEveryByte_data()
{
    // Printable bytes stay as they are; CR, LF and tab become backslash letters; quote and
    // backslash get a backslash before them; every other byte becomes \x and two lower-case hex
    // digits.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("escaped");

    QTest::newRow("plain") << QByteArray("P0 1000:") << QByteArray("P0 1000:");
    QTest::newRow("line end") << QByteArray("OK\r\n") << QByteArray("OK\\r\\n");
    QTest::newRow("tab") << QByteArray("\t") << QByteArray("\\t");
    QTest::newRow("quote and backslash") << QByteArray("a\"b\\c") << QByteArray("a\\\"b\\\\c");
    QTest::newRow("control byte") << QByteArray("\x01") << QByteArray("\\x01");
    // The explicit length keeps the single zero byte, which a plain string literal would drop.
    QTest::newRow("zero byte") << QByteArray("\0", 1) << QByteArray("\\x00");
    QTest::newRow("delete") << QByteArray("\x7f") << QByteArray("\\x7f");
    QTest::newRow("high byte") << QByteArray("\xf5") << QByteArray("\\xf5");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestBoardSim::logEscapesEveryByte()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, escaped);
    QCOMPARE(LineLog::escape(bytes), escaped);
}

void TestBoardSim::logLinesReadBack_data()
{
    QTest::addColumn<QByteArray>("logLine");
    QTest::addColumn<qint64>("us");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QByteArray>("text");

    // A log line is the time in microseconds, the kind and, for RX and TX, the escaped text in
    // quotes; a trailing LF is accepted.
    QTest::newRow("received") << QByteArray("10342 RX \"P0\"\n") << qint64(10342) << QByteArray("RX")
                              << QByteArray("P0");
    QTest::newRow("sent") << QByteArray("13221 TX \"P0 1000:\\r\\n\"") << qint64(13221) << QByteArray("TX")
                          << QByteArray("P0 1000:\r\n");
    QTest::newRow("empty line") << QByteArray("15007 RX \"\"") << qint64(15007) << QByteArray("RX") << QByteArray();
    // Upper-case hex such as \xF5 reads back as well, although escape writes lower case.
    QTest::newRow("escapes") << QByteArray("1 RX \"\\x01\\\"\\\\\\xF5\"") << qint64(1) << QByteArray("RX")
                             << QByteArray("\x01\"\\\xf5");
    // OPEN and CLOSE carry no quoted text, and their text reads back empty.
    QTest::newRow("open") << QByteArray("1520 OPEN") << qint64(1520) << QByteArray("OPEN") << QByteArray();
    QTest::newRow("close") << QByteArray("20410 CLOSE") << qint64(20410) << QByteArray("CLOSE") << QByteArray();
}

void TestBoardSim::logLinesReadBack()
{
    QFETCH(QByteArray, logLine);
    QFETCH(qint64, us);
    QFETCH(QByteArray, kind);
    QFETCH(QByteArray, text);

    const auto entry = LineLog::parse(logLine);
    QVERIFY(entry.has_value());
    QCOMPARE(entry->us, us);
    QCOMPARE(entry->kind, kind);
    QCOMPARE(entry->text, text);
}

void TestBoardSim::logRejectsForeignLines_data()
{
    QTest::addColumn<QByteArray>("logLine");

    // Header lines starting with "#" are rejected, which is how entries() skips them.
    QTest::newRow("comment") << QByteArray("# zem-board-sim on /dev/pts/3");
    QTest::newRow("no time") << QByteArray("RX \"P0\"");
    QTest::newRow("unknown kind") << QByteArray("12 XX \"P0\"");
    QTest::newRow("unquoted") << QByteArray("12 RX P0");
    QTest::newRow("open quote") << QByteArray("12 RX \"P0");
    // An unescaped quote inside the text ends it early and leaves stray bytes, so the line is
    // refused.
    QTest::newRow("bare quote inside") << QByteArray("12 RX \"P\"0\"");
    QTest::newRow("unknown escape") << QByteArray("12 RX \"\\q\"");
    // A hex escape needs exactly two digits.
    QTest::newRow("short hex escape") << QByteArray("12 RX \"\\x4\"");
    QTest::newRow("empty") << QByteArray();
}

void TestBoardSim::logRejectsForeignLines()
{
    QFETCH(QByteArray, logLine);
    QVERIFY(!LineLog::parse(logLine).has_value());
}

// --- the store file -------------------------------------------------------------

void TestBoardSim::storedValuesFileRoundTrip()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("store.txt"));
    QString error;
    QVERIFY(writeStoredValues(path, {1001, 5131, 1301, 121, 241, 601, 257, -2}, &error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file holds one "P<n> <value>" line per parameter, each ended by LF; negative values are
    // written with their minus sign.
    QCOMPARE(file.readAll(), QByteArray("P0 1001\nP1 5131\nP2 1301\nP3 121\nP4 241\nP5 601\nP6 257\nP7 -2\n"));
    const auto values = readStoredValues(path, &error);
    QVERIFY2(values.has_value(), qPrintable(error));
    QCOMPARE(*values, (StoredValues{1001, 5131, 1301, 121, 241, 601, 257, -2}));
}

void TestBoardSim::malformedStoredValuesFileIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("told");

    // The good content is the one a store of the start values produces.
    const QByteArray good = "P0 1000\nP1 5130\nP2 1300\nP3 120\nP4 240\nP5 600\nP6 256\nP7 1\n";
    QTest::newRow("a value that is not a number")
        << QByteArray("P0 1000\nP1 5130\nP2 x\nP3 120\nP4 240\nP5 600\nP6 256\nP7 1\n") << "line 3";
    // Cutting before "P7" leaves seven lines.
    QTest::newRow("seven lines") << good.left(good.lastIndexOf("P7")) << "does not hold the 8 lines";
    // Well-formed lines, but far more than a store file ever holds.
    QTest::newRow("over 64 KiB") << good + QByteArray(64 * 1024, ' ') << "too large";
}

void TestBoardSim::malformedStoredValuesFileIsRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, told);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("store.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    BoardSim sim;
    BoardSim::Options options;
    options.storeFile = path;
    // start refuses the file, errorString names the problem, the simulator does not run, and the
    // file's bytes stay as they were.
    QVERIFY(!sim.start(options));
    QVERIFY2(sim.errorString().contains(told), qPrintable(sim.errorString()));
    QVERIFY(!sim.isRunning());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content); // left as it was
}

// --- the board on a pseudo-terminal, through the terminal's serial port class ---

void TestBoardSim::servesTheBoardThroughTheSerialPort()
{
    QBuffer log;
    QVERIFY(log.open(QIODevice::ReadWrite));
    BoardSim sim;
    sim.setLog(&log);
    // Empty options mean a paced line; errorString is shown if starting fails.
    QVERIFY2(sim.start({}), qPrintable(sim.errorString())); // paced, as a real line
    // The board is served on a pseudo-terminal, whose device sits under /dev/pts.
    QVERIFY(sim.devicePath().startsWith(QStringLiteral("/dev/pts/")));

    SerialPortDevice port;
    QCOMPARE(port.open(sim.devicePath(), ControllerLink::Settings), SerialDevice::OpenResult::Opened);
    port.write("P3\r");
    // "P3 120:" CR LF is 9 bytes.
    QTRY_COMPARE(port.bytesWaiting(), 9);
    QCOMPARE(port.takeAll(), QByteArray("P3 120:\r\n"));
    // Both lines go in one write and their two replies come back as 8 bytes; "W 0" stores the
    // working value 130 for P3.
    port.write("130\rW 0\r");
    QTRY_COMPARE(port.bytesWaiting(), 8);
    QCOMPARE(port.takeAll(), QByteArray("OK\r\nOK\r\n"));
    QCOMPARE(sim.board().storedValue(3), 130);
    port.close();
    // The close reaches the simulator asynchronously, so the test waits until CLOSE is logged
    // before comparing the log.
    QTRY_VERIFY(events(log.data()).contains("CLOSE"));

    // Both lines are logged as received before either reply is logged as sent, because paced
    // replies are logged when their bytes have crossed.
    QCOMPARE(events(log.data()), (QList<QByteArray>{"OPEN", "RX P3", "TX P3 120:\r\n", "RX 130", "RX W 0",
                                                     "TX OK\r\n", "TX OK\r\n", "CLOSE"}));
    // The log starts with a header line that names the device, which entries() skips.
    QVERIFY(log.data().startsWith("# zem-board-sim on " + sim.devicePath().toUtf8() + ", started "));
    const QList<LineLog::Entry> all = entries(log.data());
    // Log times never run backwards.
    for (int k = 1; k < all.size(); ++k)
        QVERIFY(all[k].us >= all[k - 1].us);
}

void TestBoardSim::nextProgramFindsTheDeviceClean()
{
    QBuffer log;
    QVERIFY(log.open(QIODevice::ReadWrite));
    BoardSim sim;
    sim.setLog(&log);
    BoardSim::Options options;
    // 400000 us is 0.4 s, so the reply to "S0" is still pending when the first port is destroyed
    // at the end of the block below.
    options.replyDelayUs = 400000; // the reply is still on its way at the close
    QVERIFY(sim.start(options));

    {
        SerialPortDevice first;
        QCOMPARE(first.open(sim.devicePath(), ControllerLink::Settings), SerialDevice::OpenResult::Opened);
        first.write("S0\r");
        QTRY_VERIFY(events(log.data()).contains("RX S0"));
    }
    QTRY_VERIFY(events(log.data()).contains("CLOSE"));

    // The next program opens the same device as a free port, and its first
    // reply is its own: the one the first program left is gone.
    SerialPortDevice second;
    QCOMPARE(second.open(sim.devicePath(), ControllerLink::Settings), SerialDevice::OpenResult::Opened);
    second.write("P0\r");
    // The 5000 ms limit leaves room for the 0.4 s reply delay.
    QTRY_COMPARE_WITH_TIMEOUT(second.bytesWaiting(), 10, 5000);
    QCOMPARE(second.takeAll(), QByteArray("P0 1000:\r\n"));
    // The "OK" that answered "S0" is never logged as sent: the close dropped it.
    QCOMPARE(events(log.data()).count("TX OK\r\n"), 0);
}

void TestBoardSim::storeSurvivesRestart()
{
    QTemporaryDir folder;
    BoardSim::Options options;
    options.paced = false;
    options.storeFile = folder.filePath(QStringLiteral("store.txt"));
    {
        BoardSim sim;
        QVERIFY(sim.start(options));
        SerialPortDevice port;
        QCOMPARE(port.open(sim.devicePath(), ControllerLink::Settings), SerialDevice::OpenResult::Opened);
        // The replies come to 10 + 4 + 4 + 9 + 4 = 31 bytes; waiting for all of them makes sure "W
        // 0" was handled before the simulator is destroyed at the end of the block.
        port.write("P2\r1400\rW 0\rP5\r700\r"); // P5 tried, not stored
        QTRY_COMPARE(port.bytesWaiting(), 31);
    }
    // The new simulator reads the same store file: value 2 is 1400, both stored and working, while
    // working value 5 is back to 600 because 700 was never stored.
    BoardSim restarted;
    QVERIFY(restarted.start(options));
    QCOMPARE(restarted.board().storedValue(2), 1400);
    QCOMPARE(restarted.board().workingValue(2), 1400);
    QCOMPARE(restarted.board().workingValue(5), 600);
    SerialPortDevice port;
    QCOMPARE(port.open(restarted.devicePath(), ControllerLink::Settings), SerialDevice::OpenResult::Opened);
    port.write("P2\r");
    QTRY_COMPARE(port.bytesWaiting(), 10);
    QCOMPARE(port.takeAll(), QByteArray("P2 1400:\r\n"));
}

void TestBoardSim::linkLeadsToTheDeviceAndGoesAtStop()
{
    QTemporaryDir folder;
    BoardSim sim;
    BoardSim::Options options;
    options.paced = false;
    options.linkPath = folder.filePath(QStringLiteral("COM1"));
    QVERIFY2(sim.start(options), qPrintable(sim.errorString()));
    // The link points at the pseudo-terminal the simulator serves, and the port opens the board
    // through the link.
    QCOMPARE(QFileInfo(options.linkPath).symLinkTarget(), sim.devicePath());
    QCOMPARE(sim.linkPath(), options.linkPath);

    SerialPortDevice port;
    QCOMPARE(port.open(options.linkPath, ControllerLink::Settings), SerialDevice::OpenResult::Opened);
    port.write("P1\r");
    QTRY_COMPARE(port.bytesWaiting(), 10);
    QCOMPARE(port.takeAll(), QByteArray("P1 5130:\r\n"));
    port.close();

    sim.stop();
    // After stop the path is neither a link nor anything else.
    QVERIFY(!QFileInfo(options.linkPath).isSymLink());
    QVERIFY(!QFileInfo::exists(options.linkPath));
}

void TestBoardSim::linkReplacesOnlyAStalePseudoTerminalLink()
{
    QTemporaryDir folder;
    BoardSim::Options options;
    options.paced = false;

    // A file in the way stays, and nothing is served.
    options.linkPath = folder.filePath(QStringLiteral("taken"));
    // A regular file with content stands at the link path.
    QFile taken(options.linkPath);
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.write("mine");
    taken.close();
    BoardSim refused;
    QVERIFY(!refused.start(options));
    // The refusal names the path in the way, and the file keeps its content.
    QVERIFY(refused.errorString().contains(options.linkPath));
    QVERIFY(!refused.isRunning());
    QVERIFY(taken.open(QIODevice::ReadOnly));
    QCOMPARE(taken.readAll(), QByteArray("mine"));

    // A link to some other device stays as well.
    options.linkPath = folder.filePath(QStringLiteral("other"));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), options.linkPath));
    // The same refused simulator is started again; a link to a device other than a pseudo-terminal
    // is refused and left pointing at /dev/null.
    QVERIFY(!refused.start(options));
    QCOMPARE(QFileInfo(options.linkPath).symLinkTarget(), QStringLiteral("/dev/null"));

    // A link left by a simulator that was killed is taken over.
    options.linkPath = folder.filePath(QStringLiteral("stale"));
    // The link points into /dev/pts at a device the test expects to be absent; start replaces it
    // with a link to its own device.
    QVERIFY(QFile::link(QStringLiteral("/dev/pts/999999"), options.linkPath));
    BoardSim sim;
    QVERIFY2(sim.start(options), qPrintable(sim.errorString()));
    QCOMPARE(QFileInfo(options.linkPath).symLinkTarget(), sim.devicePath());
}

// --- the program ----------------------------------------------------------------

void TestBoardSim::programHelpTellsEveryOption()
{
    if (!QFileInfo::exists(simulatorProgram()))
        QFAIL("zem-board-sim is not built; build the whole project first");
    QProcess program;
    // --help must exit with 0 and name every option on standard output, as well as the listed
    // topics.
    program.start(simulatorProgram(), {QStringLiteral("--help")});
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
    const QString help = QString::fromUtf8(program.readAllStandardOutput());
    for (const char *option : {"--link", "--no-pacing", "--trickle", "--reply-delay", "--silent", "--store", "--log"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    for (const char *topic : {"/dev/COM1", "38400", "RX", "TX", "SIGTERM", "W 0"})
        QVERIFY2(help.contains(QLatin1String(topic)), topic);
}

void TestBoardSim::programRefusesBadArguments_data()
{
    // Every bad argument makes the program end normally with exit code 2, print nothing on
    // standard output, and give a message on standard error that starts with "zem-board-sim: ".
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("told"); // in the message on standard error

    const QString delay = QStringLiteral("--reply-delay");
    const QString store = QStringLiteral("--store");
    const QString log = QStringLiteral("--log");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--fast")} << "fast";
    QTest::newRow("stray argument") << QStringList{QStringLiteral("COM1")} << "COM1";
    QTest::newRow("delay not a number") << QStringList{delay, QStringLiteral("soon")} << "soon";
    // The message quotes the refused value, so "-1" is looked for with its quotes.
    QTest::newRow("negative delay") << QStringList{delay, QStringLiteral("-1")} << "\"-1\"";
    QTest::newRow("delay NaN") << QStringList{delay, QStringLiteral("nan")} << "nan";
    QTest::newRow("delay infinite") << QStringList{delay, QStringLiteral("inf")} << "inf";
    QTest::newRow("delay beyond an hour") << QStringList{delay, QStringLiteral("1e300")} << "1e300";
    // The store and the log are plain files; anything else is refused before
    // it is opened (a FIFO would block the open, /dev/zero never ends).
    QTest::newRow("store a FIFO") << QStringList{store, QStringLiteral("<fifo>")} << "is not a plain file";
    QTest::newRow("store a link to a FIFO") << QStringList{store, QStringLiteral("<link to fifo>")}
                                            << "is not a plain file";
    // For /dev/zero and /dev/full the rows look for the path itself in the message rather than for
    // a fixed wording.
    QTest::newRow("store /dev/zero") << QStringList{store, QStringLiteral("/dev/zero")} << "/dev/zero";
    QTest::newRow("store a folder") << QStringList{store, QStringLiteral("<folder>")} << "is not a plain file";
    QTest::newRow("log /dev/full") << QStringList{log, QStringLiteral("/dev/full")} << "/dev/full";
    QTest::newRow("log a FIFO") << QStringList{log, QStringLiteral("<fifo>")} << "is not a plain file";
}

void TestBoardSim::programRefusesBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, told);
    if (!QFileInfo::exists(simulatorProgram()))
        QFAIL("zem-board-sim is not built; build the whole project first");
    QTemporaryDir folder;
    QProcess program;
    // Placeholders become files in a fresh temporary folder for each row.
    program.start(simulatorProgram(), withFiles(arguments, folder));
    // The wait is bounded, so a program that blocks on a FIFO fails the row instead of hanging the
    // suite.
    QVERIFY2(program.waitForFinished(ProgramLimitMs), "still running");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 2);
    QVERIFY(program.readAllStandardOutput().isEmpty()); // no device was served
    const QString error = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(error.startsWith(QStringLiteral("zem-board-sim: ")) && error.contains(told), qPrintable(error));
}

void TestBoardSim::programServesAndEndsCleanly_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("Ctrl+C") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
}

void TestBoardSim::programServesAndEndsCleanly()
{
    QFETCH(int, signalNumber);
    if (!QFileInfo::exists(simulatorProgram()))
        QFAIL("zem-board-sim is not built; build the whole project first");
    QTemporaryDir folder;
    const QString link = folder.filePath(QStringLiteral("COM1"));
    const QString logPath = folder.filePath(QStringLiteral("board.log"));
    const QString store = folder.filePath(QStringLiteral("store.txt"));

    QProcess program;
    program.start(simulatorProgram(), {QStringLiteral("--link"), link, QStringLiteral("--log"), logPath,
                                       QStringLiteral("--store"), store, QStringLiteral("--reply-delay"),
                                       QStringLiteral("0.5")});
    QVERIFY(program.waitForStarted(10000));
    // The first line on standard output is the device path; QTRY keeps the event loop running
    // until it arrives.
    QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine(), 10000);
    const QString device = QString::fromLocal8Bit(program.readLine()).trimmed();
    QVERIFY2(device.startsWith(QStringLiteral("/dev/pts/")), qPrintable(device));
    // The link given by --link points at that device.
    QCOMPARE(QFileInfo(link).symLinkTarget(), device);

    {
        SerialPortDevice port;
        QCOMPARE(port.open(link, ControllerLink::Settings), SerialDevice::OpenResult::Opened);
        // Three lines whose replies make 9 + 4 + 4 = 17 bytes; "W 0" stores 300 for P6.
        port.write("P6\r300\rW 0\r");
        QTRY_COMPARE(port.bytesWaiting(), 17);
        QCOMPARE(port.takeAll(), QByteArray("P6 256:\r\nOK\r\nOK\r\n"));
    }

    ::kill(pid_t(program.processId()), signalNumber);
    QVERIFY(program.waitForFinished(ProgramLimitMs));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Either signal ends the program with exit code 0 and removes its link.
    QVERIFY(!QFileInfo(link).isSymLink());

    QFile logFile(logPath);
    QVERIFY(logFile.open(QIODevice::ReadOnly));
    const QList<QByteArray> logged = events(logFile.readAll());
    // Only the first seven entries are compared; more, such as CLOSE, may follow. All three lines
    // are logged as received before any reply is logged as sent, because of the reply delay.
    QCOMPARE(logged.mid(0, 7), (QList<QByteArray>{"OPEN", "RX P6", "RX 300", "RX W 0", "TX P6 256:\r\n",
                                                  "TX OK\r\n", "TX OK\r\n"}));
    QString error;
    const auto storedValues = readStoredValues(store, &error);
    QVERIFY2(storedValues.has_value(), qPrintable(error));
    // The store file written by "W 0" holds 300 for P6.
    QCOMPARE(storedValues->at(6), 300);
}

void TestBoardSim::programEndsOnAQuitSignalBeforeItServes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("signalNumber");

    // Each of these files once held the start up for good (a FIFO in its
    // open, /dev/zero in its reading) or let it serve without a look at the
    // signal; the plain store shows an ordinary start.
    QTest::newRow("store a FIFO, SIGTERM") << QStringList{QStringLiteral("--store"), QStringLiteral("<fifo>")}
                                           << SIGTERM;
    QTest::newRow("store a FIFO, Ctrl+C") << QStringList{QStringLiteral("--store"), QStringLiteral("<fifo>")}
                                          << SIGINT;
    QTest::newRow("store /dev/zero, SIGTERM") << QStringList{QStringLiteral("--store"), QStringLiteral("/dev/zero")}
                                              << SIGTERM;
    QTest::newRow("log a FIFO, Ctrl+C") << QStringList{QStringLiteral("--log"), QStringLiteral("<fifo>")} << SIGINT;
    QTest::newRow("log /dev/full, SIGTERM") << QStringList{QStringLiteral("--log"), QStringLiteral("/dev/full")}
                                            << SIGTERM;
    QTest::newRow("plain store, Ctrl+C") << QStringList{QStringLiteral("--store"), QStringLiteral("<plain>")}
                                         << SIGINT;
}

// The signal is sent while the program starts with it blocked, as a parent
// may leave it; it waits until the program lets it through, so it arrives
// in the program's first steps, long before its event loop runs.
void TestBoardSim::programEndsOnAQuitSignalBeforeItServes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, signalNumber);
    if (!QFileInfo::exists(simulatorProgram()))
        QFAIL("zem-board-sim is not built; build the whole project first");
    QTemporaryDir folder;
    const QString link = folder.filePath(QStringLiteral("COM1"));
    QProcess program;
    // The modifier runs in the child before the program starts and blocks the signal there; kill
    // then leaves the signal pending until the program unblocks it.
    program.setChildProcessModifier([signalNumber] {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, signalNumber);
        ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
    });
    // The link option is appended after the placeholders are replaced, so every row also checks
    // that no link is left behind.
    program.start(simulatorProgram(), withFiles(arguments, folder) << QStringLiteral("--link") << link);
    QVERIFY(program.waitForStarted(ProgramLimitMs));
    ::kill(pid_t(program.processId()), signalNumber);

    QVERIFY2(program.waitForFinished(ProgramLimitMs), "still running");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // A file it refuses may be refused (2) before the signal gets through;
    // either way the program ends at once. A plain store would be served
    // for good: only the signal ends it (0).
    const bool refusable = !arguments.contains(QStringLiteral("<plain>"));
    QVERIFY2(program.exitCode() == 0 || (refusable && program.exitCode() == 2),
             qPrintable(QStringLiteral("exit code %1").arg(program.exitCode())));
    // Nothing on standard output means no device path was printed, so no board was served.
    QVERIFY(program.readAllStandardOutput().isEmpty()); // nothing served
    QVERIFY(!QFileInfo(link).isSymLink());
}

// A log that runs into the file size limit (as into a full disk): told once
// on standard error, and the board goes on serving.
void TestBoardSim::programTellsOnceThatItsLogCannotBeWritten()
{
    if (!QFileInfo::exists(simulatorProgram()))
        QFAIL("zem-board-sim is not built; build the whole project first");
    // The soft file size limit is 1024 bytes, far less than the roughly 3 KB the exchanges below
    // would log.
    constexpr rlim_t LogLimit = 1024;
    QTemporaryDir folder;
    const QString logPath = folder.filePath(QStringLiteral("board.log"));
    QProcess program;
    program.setChildProcessModifier([] {
        // SIGXFSZ is put back to its default action, under which a write past the limit would end
        // the process; the test then passes only if the program keeps serving.
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        ::sigaction(SIGXFSZ, &byDefault, nullptr); // as a shell leaves it
        rlimit limit = {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = LogLimit;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    program.start(simulatorProgram(), {QStringLiteral("--no-pacing"), QStringLiteral("--log"), logPath});
    QVERIFY(program.waitForStarted(ProgramLimitMs));
    QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine(), ProgramLimitMs);
    const QString device = QString::fromLocal8Bit(program.readLine()).trimmed();

    {
        SerialPortDevice port;
        QCOMPARE(port.open(device, ControllerLink::Settings), SerialDevice::OpenResult::Opened);
        // 80 exchanges log about 3 KB; the reply to every line comes all the same.
        for (int round = 0; round < 2; ++round) {
            for (int k = 0; k < 40; ++k)
                port.write("P7\r");
            // 40 replies of 7 bytes each make 280 bytes.
            QTRY_COMPARE_WITH_TIMEOUT(port.bytesWaiting(), 40 * 7, ProgramLimitMs);
            QCOMPARE(port.takeAll(), QByteArray("P7 1:\r\n").repeated(40));
        }
    }
    // The program is still running after its log hit the limit.
    QVERIFY(program.state() == QProcess::Running);
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY2(program.waitForFinished(ProgramLimitMs), "still running");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QByteArray error = program.readAllStandardError();
    // The log failure is reported exactly once, however many writes fail after it.
    QCOMPARE(error.count("cannot write the log"), 1);
    // "File too large" is the system's message for a write past the file size limit.
    QVERIFY2(error.contains("File too large"), error.constData());

    QFile logFile(logPath);
    QVERIFY(logFile.open(QIODevice::ReadOnly));
    const QByteArray logged = logFile.readAll();
    QVERIFY(logged.startsWith("# zem-board-sim on " + device.toUtf8()));
    // The log holds exactly the 1024 bytes the limit allows and nothing past them.
    QCOMPARE(logged.size(), qsizetype(LogLimit)); // filled up to the limit, then no more
}

QTEST_GUILESS_MAIN(TestBoardSim)
#include "test_boardsim.moc"
