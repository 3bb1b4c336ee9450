// Waits for the board nest no deeper than ControllerLink::WaitDepthLimit.
// An operator who keeps clicking on a silent board nests one wait inside the
// other with every click; beyond the limit an operation does not start and
// the port panel says why, the window keeps working, the close question
// still ends the program, and the waits unwind when the board answers.
#include "app/portpanel.h"
#include "app/terminal.h"
#include "link/commandlines.h"
#include "link/controllerlink.h"
#include "sim/boardmodel.h"
#include "support/fakedevice.h"
#include "support/scripteddialogs.h"
#include "ui/form1.h"
#include "ui/statusbar.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <functional>

namespace {

constexpr int Limit = ControllerLink::WaitDepthLimit;
// Clicks go on this far past the limit, so that a missing limit shows.
constexpr int MaxClicks = Limit + 60;

} // namespace

class TestWaitDepth : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void waitsNestNoDeeperThanTheLimit();
    void clicksOnASilentBoardStopAtTheLimit();
    void waitsUnwindWhenTheBoardAnswers();

private:
    void startTerminal();
    // Clicks "TESZT" of P0 from inside each new wait, until a click does not
    // nest any more or MaxClicks have been made; then runs atLimit inside
    // the deepest wait.
    void clickUntilRefused(const std::function<void()> &atLimit);
    QLabel *portPanel() { return m_terminal->window().StatusBar1->portPanel; }

    QTemporaryDir m_folder;
    std::unique_ptr<FakeDevice> m_device;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Terminal> m_terminal;
    int m_exits = 0;

    int m_clicks = 0;
    int m_deepest = 0;
    bool m_atLimitDone = false;
    // The stack in use at the first query line of each depth.
    QList<quintptr> m_stackAt;
};

void TestWaitDepth::init()
{
    QVERIFY(m_folder.isValid());
    QFile::remove(m_folder.filePath(QStringLiteral("ZEMparam.txt")));
    QFile list(m_folder.filePath(QStringLiteral("ZEMparam.txt")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.close();
    m_device = std::make_unique<FakeDevice>();
    m_dialogs = ScriptedDialogs();
    m_exits = 0;
    m_clicks = 0;
    m_deepest = 0;
    m_atLimitDone = false;
    m_stackAt.clear();
}

void TestWaitDepth::cleanup()
{
    m_terminal.reset();
    m_device.reset();
}

void TestWaitDepth::startTerminal()
{
    m_terminal = std::make_unique<Terminal>(
        Terminal::Environment{*m_device, m_dialogs, m_folder.path(), [this] {
            ++m_exits;
            // The real stop ends the process here; the test goes on with the
            // port closed, as the stop leaves it.
        }});
    QVERIFY(m_terminal->start());
}

void TestWaitDepth::waitsNestNoDeeperThanTheLimit()
{
    FakeDevice device;
    ControllerLink link(device);
    QCOMPARE(link.openLink(), SerialDevice::OpenResult::Opened);
    QList<bool> told;
    link.setWaitLimitHandler([&](bool reached) { told << reached; });

    int deepest = 0;
    bool refused = false;
    bool pumpedWhenRefused = false;
    // Set by a timer that only a pump of events would run; it outlives the
    // wait that is asked for at the limit, as the timer may still be pending.
    bool pumped = false;
    std::function<void()> nest = [&] {
        deepest = std::max(deepest, link.waitDepth());
        if (deepest >= MaxClicks || !link.admitOperation()) {
            refused = deepest < MaxClicks;
            // The board speaks: every wait ends once this reply is in.
            device.deliverLater("OK\r\n");
            // A wait asked for at the limit returns without pumping events.
            pumped = false;
            QTimer::singleShot(0, &device, [&pumped] { pumped = true; });
            pumpedWhenRefused = link.waitForReply() || pumped;
            return;
        }
        QTimer::singleShot(0, &device, nest);
        link.waitForReply();
    };
    nest();

    QCOMPARE(deepest, Limit);
    QVERIFY(refused);
    QVERIFY(!pumpedWhenRefused);
    QCOMPARE(link.waitDepth(), 0);
    QCOMPARE(told, (QList<bool>{true, true, false})); // refused twice, then room again
    QCOMPARE(link.takeInput(), QStringLiteral("OK\r\n"));
}

void TestWaitDepth::clickUntilRefused(const std::function<void()> &atLimit)
{
    Form1 &window = m_terminal->window();
    std::function<void()> click = [this, &window] {
        ++m_clicks;
        QTest::mouseClick(window.Command1, Qt::LeftButton); // "TESZT" of P0
    };
    std::function<void()> deepestDone = [this, atLimit] {
        // Runs inside the deepest wait, once.
        if (m_atLimitDone)
            return;
        m_atLimitDone = true;
        m_deepest = m_terminal->link().waitDepth();
        atLimit();
    };
    m_device->onWrite = [this, click, deepestDone](const QByteArray &bytes) {
        if (bytes != "P0\r" || m_terminal->link().waitDepth() < m_stackAt.size())
            return;
        // The frame's own address: a local's address would lie on the heap
        // where AddressSanitizer keeps locals to catch their use after return.
        m_stackAt << quintptr(__builtin_frame_address(0));
        // The next click comes inside the wait this query is about to start.
        if (m_clicks < MaxClicks)
            QTimer::singleShot(0, m_device.get(), [click, deepestDone] {
                click();
                // A click that nests a wait returns only when everything
                // inside it has ended; one that returns at once did not nest:
                // this is as deep as it goes.
                deepestDone();
            });
        else
            QTimer::singleShot(0, m_device.get(), deepestDone);
    };
}

void TestWaitDepth::clicksOnASilentBoardStopAtTheLimit()
{
    startTerminal();
    Form1 &window = m_terminal->window();
    window.Text10->setText(QStringLiteral("1000"));
    window.Text2->setText(QStringLiteral("5130"));

    QString noticeAtLimit;
    QString toolTipAtLimit;
    int writesAtLimit = -1;
    int writesAfterMoreClicks = -1;
    bool text2Kept = false;
    bool directionKept = false;
    bool keptAfterNo = false;
    clickUntilRefused([&] {
        noticeAtLimit = portPanel()->text();
        toolTipAtLimit = portPanel()->toolTip();
        writesAtLimit = int(m_device->writes.size());
        // The close question works at any depth: No keeps the window, Yes
        // ends the program (and closes the port, which ends every wait).
        // It comes after the clicks below, or inside one that waits.
        QTimer::singleShot(0, m_device.get(), [&] {
            m_dialogs.confirmAnswers = {false, true};
            keptAfterNo = !window.close() && window.isVisible() && m_exits == 0;
            window.close();
        });
        // Nothing that waits starts now, and nothing is touched by trying:
        // "Mind KIOLVAS" leaves the current values, "STOP" the direction.
        QTest::mouseClick(window.Command3, Qt::LeftButton);
        QTest::mouseClick(window.Command34, Qt::LeftButton);
        QTest::mouseClick(window.Command1, Qt::LeftButton);
        writesAfterMoreClicks = int(m_device->writes.size());
        text2Kept = window.Text2->text() == QStringLiteral("5130");
        directionKept = window.Option1->isChecked();
    });
    QTest::mouseClick(window.Command1, Qt::LeftButton);

    QCOMPARE(m_deepest, Limit);
    QCOMPARE(m_stackAt.size(), Limit);
    QCOMPARE(m_clicks, Limit);
    QCOMPARE(noticeAtLimit, PortPanel::WaitLimitText);
    QCOMPARE(toolTipAtLimit, PortPanel::WaitLimitToolTip);
    QCOMPARE(writesAfterMoreClicks, writesAtLimit);
    QVERIFY(text2Kept);
    QVERIFY(directionKept);
    QVERIFY(keptAfterNo);
    QCOMPARE(m_dialogs.texts(), (QStringList{QStringLiteral("Biztos, hogy kilép?"), QStringLiteral("Biztos, hogy kilép?")}));
    QCOMPARE(m_exits, 1);
    QVERIFY(!m_terminal->link().isOpen());
    QCOMPARE(m_terminal->link().waitDepth(), 0);

    // Each level of waiting takes this much stack; the limit keeps all of
    // them well within the main thread's stack.
    const quintptr perLevel = (m_stackAt.first() - m_stackAt.last()) / quintptr(Limit - 1);
    qInfo("stack per nested wait: %zu bytes, %zu KiB for %d levels", size_t(perLevel),
          size_t(perLevel * Limit / 1024), Limit);
    rlimit stack{};
    QCOMPARE(::getrlimit(RLIMIT_STACK, &stack), 0);
    const rlim_t room = stack.rlim_cur == RLIM_INFINITY ? rlim_t(8) << 20 : stack.rlim_cur;
    QVERIFY2(perLevel * Limit <= room / 2, qPrintable(QStringLiteral("%1 bytes a level").arg(perLevel)));
}

void TestWaitDepth::waitsUnwindWhenTheBoardAnswers()
{
    startTerminal();
    Form1 &window = m_terminal->window();
    window.Text10->setText(QStringLiteral("1000"));
    BoardModel board;
    // Replies to the queries the silent board left unanswered, one at a time
    // while waits are left; each lets one waiting query go on.
    QTimer lateReplies;
    connect(&lateReplies, &QTimer::timeout, this, [&] {
        if (m_terminal->link().waitDepth() > 0)
            m_device->deliverLater("P0 1000:\r\n");
    });
    clickUntilRefused([&] {
        // The board comes back: it answers every line from now on.
        m_device->onWrite = nullptr;
        m_device->answerWith(board);
        lateReplies.start(1);
    });
    QTest::mouseClick(window.Command1, Qt::LeftButton);

    QCOMPARE(m_deepest, Limit);
    QCOMPARE(m_terminal->link().waitDepth(), 0);
    QCOMPARE(portPanel()->text(), StatusBar::PortText);
    QCOMPARE(portPanel()->toolTip(), StatusBar::PortToolTip);
    QCOMPARE(board.workingValue(0), 1000);
    QCOMPARE(window.Text1->text(), QStringLiteral("1000"));
    QCOMPARE(m_dialogs.shown.size(), 0);
    QCOMPARE(m_exits, 0);
}

QTEST_MAIN(TestWaitDepth)
#include "test_waitdepth.moc"
