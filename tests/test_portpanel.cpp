// The port panel of the status bar tells the truth about COM1: its line
// settings while it is open; that it is closed and why after a failed open
// at start-up or the loss of the device, with advice in the tool tip and one
// line on standard error. A loss during a wait ends the wait.
#include "app/portpanel.h"
#include "app/terminal.h"
#include "link/controllerlink.h"
#include "link/serialportdevice.h"
#include "sim/boardsim.h"
#include "support/fakedevice.h"
#include "support/scripteddialogs.h"
#include "ui/form1.h"
#include "ui/listbox.h"
#include "ui/statusbar.h"

#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using Problem = SerialDevice::Problem;

namespace {

// Device path handed to every Terminal built by startTerminal, and quoted in brackets in each
// expected standard-error line.
const QString DevicePath = QStringLiteral("/dev/ttyZEM0");

// Phrase that every closed-port tool tip must contain, both after a failed open at start-up and
// after a loss.
const QString RestartAdvice = QStringLiteral("indítsd újra a programot");

} // namespace

// QtTest runs each private slot as a test function, with init before it and cleanup after it; a
// slot with a _data twin runs once per row of that table.
class TestPortPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openPortShowsItsSettings();
    void failedOpenIsShown_data();
    void failedOpenIsShown();
    void lostPortIsShown_data();
    void lostPortIsShown();
    void lossDuringAWaitEndsItAndIsShown();
    void boardStoppedDuringReadAllIsShown();
    void noticesFitThePanel();

private:
    // Reaches the label through the terminal's window, so it only works after startTerminal has
    // built the terminal.
    QLabel *portPanel() { return m_terminal->window().StatusBar1->portPanel; }
    void startTerminal();

    QTemporaryDir m_folder;
    // Held by pointer so that init can replace it with a fresh fake, whose counters and writes
    // start empty, for each test.
    std::unique_ptr<FakeDevice> m_device;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Terminal> m_terminal;
    // Counts calls of the exit callback passed to Terminal; the loss tests require it to stay at
    // zero.
    int m_exits = 0;
};

void TestPortPanel::init()
{
    QVERIFY(m_folder.isValid());
    QFile list(m_folder.filePath(QStringLiteral("ZEMparam.txt")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // This one entry is what failedOpenIsShown later expects to find as the single row of List1.
    list.write("< Komment > P0:1000,P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1<end>\r\n");
    list.close();
    m_device = std::make_unique<FakeDevice>();
    // Fresh dialogs, so that shown starts empty for the check that no message box appeared.
    m_dialogs = ScriptedDialogs();
    m_exits = 0;
}

void TestPortPanel::cleanup()
{
    // The terminal goes first because its Environment holds a reference to the fake device.
    m_terminal.reset();
    m_device.reset();
}

void TestPortPanel::startTerminal()
{
    // The lambda is the exit hook; it only counts, so the test process keeps running.
    m_terminal = std::make_unique<Terminal>(
        Terminal::Environment{*m_device, m_dialogs, m_folder.path(), [this] { ++m_exits; }, DevicePath});
    QVERIFY(m_terminal->start());
}

void TestPortPanel::openPortShowsItsSettings()
{
    // Any warning that mentions COM1 fails the test, so an open port must log nothing.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("COM1")));
    startTerminal();
    QCOMPARE(portPanel()->text(), QStringLiteral("Port beállítás : COM1,38400,N,8,1"));
    QCOMPARE(portPanel()->toolTip(), QStringLiteral("COM port beállítása"));
}

void TestPortPanel::failedOpenIsShown_data()
{
    QTest::addColumn<Problem>("problem");
    QTest::addColumn<QString>("systemText");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("advice");

    QTest::newRow("no such device") << Problem::Missing << "No such file or directory"
                                    << "COM1 zárva: nincs ilyen eszköz" << "USB-soros adaptert";
    QTest::newRow("user outside dialout") << Problem::NoAccess << "Permission denied"
                                          << "COM1 zárva: nincs hozzáférés" << "dialout csoportba";
    QTest::newRow("any other failure") << Problem::Other << "Input/output error" << "COM1 zárva: rendszerhiba"
                                       << "dialout csoport tagságot";
}

void TestPortPanel::failedOpenIsShown()
{
    QFETCH(Problem, problem);
    QFETCH(QString, systemText);
    QFETCH(QString, text);
    QFETCH(QString, advice);

    m_device->openResult = SerialDevice::OpenResult::Failed;
    // The false marks a failure at opening, unlike the true used for a lost port in
    // noticesFitThePanel.
    m_device->openFailure = {problem, false, systemText};
    // Told once on standard error, with the device and the system's words.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("COM1 (%1) not open: %2").arg(DevicePath, systemText)));
    // Registered after ignoreMessage: the one expected line is swallowed, but a second COM1
    // warning would fail the test, which is how "told once" is enforced.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("COM1")));
    startTerminal();

    // The start-up goes on as before: no message, the window and the list.
    QCOMPARE(m_dialogs.shown.size(), 0);
    QVERIFY(m_terminal->window().isVisible());
    QCOMPARE(m_terminal->window().List1->count(), 1);

    QCOMPARE(portPanel()->text(), text);
    const QString toolTip = portPanel()->toolTip();
    QVERIFY2(toolTip.contains(advice), qPrintable(toolTip));
    QVERIFY2(toolTip.contains(RestartAdvice), qPrintable(toolTip));
    QVERIFY2(toolTip.endsWith(systemText), qPrintable(toolTip));

    // The buttons still do nothing on a closed port, and nothing reopens it.
    QTest::mouseClick(m_terminal->window().Command3, Qt::LeftButton);
    QCOMPARE(portPanel()->text(), text);
    QVERIFY(m_device->writes.isEmpty());
    // Exactly two open attempts after the click; any retry made by the button or the panel would
    // raise it.
    QCOMPARE(m_device->openCalls, 2);
}

void TestPortPanel::lostPortIsShown_data()
{
    QTest::addColumn<Problem>("problem");
    QTest::addColumn<QString>("systemText");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("advice");

    QTest::newRow("adapter pulled out") << Problem::Missing << "/dev/ttyUSB0 no longer exists"
                                        << "COM1 elveszett: az eszköz eltűnt" << "eltűnt a rendszerből";
    QTest::newRow("line hung up") << Problem::HungUp << "hang-up" << "COM1 elveszett: a vonal bontva"
                                  << "bontotta a kapcsolatot";
    QTest::newRow("write refused") << Problem::Other << "Input/output error" << "COM1 elveszett: rendszerhiba"
                                   << "használhatatlanná vált";
}

void TestPortPanel::lostPortIsShown()
{
    QFETCH(Problem, problem);
    QFETCH(QString, systemText);
    QFETCH(QString, text);
    QFETCH(QString, advice);

    startTerminal();
    // Before the loss the panel shows the same line-settings text that noticesFitThePanel uses as
    // its width limit.
    QCOMPARE(portPanel()->text(), StatusBar::PortText);

    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("COM1 (%1) lost: %2").arg(DevicePath, systemText)));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("COM1")));
    // The loss is reported while the terminal is idle, so the panel must change without any user
    // action.
    m_device->disappear(problem, systemText);

    QCOMPARE(portPanel()->text(), text);
    const QString toolTip = portPanel()->toolTip();
    QVERIFY2(toolTip.contains(advice), qPrintable(toolTip));
    QVERIFY2(toolTip.contains(QStringLiteral("kábelt vagy az adaptert")), qPrintable(toolTip));
    QVERIFY2(toolTip.contains(RestartAdvice), qPrintable(toolTip));
    QVERIFY2(toolTip.endsWith(systemText), qPrintable(toolTip));
    // The single open is the one from start-up.
    QCOMPARE(m_device->openCalls, 1); // never reopened
}

void TestPortPanel::lossDuringAWaitEndsItAndIsShown()
{
    startTerminal();
    Form1 &window = m_terminal->window();

    // The board is silent; "Mind KIOLVAS" waits until the adapter is pulled.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("COM1 (%1) lost: gone").arg(DevicePath)));
    // The timer is tied to the device, so it is dropped if the device goes away first; it fires
    // inside the wait that the click below starts, because mouseClick does not return until that
    // wait ends.
    QTimer::singleShot(20, m_device.get(), [this] { m_device->disappear(Problem::Missing, QStringLiteral("gone")); });
    QTest::mouseClick(window.Command3, Qt::LeftButton);

    QVERIFY(!m_terminal->link().isOpen());
    // Zero means every nested wait was left, not just the innermost.
    QCOMPARE(m_terminal->link().waitDepth(), 0);
    // Only the first request of the read-all reached the device; the loss stops the rest from
    // being sent.
    QCOMPARE(m_device->writes, QList<QByteArray>{"P0\r"}); // nothing after the loss
    QCOMPARE(portPanel()->text(), QStringLiteral("COM1 elveszett: az eszköz eltűnt"));
    QCOMPARE(m_dialogs.shown.size(), 0);
    QCOMPARE(m_exits, 0);
    QVERIFY(window.isVisible());
}

void TestPortPanel::boardStoppedDuringReadAllIsShown()
{
    // The real port on the simulated board's pseudo-terminal. The board
    // stops (Ctrl+C on zem-board-sim) while "Mind KIOLVAS" is under way.
    BoardSim sim;
    BoardSim::Options options;
    // A silent board never answers, so the read-all is still waiting when the board is stopped.
    options.silent = true;
    QVERIFY2(sim.start(options), qPrintable(sim.errorString()));
    SerialPortDevice port;
    // Unlike the other tests, this uses the real serial device class on the simulator's
    // pseudo-terminal.
    Terminal terminal({port, m_dialogs, m_folder.path(), [this] { ++m_exits; }, sim.devicePath()});
    QVERIFY(terminal.start());
    QLabel *panel = terminal.window().StatusBar1->portPanel;
    QCOMPARE(panel->text(), StatusBar::PortText);

    // A pattern, because the pseudo-terminal number is only known at run time.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^COM1 \\(/dev/pts/\\d+\\) lost: ")));
    // Captures by reference; the timer is tied to sim, so it cannot outlive it.
    QTimer::singleShot(20, &sim, [&] { sim.stop(); });
    QTest::mouseClick(terminal.window().Command3, Qt::LeftButton);

    QVERIFY(!port.isOpen());
    QCOMPARE(panel->text(), QStringLiteral("COM1 elveszett: az eszköz eltűnt"));
    QCOMPARE(m_dialogs.shown.size(), 0);
    QCOMPARE(m_exits, 0);
}

void TestPortPanel::noticesFitThePanel()
{
    // Each notice takes no more room than the line settings the panel was
    // made for, in the panel's own font.
    startTerminal();
    const QFontMetrics metrics(portPanel()->font());
    // Width of the open-port settings text in the panel's font; every notice must fit within it.
    const int room = metrics.horizontalAdvance(StatusBar::PortText);
    QStringList notices{PortPanel::WaitLimitText};
    // Both the start-up failure and the loss texts are checked for each of the four problems, with
    // an empty system text.
    for (const bool lost : {false, true}) {
        for (const Problem problem : {Problem::Missing, Problem::NoAccess, Problem::HungUp, Problem::Other})
            notices << PortPanel::failureText({problem, lost, QString()});
    }
    // The failing notice is printed, so the test output shows which one is too wide.
    for (const QString &notice : notices)
        QVERIFY2(metrics.horizontalAdvance(notice) <= room, qPrintable(notice));
}

QTEST_MAIN(TestPortPanel)
#include "test_portpanel.moc"
