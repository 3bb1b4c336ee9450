// A whole tuning session over a real serial path: the terminal as the
// operator uses it (the real window, link and serial port class) talks over
// a pseudo-terminal to the simulated board served in this process, and every
// step is checked against the board's own log of the lines it received and
// against the board's values, not against what the terminal says it sent.
//
// Each step starts a session of its own on a board with the same stored
// values and a list file with the program's example row: start-up, "Mind
// KIOLVAS", a trial, a store, "Mind MENT" with a row for the list file,
// loading rows back, the motor panel's run, step and stop, and the close.
#include "app/terminal.h"
#include "link/serialportdevice.h"
#include "sim/boardsim.h"
#include "sim/linelog.h"
#include "support/scripteddialogs.h"
#include "ui/form1.h"
#include "ui/listbox.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// What the board should have received: a query line stands for one query
// transaction, which may send its line more than once (a reply taken before
// its blank and colon had come is asked for again); every other line must
// come exactly as often as given.
struct Expected
{
    QByteArray line;
    int count = 1;
};

bool isQuery(const QByteArray &line)
{
    return line.size() == 2 && line.at(0) == 'P' && line.at(1) >= '0' && line.at(1) <= '7';
}

QString show(const QList<QByteArray> &lines)
{
    QStringList shown;
    for (const QByteArray &line : lines)
        shown << QLatin1Char('"') + QString::fromLatin1(LineLog::escape(line)) + QLatin1Char('"');
    return shown.join(QLatin1Char(' '));
}

// Compares runs of equal lines: a run of k queries of Pn must meet at least
// k "Pn" lines in a row, any other run exactly its count.
bool receivedAsExpected(const QList<QByteArray> &received, const QList<Expected> &expected)
{
    QList<Expected> runs;
    for (const QByteArray &line : received) {
        if (!runs.isEmpty() && runs.back().line == line)
            ++runs.back().count;
        else
            runs.append({line, 1});
    }
    QList<Expected> wanted;
    for (const Expected &e : expected) {
        if (!wanted.isEmpty() && wanted.back().line == e.line)
            wanted.back().count += e.count;
        else
            wanted.append(e);
    }
    if (runs.size() != wanted.size())
        return false;
    for (qsizetype k = 0; k < runs.size(); ++k) {
        if (runs[k].line != wanted[k].line)
            return false;
        if (isQuery(wanted[k].line) ? runs[k].count < wanted[k].count : runs[k].count != wanted[k].count)
            return false;
    }
    return true;
}

Expected query(int n, int times = 1)
{
    return {"P" + QByteArray::number(n), times};
}

Expected line(const QByteArray &text, int times = 1)
{
    return {text, times};
}

const QByteArray ExampleRow = "< Komment > P0:1000,P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1<end>";

// What the board stored in an earlier session, and comes up with.
const QList<int> BoardStart{900, 5000, 1200, 110, 230, 590, 300, 3};

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startUpOpensThePortAndLoadsTheList();
    void readAllShowsTheBoardsValuesAndMovesTheBars();
    void trialChangesTheWorkingValueOnly();
    void storeChangesTheStoredValue();
    void saveAllStoresAndAppendsTheRow();
    void loadingRowsFillsTheNewValueBoxes();
    void motorRunStepAndStop();
    void boardAnsweredEveryLineAndSawThePortClose();

private:
    QList<LineLog::Entry> logEntries() const;
    QList<QByteArray> receivedSinceMark() const;
    void mark();
    void expectReceived(const QList<Expected> &expected);
    QStringList currentValues() const;
    QStringList newValues() const;
    QList<int> barPositions() const;
    QList<int> storedOnBoard() const;
    QList<int> workingOnBoard() const;

    std::unique_ptr<QTemporaryDir> m_folder;
    QFile m_log;
    std::unique_ptr<BoardSim> m_board;
    std::unique_ptr<SerialPortDevice> m_port;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Terminal> m_terminal;
    int m_exits = 0;
    qsizetype m_mark = 0;
};

// --- the session ----------------------------------------------------------------

void TestEndToEnd::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestEndToEnd::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_dialogs.clear();
    m_exits = 0;
    m_mark = 0;

    // The list file beside the program holds the program's own example row.
    QFile list(m_folder->filePath(QStringLiteral("ZEMparam.txt")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(ExampleRow + "\r\n");
    list.close();

    QFile store(m_folder->filePath(QStringLiteral("board-store.txt")));
    QVERIFY(store.open(QIODevice::WriteOnly));
    for (int n = 0; n < BoardStart.size(); ++n)
        store.write("P" + QByteArray::number(n) + ' ' + QByteArray::number(BoardStart[n]) + '\n');
    store.close();

    m_log.setFileName(m_folder->filePath(QStringLiteral("board.log")));
    QVERIFY(m_log.open(QIODevice::WriteOnly));
    m_board = std::make_unique<BoardSim>();
    m_board->setLog(&m_log);
    BoardSim::Options options; // paced at 38400 baud, like the real line
    options.storeFile = store.fileName();
    QVERIFY2(m_board->start(options), qPrintable(m_board->errorString()));

    m_port = std::make_unique<SerialPortDevice>();
    m_terminal = std::make_unique<Terminal>(Terminal::Environment{
        *m_port, m_dialogs, m_folder->path(), [this] { ++m_exits; }, m_board->devicePath()});
    // Every step but the first starts on a running terminal.
    if (QByteArray(QTest::currentTestFunction()) != "startUpOpensThePortAndLoadsTheList") {
        QVERIFY(m_terminal->start());
        QTRY_COMPARE(logEntries().size(), 1); // OPEN
    }
}

void TestEndToEnd::cleanup()
{
    m_terminal.reset();
    m_port.reset();
    if (m_board)
        m_board->stop();
    m_board.reset();
    m_log.close();
    m_folder.reset();
}

void TestEndToEnd::startUpOpensThePortAndLoadsTheList()
{
    QVERIFY(m_terminal->start());
    Form1 &window = m_terminal->window();
    QVERIFY(m_port->isOpen());
    QVERIFY(window.isVisible());
    QCOMPARE(m_exits, 0);
    QCOMPARE(m_dialogs.texts(), QStringList());
    QCOMPARE(window.List1->count(), 1);
    QCOMPARE(window.List1->rowText(0), QString::fromLatin1(ExampleRow));

    QTRY_COMPARE(logEntries().size(), 1);
    QCOMPARE(logEntries().at(0).kind, QByteArray("OPEN"));
    QCOMPARE(receivedSinceMark(), QList<QByteArray>()); // start-up says nothing to the board
}

void TestEndToEnd::readAllShowsTheBoardsValuesAndMovesTheBars()
{
    Form1 &window = m_terminal->window();
    mark();
    QTest::mouseClick(window.Command3, Qt::LeftButton); // "Mind KIOLVAS"

    expectReceived({query(0), query(1), query(2), query(3), query(4), query(5), query(6), query(7),
                    query(0), query(1), query(2), query(3), query(4), query(5), query(6), query(7)});
    const QStringList board{"900", "5000", "1200", "110", "230", "590", "300", "3"};
    QCOMPARE(currentValues(), board);
    QCOMPARE(barPositions(), BoardStart);
    QCOMPARE(newValues(), QStringList(8));
    QCOMPARE(m_dialogs.texts(), QStringList());
}

void TestEndToEnd::trialChangesTheWorkingValueOnly()
{
    Form1 &window = m_terminal->window();
    mark();
    window.HScroll3->setValue(950); // the operator drags the bar of P0 to 950
    QCOMPARE(window.Text10->text(), QStringLiteral("950"));
    QTest::mouseClick(window.Command1, Qt::LeftButton); // "TESZT" of P0

    expectReceived({query(0), line(""), query(0), line("950"), line(""), query(0, 4), line(""), query(0)});
    QCOMPARE(workingOnBoard().at(0), 950);
    QCOMPARE(storedOnBoard().at(0), 900);
    QCOMPARE(window.Text1->text(), QStringLiteral("950"));
    QCOMPARE(window.Text10->text(), QStringLiteral("950"));
    QCOMPARE(window.mousePointer(), Form1::MousePointer::Default);
    QCOMPARE(m_dialogs.texts(), QStringList());
}

void TestEndToEnd::storeChangesTheStoredValue()
{
    Form1 &window = m_terminal->window();
    mark();
    window.HScroll4->setValue(5100);
    QCOMPARE(window.Text11->text(), QStringLiteral("5100"));
    QTest::mouseClick(window.Command2, Qt::LeftButton); // "MENT" of P1

    expectReceived({query(1), line(""), query(1), line("5100"), line("W 0"), query(1, 5), line(""), query(1)});
    QCOMPARE(workingOnBoard().at(1), 5100);
    QCOMPARE(storedOnBoard().at(1), 5100);
    QCOMPARE(window.Text2->text(), QStringLiteral("5100"));
    QCOMPARE(m_dialogs.texts(), QStringList());

    // A trial of P0, then a store of P1: the store also keeps the trial
    // value of P0 that the board works with by then.
    window.HScroll3->setValue(950);
    QTest::mouseClick(window.Command1, Qt::LeftButton); // "TESZT" of P0
    QTRY_COMPARE(workingOnBoard().at(0), 950);
    QCOMPARE(storedOnBoard().at(0), 900);
    QTest::mouseClick(window.Command2, Qt::LeftButton); // "MENT" of P1 again
    QTRY_COMPARE(storedOnBoard().at(0), 950);

    // The board keeps what it stored across a restart.
    QFile store(m_folder->filePath(QStringLiteral("board-store.txt")));
    QVERIFY(store.open(QIODevice::ReadOnly));
    QCOMPARE(store.readAll(), QByteArray("P0 950\nP1 5100\nP2 1200\nP3 110\nP4 230\nP5 590\nP6 300\nP7 3\n"));
}

void TestEndToEnd::saveAllStoresAndAppendsTheRow()
{
    Form1 &window = m_terminal->window();
    // The values read from the board fill in where no new value is given.
    QTest::mouseClick(window.Command3, Qt::LeftButton); // "Mind KIOLVAS"
    QCOMPARE(currentValues().at(7), QStringLiteral("3"));
    // New values for P0 to P2; the other boxes stay empty.
    window.HScroll3->setValue(950);
    window.HScroll4->setValue(5100);
    window.HScroll5->setValue(1250);
    m_dialogs.clear();
    m_dialogs.confirmAnswers = {true};
    m_dialogs.textAnswers = {QStringLiteral("próba 1")};
    mark();
    QTest::mouseClick(window.Command20, Qt::LeftButton); // "Mind MENT"

    // A store for each filled new value box, P0 to P2 in order.
    QList<Expected> expected;
    for (const auto &[n, value] : {std::pair{0, "950"}, std::pair{1, "5100"}, std::pair{2, "1250"}})
        expected += {query(n), line(""), query(n), line(value), line("W 0"), query(n, 5), line(""), query(n)};
    expectReceived(expected);
    QCOMPARE(storedOnBoard(), (QList<int>{950, 5100, 1250, 110, 230, 590, 300, 3}));

    QCOMPARE(m_dialogs.shown.size(), 2);
    QCOMPARE(m_dialogs.shown[0].kind, ScriptedDialogs::Kind::Confirm);
    QCOMPARE(m_dialogs.shown[0].text,
             QStringLiteral("Microcontrollerbe a paraméterek elmentve , szeretnéd ZEMparam.txt filébe is menteni a "
                            "beállításokat ?"));
    QCOMPARE(m_dialogs.shown[1].kind, ScriptedDialogs::Kind::AskText);
    QCOMPARE(m_dialogs.shown[1].text, QStringLiteral("Adj kommentet a paraméterlista azonosításához."));
    QCOMPARE(m_dialogs.unscripted, 0);
    QCOMPARE(window.mousePointer(), Form1::MousePointer::Default);

    // New values where the boxes hold them, the values read elsewhere; the
    // comment in the list file's code page.
    const QByteArray row = "< pr\xf3" "ba 1 > P0:950,P1:5100,P2:1250,P3:110,P4:230,P5:590,P6:300,P7:3<end>";
    QFile list(m_folder->filePath(QStringLiteral("ZEMparam.txt")));
    QVERIFY(list.open(QIODevice::ReadOnly));
    QCOMPARE(list.readAll(), ExampleRow + "\r\n" + row + "\r\n");
    QCOMPARE(window.List1->count(), 2);
    QCOMPARE(window.List1->rowText(1),
             QStringLiteral("< próba 1 > P0:950,P1:5100,P2:1250,P3:110,P4:230,P5:590,P6:300,P7:3<end>"));
}

void TestEndToEnd::loadingRowsFillsTheNewValueBoxes()
{
    Form1 &window = m_terminal->window();
    // A second row, saved in an earlier session, and "Paraméterlista frissítés".
    QFile list(m_folder->filePath(QStringLiteral("ZEMparam.txt")));
    QVERIFY(list.open(QIODevice::Append));
    list.write("< pr\xf3" "ba 1 > P0:950,P1:5100,P2:1250,P3:110,P4:230,P5:590,P6:300,P7:3<end>\r\n");
    list.close();
    QTest::mouseClick(window.Command29, Qt::LeftButton);
    QCOMPARE(window.List1->count(), 2);
    m_dialogs.clear();
    mark();

    window.List1->setCurrentRow(0);
    QTest::mouseClick(window.Command36, Qt::LeftButton); // "Paramétersor betöltés"
    QCOMPARE(newValues(), (QStringList{"1000", "5130", "1300", "120", "240", "600", "256", "1"}));

    window.List1->setCurrentRow(1);
    QTest::mouseClick(window.Command36, Qt::LeftButton);
    QCOMPARE(newValues(), (QStringList{"950", "5100", "1250", "110", "230", "590", "300", "3"}));

    QCOMPARE(m_dialogs.texts(), QStringList());
    // Loading sends nothing to the board.
    QCOMPARE(receivedSinceMark(), QList<QByteArray>());
}

void TestEndToEnd::motorRunStepAndStop()
{
    Form1 &window = m_terminal->window();
    const BoardModel &board = m_board->board();

    mark();
    QTest::mouseClick(window.Command31, Qt::LeftButton); // "Feszültségvezérelt futás"
    expectReceived({line("S0"), line("m3", 2), line("m1"), line("S30")});
    QCOMPARE(board.mode(), BoardModel::Mode::Voltage);
    QCOMPARE(board.speed(), 30);
    QVERIFY(board.motorRunning());

    mark();
    QTest::mouseClick(window.Command28, Qt::LeftButton); // "Léptetés P0 sebességen"
    expectReceived({line("m3"), line("+500"), line("")});
    QCOMPARE(board.mode(), BoardModel::Mode::Step);
    QCOMPARE(board.stepPosition(), 500LL);
    QVERIFY(!board.motorRunning());

    mark();
    QTest::mouseClick(window.Command32, Qt::LeftButton); // " PID szabályozott futás"
    expectReceived({line("S0"), line("m3", 2), line("m2"), line("S30")});
    QCOMPARE(board.mode(), BoardModel::Mode::Pid);
    QVERIFY(board.motorRunning());

    mark();
    QTest::mouseClick(window.Command34, Qt::LeftButton); // "STOP"
    expectReceived({line("S0"), line("m3", 2)});
    QCOMPARE(board.speed(), 0);
    QVERIFY(!board.motorRunning());
    QCOMPARE(m_dialogs.texts(), QStringList());
    // No tuning value was touched by the motor lines.
    QCOMPARE(storedOnBoard(), BoardStart);
    QCOMPARE(workingOnBoard(), storedOnBoard());
}

void TestEndToEnd::boardAnsweredEveryLineAndSawThePortClose()
{
    QTest::mouseClick(m_terminal->window().Command3, Qt::LeftButton); // "Mind KIOLVAS"
    const auto count = [this](const char *kind) {
        qsizetype n = 0;
        for (const LineLog::Entry &entry : logEntries())
            n += entry.kind == kind ? 1 : 0;
        return n;
    };
    QTRY_COMPARE(count("TX"), count("RX"));

    // The operator closes the window and answers Yes: the program closes
    // the port and ends.
    m_dialogs.clear();
    m_dialogs.confirmAnswers = {true};
    m_terminal->window().close();
    QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("Biztos, hogy kilép?")});
    QCOMPARE(m_exits, 1);
    QVERIFY(!m_port->isOpen());
    QTRY_COMPARE(logEntries().constLast().kind, QByteArray("CLOSE"));
}

// --- helpers --------------------------------------------------------------------

QList<LineLog::Entry> TestEndToEnd::logEntries() const
{
    QFile file(m_log.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<LineLog::Entry> entries;
    for (const QByteArray &text : file.readAll().split('\n')) {
        if (const auto entry = LineLog::parse(text))
            entries.append(*entry);
    }
    return entries;
}

QList<QByteArray> TestEndToEnd::receivedSinceMark() const
{
    QList<QByteArray> lines;
    for (const LineLog::Entry &entry : logEntries()) {
        if (entry.kind == "RX")
            lines.append(entry.text);
    }
    return lines.mid(m_mark);
}

void TestEndToEnd::mark()
{
    m_mark = 0;
    for (const LineLog::Entry &entry : logEntries())
        m_mark += entry.kind == "RX" ? 1 : 0;
}

void TestEndToEnd::expectReceived(const QList<Expected> &expected)
{
    // The last lines of an operation may still be on their way through the
    // pseudo-terminal when its click returns.
    QTRY_VERIFY2(receivedAsExpected(receivedSinceMark(), expected),
                 qPrintable(QStringLiteral("the board received: ") + show(receivedSinceMark())));
}

QStringList TestEndToEnd::currentValues() const
{
    const Form1 &w = m_terminal->window();
    QStringList values;
    for (const QLineEdit *box : {w.Text1, w.Text2, w.Text3, w.Text4, w.Text5, w.Text6, w.Text7, w.Text8})
        values << box->text();
    return values;
}

QStringList TestEndToEnd::newValues() const
{
    const Form1 &w = m_terminal->window();
    QStringList values;
    for (const QLineEdit *box : {w.Text10, w.Text11, w.Text12, w.Text13, w.Text14, w.Text15, w.Text16, w.Text17})
        values << box->text();
    return values;
}

QList<int> TestEndToEnd::barPositions() const
{
    const Form1 &w = m_terminal->window();
    QList<int> positions;
    for (const QScrollBar *bar :
         {w.HScroll3, w.HScroll4, w.HScroll5, w.HScroll6, w.HScroll7, w.HScroll8, w.HScroll9, w.HScroll10})
        positions << bar->value();
    return positions;
}

QList<int> TestEndToEnd::storedOnBoard() const
{
    QList<int> values;
    for (int n = 0; n < BoardModel::ParameterCount; ++n)
        values << m_board->board().storedValue(n);
    return values;
}

QList<int> TestEndToEnd::workingOnBoard() const
{
    QList<int> values;
    for (int n = 0; n < BoardModel::ParameterCount; ++n)
        values << m_board->board().workingValue(n);
    return values;
}

QTEST_MAIN(TestEndToEnd)
#include "test_endtoend.moc"
