// The simulated board as a table: what it answers to each line the terminal
// sends, and what each line does to its working and stored values, its mode,
// speed and steps. Malformed input never changes anything.
#include "sim/boardmodel.h"

#include <QRandomGenerator>
#include <QTest>

using Values = QList<int>;

namespace {

const Values StartValues{1000, 5130, 1300, 120, 240, 600, 256, 1};

// Collects the working values in parameter order, so one QCOMPARE checks the whole board and a
// failure shows which index differs.
Values working(const BoardModel &board)
{
    Values values;
    for (int n = 0; n < BoardModel::ParameterCount; ++n)
        values.append(board.workingValue(n));
    return values;
}

// Reads the stored values separately from the working ones, because a value line changes only the
// working value until "W 0" copies it over.
Values stored(const BoardModel &board)
{
    Values values;
    for (int n = 0; n < BoardModel::ParameterCount; ++n)
        values.append(board.storedValue(n));
    return values;
}

// Takes the list by value, so the caller's list (usually StartValues) stays as it was; nesting two
// calls changes two entries, e.g. with(with(StartValues, 4, 250), 5, 610).
Values with(Values values, int n, int value)
{
    values[n] = value;
    return values;
}

} // namespace

// Each slot that has a _data partner runs once per row of that table, and QFETCH reads the row's
// columns by name.
class TestBoardModel : public QObject
{
    Q_OBJECT

private slots:
    void startsWithTheBoardsValues();

    void answersAndChangesValues_data();
    void answersAndChangesValues();

    void modesSpeedAndSteps_data();
    void modesSpeedAndSteps();

    void malformedLinesChangeNothing_data();
    void malformedLinesChangeNothing();

    void noOtherReplyLooksLikeAQueryReply_data();
    void noOtherReplyLooksLikeAQueryReply();

    void lineMayComeInPieces();
    void reportsWhereEachLineEnds();
    void overlongLineIsNotUnderstoodAndTheNextWorks();
    void storedValuesLoadedAtStartAreAlsoWorking();
    void anyBytesGetOnlyWellShapedReplies();
};

// A freshly constructed board: its working and stored values both equal StartValues, there is no
// mode, the speed is zero and the motor is not running.
void TestBoardModel::startsWithTheBoardsValues()
{
    const BoardModel board;
    QCOMPARE(working(board), StartValues);
    QCOMPARE(stored(board), StartValues);
    QCOMPARE(board.mode(), BoardModel::Mode::None);
    QCOMPARE(board.speed(), 0);
    QVERIFY(!board.motorRunning());
}

void TestBoardModel::answersAndChangesValues_data()
{
    // The input is fed in a single receive call, so replies holds every reply joined in order; the
    // two value lists are the state after the last line.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("replies");
    QTest::addColumn<Values>("working");
    QTest::addColumn<Values>("stored");

    // A query reply is "P", the parameter number, a blank, the working value and a colon, ended by
    // CR LF.
    QTest::newRow("query P0") << QByteArray("P0\r") << QByteArray("P0 1000:\r\n") << StartValues << StartValues;
    QTest::newRow("query P1") << QByteArray("P1\r") << QByteArray("P1 5130:\r\n") << StartValues << StartValues;
    QTest::newRow("query P6") << QByteArray("P6\r") << QByteArray("P6 256:\r\n") << StartValues << StartValues;
    QTest::newRow("query P7") << QByteArray("P7\r") << QByteArray("P7 1:\r\n") << StartValues << StartValues;
    // A lone CR is an empty line: it is answered "OK" and changes nothing.
    QTest::newRow("empty line") << QByteArray("\r") << QByteArray("OK\r\n") << StartValues << StartValues;
    // "P3" selects parameter 3 and answers its current value 120; the bare number "777" then
    // replaces working value 3 only, and the stored list keeps 120.
    QTest::newRow("value sets the selected working value only")
        << QByteArray("P3\r777\r") << QByteArray("P3 120:\r\nOK\r\n") << with(StartValues, 3, 777) << StartValues;
    QTest::newRow("query shows the working value")
        << QByteArray("P1\r4000\rP1\r") << QByteArray("P1 5130:\r\nOK\r\nP1 4000:\r\n")
        << with(StartValues, 1, 4000) << StartValues;
    // Traced: P0 answers 1000, the empty line OK, P0 1000 again, "1500" OK and sets working value
    // 0, the empty line OK, then both queries show 1500; the stored value stays 1000 because no "W
    // 0" came.
    QTest::newRow("trial as the terminal sends it")
        << QByteArray("P0\r\rP0\r1500\r\rP0\rP0\r") << QByteArray("P0 1000:\r\nOK\r\nP0 1000:\r\nOK\r\nOK\r\nP0 1500:\r\nP0 1500:\r\n")
        << with(StartValues, 0, 1500) << StartValues;
    // "W 0" answers OK and copies the working values into the stored ones, so both lists show 1400
    // at index 2.
    QTest::newRow("store pair in one write")
        << QByteArray("P2\r1400\rW 0\rP2\r") << QByteArray("P2 1300:\r\nOK\r\nOK\r\nP2 1400:\r\n")
        << with(StartValues, 2, 1400) << with(StartValues, 2, 1400);
    // The store copies every working value, not only the selected one: both 250 at index 4 and 610
    // at index 5 land in the stored list.
    QTest::newRow("store keeps every working value")
        << QByteArray("P4\r250\rP5\r610\rW 0\r") << QByteArray("P4 240:\r\nOK\r\nP5 600:\r\nOK\r\nOK\r\n")
        << with(with(StartValues, 4, 250), 5, 610) << with(with(StartValues, 4, 250), 5, 610);
    // Outside step mode a leading minus makes an ordinary value, so -3 becomes working value 5.
    QTest::newRow("negative value outside step mode")
        << QByteArray("P5\r-3\rP5\r") << QByteArray("P5 600:\r\nOK\r\nP5 -3:\r\n") << with(StartValues, 5, -3)
        << StartValues;
    // A LF right after a CR is swallowed and does not make an empty line, so no extra "OK" appears
    // between the two query replies.
    QTest::newRow("line feed after the carriage return is ignored")
        << QByteArray("P0\r\nP1\r\n") << QByteArray("P0 1000:\r\nP1 5130:\r\n") << StartValues << StartValues;
    // Only CR ends a line: "P0" LF stays unfinished and gets no reply.
    QTest::newRow("line feed alone ends no line") << QByteArray("P0\n") << QByteArray() << StartValues << StartValues;
    // The board only produces replies; whether the terminal reads them has no effect, and each
    // line is answered in turn.
    QTest::newRow("replies left unread do not matter to the board")
        << QByteArray("S0\rm3\rm3\rP0\r") << QByteArray("OK\r\nOK\r\nOK\r\nP0 1000:\r\n") << StartValues
        << StartValues;
}

// The helpers are called as ::working and ::stored because the QFETCH locals of the same names
// hide them.
void TestBoardModel::answersAndChangesValues()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, replies);
    QFETCH(Values, working);
    QFETCH(Values, stored);

    BoardModel board;
    QCOMPARE(board.receive(input), replies);
    QCOMPARE(::working(board), working);
    QCOMPARE(::stored(board), stored);
}

void TestBoardModel::modesSpeedAndSteps_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("replies");
    QTest::addColumn<BoardModel::Mode>("mode");
    QTest::addColumn<int>("speed");
    QTest::addColumn<bool>("running");
    // Steps use qlonglong to match stepPosition, which the rows compare against values such as
    // 0LL.
    QTest::addColumn<qlonglong>("steps");
    QTest::addColumn<Values>("working");

    using Mode = BoardModel::Mode;
    // "S0" stops, "m3" twice selects step mode, "m1" switches to voltage mode, and "S30" then runs
    // the motor at speed 30.
    QTest::newRow("unregulated run")
        << QByteArray("S0\rm3\rm3\rm1\rS30\r") << QByteArray("OK\r\nOK\r\nOK\r\nOK\r\nOK\r\n") << Mode::Voltage << 30
        << true << 0LL << StartValues;
    QTest::newRow("PID run") << QByteArray("m2\rS120\r") << QByteArray("OK\r\nOK\r\n") << Mode::Pid << 120 << true
                             << 0LL << StartValues;
    // "S0" sets the speed to 0 and stops the motor, but the mode stays Pid.
    QTest::newRow("S0 stops the run, mode stays")
        << QByteArray("m2\rS120\rS0\r") << QByteArray("OK\r\nOK\r\nOK\r\n") << Mode::Pid << 0 << false << 0LL
        << StartValues;
    // Step mode takes the speed value but does not start the motor.
    QTest::newRow("step mode does not run") << QByteArray("m3\rS30\r") << QByteArray("OK\r\nOK\r\n") << Mode::Step
                                            << 30 << false << 0LL << StartValues;
    // In step mode "+500" moves the step position by 500; the following empty line is answered OK
    // as usual.
    QTest::newRow("step forward as the terminal sends it")
        << QByteArray("m3\r+500\r\r") << QByteArray("OK\r\nOK\r\nOK\r\n") << Mode::Step << 0 << false << 500LL
        << StartValues;
    // In step mode a line starting with a minus is a backward step, not a value for a parameter,
    // so the working values stay as they were.
    QTest::newRow("step backward is no value")
        << QByteArray("m3\r-120\r\r") << QByteArray("OK\r\nOK\r\nOK\r\n") << Mode::Step << 0 << false << -120LL
        << StartValues;
    // Steps accumulate: 500 - 120 + 1 = 381.
    QTest::newRow("steps add up") << QByteArray("m3\r+500\r-120\r+1\r") << QByteArray("OK\r\nOK\r\nOK\r\nOK\r\n")
                                  << Mode::Step << 0 << false << 381LL << StartValues;
    // Outside step mode "+500" is refused with "?", and the position stays 0.
    QTest::newRow("plus outside step mode changes nothing")
        << QByteArray("m1\r+500\r") << QByteArray("OK\r\n?\r\n") << Mode::Voltage << 0 << false << 0LL
        << StartValues;
    // "+" needs an unsigned digit count after it; an empty count and one with its own sign are
    // both refused.
    QTest::newRow("step with an empty count") << QByteArray("m3\r+\r") << QByteArray("OK\r\n?\r\n") << Mode::Step
                                              << 0 << false << 0LL << StartValues;
    QTest::newRow("step with a signed count") << QByteArray("m3\r+-500\r") << QByteArray("OK\r\n?\r\n")
                                              << Mode::Step << 0 << false << 0LL << StartValues;
    // A query and a value still work in step mode: "P6" selects parameter 6 and "300" replaces its
    // working value.
    QTest::newRow("values still work in step mode")
        << QByteArray("m3\rP6\r300\r") << QByteArray("OK\r\nP6 256:\r\nOK\r\n") << Mode::Step << 0 << false << 0LL
        << with(StartValues, 6, 300);
    // "m4" is not a mode, so it is refused and the mode stays None.
    QTest::newRow("unknown mode") << QByteArray("m4\r") << QByteArray("?\r\n") << Mode::None << 0 << false << 0LL
                                  << StartValues;
    // A negative speed is refused; the mode set by "m1" remains and the speed stays 0.
    QTest::newRow("negative speed") << QByteArray("m1\rS-5\r") << QByteArray("OK\r\n?\r\n") << Mode::Voltage << 0
                                    << false << 0LL << StartValues;
}

void TestBoardModel::modesSpeedAndSteps()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, replies);
    QFETCH(BoardModel::Mode, mode);
    QFETCH(int, speed);
    QFETCH(bool, running);
    QFETCH(qlonglong, steps);
    QFETCH(Values, working);

    BoardModel board;
    QCOMPARE(board.receive(input), replies);
    QCOMPARE(board.mode(), mode);
    QCOMPARE(board.speed(), speed);
    QCOMPARE(board.motorRunning(), running);
    QCOMPARE(board.stepPosition(), steps);
    QCOMPARE(::working(board), working);
    // No row sends "W 0", so the stored values must still be the start values in every row.
    QCOMPARE(::stored(board), StartValues);
}

void TestBoardModel::malformedLinesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("line");

    // Parameter numbers stop at 7, so "P8" is refused like any other malformed line.
    QTest::newRow("P8") << QByteArray("P8");
    QTest::newRow("lower-case query") << QByteArray("p0");
    QTest::newRow("P alone") << QByteArray("P");
    QTest::newRow("query with a blank") << QByteArray("P0 ");
    QTest::newRow("query with two digits") << QByteArray("P00");
    QTest::newRow("other store") << QByteArray("W 1");
    QTest::newRow("store without blank") << QByteArray("W0");
    QTest::newRow("S alone") << QByteArray("S");
    QTest::newRow("speed with letters") << QByteArray("S3x");
    QTest::newRow("number with a letter") << QByteArray("12a");
    // A number must begin at the first byte; a leading blank makes the line malformed.
    QTest::newRow("number with a blank in front") << QByteArray(" 1000");
    QTest::newRow("decimal number") << QByteArray("12.5");
    // 99999999999 is larger than a 32-bit int can hold; the line is refused, not cut down.
    QTest::newRow("number too large for the board") << QByteArray("99999999999");
    QTest::newRow("minus alone") << QByteArray("-");
    QTest::newRow("plus value outside step mode") << QByteArray("+5");
    // The length is given explicitly so that the embedded zero byte stays in the line.
    QTest::newRow("control and high bytes") << QByteArray("\x01\x00\xff", 3);
    QTest::newRow("word") << QByteArray("hello");
}

void TestBoardModel::malformedLinesChangeNothing()
{
    QFETCH(QByteArray, line);

    BoardModel board;
    board.receive("P4\r"); // a selected parameter that a value would change
    // The CR appended here ends the line; every malformed line must get exactly "?" CR LF.
    QCOMPARE(board.receive(line + '\r'), QByteArray("?\r\n"));
    QCOMPARE(working(board), StartValues);
    QCOMPARE(stored(board), StartValues);
    QCOMPARE(board.mode(), BoardModel::Mode::None);
    QCOMPARE(board.speed(), 0);
    QCOMPARE(board.stepPosition(), 0LL);
    // A store count of zero shows that no line was taken as "W 0".
    QCOMPARE(board.storeCount(), 0);
}

void TestBoardModel::noOtherReplyLooksLikeAQueryReply_data()
{
    QTest::addColumn<QByteArray>("line");

    // newRow cannot take an empty name, so the empty line's row is named "empty".
    for (const char *line : {"", "1000", "-3", "W 0", "m1", "m2", "m3", "S30", "S0", "+500", "-500", "?", "P9",
                             "garbage: with blank"})
        QTest::newRow(*line ? line : "empty") << QByteArray(line);
}

void TestBoardModel::noOtherReplyLooksLikeAQueryReply()
{
    // The terminal's query reads the text between the first blank and the
    // first colon of everything waiting: other replies must hold neither.
    QFETCH(QByteArray, line);

    BoardModel board;
    // Step mode is set first, so "+500" and "-500" are step commands that are answered, while the
    // other lines are answered as in any mode.
    board.receive("m3\r");
    const QByteArray reply = board.receive(line + '\r');
    // Every line, even an unknown one, gets some reply.
    QVERIFY(!reply.isEmpty());
    // On failure the reply itself is printed as the message.
    QVERIFY2(!reply.contains(' ') && !reply.contains(':'), reply.constData());
}

void TestBoardModel::lineMayComeInPieces()
{
    BoardModel board;
    // A partial line is buffered and answered only once its CR arrives.
    QCOMPARE(board.receive("P"), QByteArray());
    QCOMPARE(board.receive("4"), QByteArray());
    // The CR completes "P4", which is answered at once; "12" starts the next line and waits.
    QCOMPARE(board.receive("\r12"), QByteArray("P4 240:\r\n"));
    // "3" CR completes "123", which becomes working value 4 because P4 is selected; the "W" that
    // follows waits.
    QCOMPARE(board.receive("3\rW"), QByteArray("OK\r\n"));
    // " 0" CR completes "W 0", so the stored value 4 becomes 123, as the last check confirms.
    QCOMPARE(board.receive(" 0\r"), QByteArray("OK\r\n"));
    QCOMPARE(board.storedValue(4), 123);
}

void TestBoardModel::reportsWhereEachLineEnds()
{
    BoardModel board;
    // feed returns one Exchange per line completed in this chunk; "P0" has no CR yet, so only two
    // come back.
    const QList<BoardModel::Exchange> exchanges = board.feed("1000\rW 0\rP0");
    QCOMPARE(exchanges.size(), 2);
    QCOMPARE(exchanges[0].line, QByteArray("1000"));
    QCOMPARE(exchanges[0].reply, QByteArray("OK\r\n"));
    // end is the offset just past the line's CR within the chunk passed to this call: "1000" CR
    // ends at 5, "W 0" CR at 9.
    QCOMPARE(exchanges[0].end, 5);
    QCOMPARE(exchanges[1].line, QByteArray("W 0"));
    QCOMPARE(exchanges[1].end, 9);
    const QList<BoardModel::Exchange> rest = board.feed("\r");
    QCOMPARE(rest.size(), 1);
    QCOMPARE(rest[0].line, QByteArray("P0"));
    QCOMPARE(rest[0].reply, QByteArray("P0 1000:\r\n"));
    // The pending "P0" is completed by a chunk whose CR is at index 0, so its end is 1.
    QCOMPARE(rest[0].end, 1);
}

void TestBoardModel::overlongLineIsNotUnderstoodAndTheNextWorks()
{
    BoardModel board;
    // A valid value followed by far too many digits: no part of it is taken.
    const QByteArray overlong = "1234" + QByteArray(BoardModel::MaxLineLength + 10, '5') + '\r';
    QCOMPARE(board.receive(overlong), QByteArray("?\r\n"));
    QCOMPARE(working(board), StartValues);
    // The overlong line leaves nothing behind in the buffer: the next line is parsed on its own
    // and answered normally.
    QCOMPARE(board.receive("P0\r"), QByteArray("P0 1000:\r\n"));
}

void TestBoardModel::storedValuesLoadedAtStartAreAlsoWorking()
{
    BoardModel board;
    // Loading the stored values also sets the working values, as both comparisons and the query of
    // P7 (8) show.
    board.setStoredValues({1, 2, 3, 4, 5, 6, 7, 8});
    QCOMPARE(working(board), (Values{1, 2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(stored(board), (Values{1, 2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(board.receive("P7\r"), QByteArray("P7 8:\r\n"));
}

void TestBoardModel::anyBytesGetOnlyWellShapedReplies()
{
    // Lines of arbitrary bytes, the command letters weighted up so that many
    // come close to real commands: every reply is either a query reply or a
    // short answer without blank or colon, one reply per line.
    const QByteArray alphabet = QByteArray("P0123456789-+ mSW:") + QByteArray("\0\x01\x7f\xff", 4);
    // A fixed seed makes the 2000 lines the same on every run, so a failing line can be
    // reproduced.
    QRandomGenerator random(20240131);
    BoardModel board;
    for (int round = 0; round < 2000; ++round) {
        QByteArray line;
        // Lengths run from 0 to 7, so empty lines are drawn as well.
        const int length = random.bounded(8);
        for (int k = 0; k < length; ++k) {
            // One byte in four is any of the 256 values; the rest come from the alphabet.
            const char c = random.bounded(4) == 0 ? char(random.bounded(256))
                                                  : alphabet.at(random.bounded(int(alphabet.size())));
            // CR and LF are dropped, so the CR appended below is the only line end and each round
            // is exactly one line.
            if (c != '\r' && c != '\n')
                line.append(c);
        }
        const QByteArray reply = board.receive(line + '\r');
        // Exactly one LF, at the very end, means one reply per line; the line is printed in hex on
        // failure.
        QVERIFY2(reply.endsWith("\r\n") && reply.count('\n') == 1, line.toHex().constData());
        // A query reply starts with "P" and has a colon after its first blank.
        const bool queryReply = reply.startsWith('P') && reply.contains(' ') && reply.indexOf(':') > reply.indexOf(' ');
        QVERIFY2(queryReply || (!reply.contains(' ') && !reply.contains(':')), line.toHex().constData());
    }
}

QTEST_GUILESS_MAIN(TestBoardModel)
#include "test_boardmodel.moc"
