// The link primitives and the board dialogue: the bytes of every line, the
// wait, the take, and the parameter query with its reply parse.
#include "link/commandlines.h"
#include "link/controllerlink.h"
#include "link/parameterquery.h"
#include "support/fakedevice.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <memory>

using Chunks = QList<QByteArray>;

// Each test gets a FakeDevice and a ControllerLink that init() creates and opens anew; each _data
// method fills the rows that the test of the same name then fetches one by one.
class TestLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sendsEachLineAsOneWrite_data();
    void sendsEachLineAsOneWrite();
    void waitWithBytesWaitingPumpsOnceAndLeavesThem();
    void waitReturnsWhenBytesArriveLater();
    void waitKeepsWindowEventsRunningOnASilentBoard();
    void waitEndsWhenDeviceDisappears();
    void takeInputTakesEverythingAcrossReplies();
    void closedPortEndsEveryPrimitiveAtOnce();
    void byteToCharacterMappingKeepsEveryByte();

    void parsesReplies_data();
    void parsesReplies();
    void queryShowsParsedValue();
    void queryRepeatsOnPartialTake();
    void earlierUnreadReplyDecidesTheParse();
    void queryStopsAtAttemptLimit();
    void queryOnClosedPortDoesNothing();

private:
    // The link holds on to the device: it goes first.
    std::unique_ptr<FakeDevice> m_device;
    // Declared after m_device, so members are destroyed in reverse order and the link goes before
    // the device it was built from, even without cleanup().
    std::unique_ptr<ControllerLink> m_link;
};

void TestLink::initTestCase()
{
    // Fixed once for the whole run, so that any result depending on the default QLocale does not
    // vary with the machine running the tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestLink::init()
{
    // The old link is dropped before the device is replaced. Replacing m_device first would
    // destroy the device the old link was built from while that link still exists.
    m_link.reset();
    m_device = std::make_unique<FakeDevice>();
    m_link = std::make_unique<ControllerLink>(*m_device);
    // Every test starts from an opened port. The fake records the settings it was opened with:
    // 38400 baud, no parity, 8 data bits and 1 stop bit.
    QCOMPARE(m_link->openLink(), SerialDevice::OpenResult::Opened);
    QCOMPARE(m_device->lastSettings.toString(), QStringLiteral("38400,N,8,1"));
}

void TestLink::cleanup()
{
    m_link.reset();
    m_device.reset();
}

// Each row pairs a line built by commandlines.h with the exact bytes expected on the wire, each
// ending in a carriage return. The store pair row expects both of its lines in a single chunk.
void TestLink::sendsEachLineAsOneWrite_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("QueryLine P0") << QueryLine(0) << QByteArray("\x50\x30\x0d");
    QTest::newRow("QueryLine P3") << QueryLine(3) << QByteArray("\x50\x33\x0d");
    QTest::newRow("QueryLine P7") << QueryLine(7) << QByteArray("P7\r");
    QTest::newRow("EmptyLine") << EmptyLine() << QByteArray("\x0d");
    QTest::newRow("ValueLine") << ValueLine("1000") << QByteArray("\x31\x30\x30\x30\x0d");
    QTest::newRow("ValueLine negative") << ValueLine("-3") << QByteArray("-3\r");
    QTest::newRow("StoreLine") << StoreLine() << QByteArray("\x57\x20\x30\x0d");
    QTest::newRow("store pair") << StorePair("1000") << QByteArray("\x31\x30\x30\x30\x0d\x57\x20\x30\x0d");
    QTest::newRow("VoltageModeLine") << VoltageModeLine() << QByteArray("m1\r");
    QTest::newRow("PidModeLine") << PidModeLine() << QByteArray("m2\r");
    QTest::newRow("StepModeLine") << StepModeLine() << QByteArray("m3\r");
    QTest::newRow("SpeedLine") << SpeedLine("30") << QByteArray("S30\r");
    QTest::newRow("StopLine") << StopLine() << QByteArray("S0\r");
    QTest::newRow("StepLine plus") << StepLine(u'+', "500") << QByteArray("+500\r");
    // The builders do not check their arguments. An empty count leaves only the sign, and a count
    // carrying its own sign follows the direction sign unchanged.
    QTest::newRow("StepLine minus, empty count") << StepLine(u'-', "") << QByteArray("-\r");
    QTest::newRow("StepLine two signs") << StepLine(u'+', "-500") << QByteArray("+-500\r");
}

void TestLink::sendsEachLineAsOneWrite()
{
    QFETCH(QString, line);
    QFETCH(QByteArray, bytes);
    m_link->sendLine(line);
    // A one-element list checks the content and also that the line took exactly one write.
    QCOMPARE(m_device->writes, Chunks{bytes});
}

void TestLink::waitWithBytesWaitingPumpsOnceAndLeavesThem()
{
    // Eight bytes are waiting before the wait starts. waitForReply must still run the event loop
    // once, which the zero-delay timer proves, yet read nothing, so all eight remain for
    // takeInput.
    m_device->deliverNow("P0 1000:");
    bool pumped = false;
    QTimer::singleShot(0, this, [&] { pumped = true; });
    m_link->waitForReply();
    QVERIFY(pumped);
    QCOMPARE(m_device->bytesWaiting(), 8);
    QCOMPARE(m_link->takeInput(), QStringLiteral("P0 1000:"));
}

void TestLink::waitReturnsWhenBytesArriveLater()
{
    // The bytes can only arrive through the event loop, 20 ms into the wait. waitForReply
    // therefore has to keep pumping events while nothing is waiting, and return once they land
    // without reading them.
    QTimer::singleShot(20, this, [&] { m_device->deliverLater("OK"); });
    m_link->waitForReply();
    QCOMPARE(m_device->bytesWaiting(), 2);
}

void TestLink::waitKeepsWindowEventsRunningOnASilentBoard()
{
    // Handlers run inside the wait; one of them finally gets the board to
    // answer, and its own line goes out while the outer wait still waits.
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        // Ticks come every 5 ms and only the fifth makes the board answer. Ending with exactly 5
        // ticks shows that the wait kept handlers running until then and returned once the answer
        // landed, before a sixth tick.
        if (++ticks == 5) {
            m_link->sendLine(StopLine());
            m_device->deliverLater("OK");
        }
    });
    timer.start(5);
    m_link->waitForReply();
    QCOMPARE(ticks, 5);
    QCOMPARE(m_device->writes, Chunks{"S0\r"});
}

void TestLink::waitEndsWhenDeviceDisappears()
{
    // The device vanishes mid-wait. The wait must end instead of waiting for bytes that can never
    // come, the link must report itself closed, and takeInput gives an empty string.
    QTimer::singleShot(20, this, [&] { m_device->disappear(); });
    m_link->waitForReply();
    QVERIFY(!m_link->isOpen());
    QCOMPARE(m_link->takeInput(), QString());
}

void TestLink::takeInputTakesEverythingAcrossReplies()
{
    m_device->deliverLater("OK\r\n");
    m_device->deliverLater("OK\r\n");
    m_device->deliverLater("P1 5130:\r\n");
    // Running events once lets the three queued replies land. takeInput must join them in arrival
    // order, line ends included, and leave nothing waiting.
    QCoreApplication::processEvents();
    m_link->waitForReply();
    QCOMPARE(m_link->takeInput(), QStringLiteral("OK\r\nOK\r\nP1 5130:\r\n"));
    QCOMPARE(m_device->bytesWaiting(), 0);
}

void TestLink::closedPortEndsEveryPrimitiveAtOnce()
{
    // With a port that never opens, openLink reports Failed after two open calls. Each primitive
    // then returns at once: sendLine writes nothing and takeInput gives an empty string.
    FakeDevice missing;
    missing.openResult = SerialDevice::OpenResult::Failed;
    ControllerLink link(missing);
    QCOMPARE(link.openLink(), SerialDevice::OpenResult::Failed);
    QCOMPARE(missing.openCalls, 2); // tried once more, quietly
    link.sendLine(QueryLine(0));
    link.waitForReply(); // would block forever if it waited
    QCOMPARE(link.takeInput(), QString());
    QVERIFY(missing.writes.isEmpty());
}

void TestLink::byteToCharacterMappingKeepsEveryByte()
{
    // The explicit length keeps the leading NUL from ending the array. takeInput must turn each
    // byte, including those with the top bit set, into one character, so that toLatin1 gives back
    // the raw bytes.
    const QByteArray raw("\x00\xff\x80 :\x7f", 6);
    m_device->deliverNow(raw);
    m_link->waitForReply();
    const QString taken = m_link->takeInput();
    QCOMPARE(taken.size(), 6);
    QCOMPARE(taken.toLatin1(), raw);
}

// In these rows, the shown value is the text from the first blank up to the first colon after it.
// It is floored when it reads as a number, and otherwise shown raw with its blank. If a colon
// comes before any blank, or there is no colon, the whole take is shown. Worked example: in "P0
// 1000:" the blank is at index 2 and the colon at 7, so " 1000" gives 1000. Retry is set only
// where the take holds neither a blank nor a colon.
void TestLink::parsesReplies_data()
{
    QTest::addColumn<QString>("taken");
    QTest::addColumn<bool>("retry");
    QTest::addColumn<QString>("shown");

    QTest::newRow("worked example") << "P0 1000:" << false << "1000";
    QTest::newRow("with line end and more") << "P0 1000:\r\nrest" << false << "1000";
    QTest::newRow("blank then colon") << "P0 :" << false << " ";
    QTest::newRow("colon without blank") << "P0:1000" << false << "P0:1000";
    QTest::newRow("blank without colon") << "P0 1000" << false << "P0 1000";
    QTest::newRow("colon before blank") << "P0:1 000" << false << "P0:1 000";
    QTest::newRow("floor of 12.7") << "P2 12.7:" << false << "12";
    QTest::newRow("floor of -0.5") << "P2 -0.5:" << false << "-1";
    QTest::newRow("negative whole") << "P2 -3:" << false << "-3";
    QTest::newRow("not a number") << "P2 abc:" << false << " abc";
    QTest::newRow("over 16 bits stays whole") << "P1 70000:" << false << "70000";
    QTest::newRow("overflowing double kept as text") << "P1 1e999:" << false << " 1e999";
    QTest::newRow("largest 64-bit exponent kept as text")
        << "P0 1e9223372036854775807:" << false << " 1e9223372036854775807";
    QTest::newRow("smallest 64-bit exponent is 0") << "P0 0.01e-9223372036854775808:" << false << "0";
    QTest::newRow("only the code") << "P0" << true << "P0";
    QTest::newRow("line end only") << "\r\n" << true << "\r\n";
    QTest::newRow("NUL and 0xFF") << QString::fromLatin1("\x00\xff", 2) << true << QString::fromLatin1("\x00\xff", 2);
    QTest::newRow("earlier reply first") << "OK\r\nP0 1000:\r\n" << false << "1000";
    QTest::newRow("earlier reply with colon first") << "OK:\r\nP0 1000:\r\n" << false << "OK:\r\nP0 1000:\r\n";
    QTest::newRow("earlier reply with blank first") << "OK 7\r\nP0 1000:" << false << " 7\r\nP0 1000";
    QTest::newRow("very long reply") << QString(100000, u'x') + " 5:" << false << "5";
}

void TestLink::parsesReplies()
{
    QFETCH(QString, taken);
    QFETCH(bool, retry);
    QFETCH(QString, shown);
    const QueryReply reply = parseQueryReply(taken);
    QCOMPARE(reply.retry, retry);
    QCOMPARE(reply.shown, shown);
}

void TestLink::queryShowsParsedValue()
{
    m_device->setResponder([](const QByteArray &written) {
        return written == "P0\r" ? QByteArray("P0 1000:\r\n") : QByteArray();
    });
    QStringList shown;
    queryParameter(*m_link, 0, [&](const QString &text) { shown << text; });
    QCOMPARE(m_device->writes, Chunks{"P0\r"});
    // The callback is called first with the raw take and last with the parsed value.
    QCOMPARE(shown.last(), QStringLiteral("1000"));
    QCOMPARE(shown.first(), QStringLiteral("P0 1000:\r\n"));
}

void TestLink::queryRepeatsOnPartialTake()
{
    // The first take holds only "P0"; the rest of that reply and the whole
    // reply to the repeated line come together and decide the second take.
    int queries = 0;
    m_device->setResponder([&](const QByteArray &) {
        // Worked trace: the first take, "P0", has no blank and no colon, so the line is sent
        // again. The second take starts " 1000:", with its blank at index 0 and its colon at 5,
        // which gives 1000.
        return ++queries == 1 ? QByteArray("P0") : QByteArray(" 1000:\r\nP0 1000:\r\n");
    });
    QStringList shown;
    queryParameter(*m_link, 0, [&](const QString &text) { shown << text; });
    QCOMPARE(m_device->writes, (Chunks{"P0\r", "P0\r"}));
    QCOMPARE(shown.first(), QStringLiteral("P0"));
    QCOMPARE(shown.last(), QStringLiteral("1000"));
}

void TestLink::earlierUnreadReplyDecidesTheParse()
{
    m_link->sendLine(StopLine());
    // This line is sent outside the query, so its reply stays unread on the device and the query's
    // take begins with it.
    m_device->deliverNow("S0:ok\r\n");
    m_device->setResponder([](const QByteArray &) { return QByteArray("P3 120:\r\n"); });
    QString last;
    queryParameter(*m_link, 3, [&](const QString &text) { last = text; });
    // The colon of the earlier reply comes before any blank: the whole take
    // stays in the box.
    QCOMPARE(last, QStringLiteral("S0:ok\r\nP3 120:\r\n"));
    QCOMPARE(m_device->writes, (Chunks{"S0\r", "P3\r"}));
}

void TestLink::queryStopsAtAttemptLimit()
{
    // Every answer is a lone "x", which has neither a blank nor a colon, so each take asks for a
    // retry. The query must give up after QueryAttemptLimit writes, with the last take still
    // displayed.
    m_device->setResponder([](const QByteArray &) { return QByteArray("x"); });
    QString last;
    queryParameter(*m_link, 5, [&](const QString &text) { last = text; });
    QCOMPARE(m_device->writes.size(), QueryAttemptLimit);
    QCOMPARE(last, QStringLiteral("x"));
}

void TestLink::queryOnClosedPortDoesNothing()
{
    // Once the link is closed, the query must neither write nor call the display callback.
    m_link->closeLink();
    bool shown = false;
    queryParameter(*m_link, 0, [&](const QString &) { shown = true; });
    QVERIFY(!shown);
    QVERIFY(m_device->writes.isEmpty());
}

// QTEST_GUILESS_MAIN provides a QCoreApplication, whose event loop the waits and the deliverLater
// answers rely on.
QTEST_GUILESS_MAIN(TestLink)
#include "test_link.moc"
