// The real serial port path, over a pseudo-terminal pair that the test opens
// itself: line settings, one write per line, the wait and the take, a port
// that is already held reported as in use, why an open failed, the far end
// hanging up, a board that streams unasked, and the driver's low latency.
#include "link/commandlines.h"
#include "link/controllerlink.h"
#include "link/parameterquery.h"
#include "link/receivebuffer.h"
#include "link/serialportdevice.h"

#include <QFile>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace {

// The board's end of a pseudo-terminal pair.
class PtyBoard
{
public:
    PtyBoard()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
            m_devicePath = QString::fromLocal8Bit(::ptsname(m_master));
    }
    ~PtyBoard()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    QString devicePath() const { return m_devicePath; }

    QByteArray readAvailable(int timeoutMs)
    {
        QByteArray all;
        pollfd pfd{m_master, POLLIN, 0};
        while (::poll(&pfd, 1, timeoutMs) > 0 && (pfd.revents & POLLIN)) {
            char buffer[256];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            all.append(buffer, n);
            timeoutMs = 50;
        }
        return all;
    }
    // The line settings, as the device side set them.
    termios settings() const
    {
        termios t{};
        ::tcgetattr(m_master, &t);
        return t;
    }
    void send(const QByteArray &bytes) { QCOMPARE(::write(m_master, bytes.constData(), bytes.size()), bytes.size()); }

    // Writes what the line takes now without blocking; the count written.
    qint64 sendSome(QByteArrayView bytes)
    {
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        const ssize_t n = ::write(m_master, bytes.data(), size_t(bytes.size()));
        return n > 0 ? n : 0;
    }

    // Answers every line that arrives from the terminal.
    void answer(std::function<QByteArray(const QByteArray &line)> answerFor)
    {
        m_answerFor = std::move(answerFor);
        m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
            char buffer[256];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                return;
            m_heard.append(buffer, n);
            qsizetype end;
            while ((end = m_heard.indexOf('\r')) >= 0) {
                const QByteArray reply = m_answerFor(m_heard.left(end));
                m_heard.remove(0, end + 1);
                if (!reply.isEmpty())
                    send(reply);
            }
        });
    }

    // The board's side goes away, as when the simulator is stopped.
    void hangUp()
    {
        m_notifier.reset();
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    QString m_devicePath;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<QByteArray(const QByteArray &)> m_answerFor;
    QByteArray m_heard;
};

// A board that talks without being asked: status lines, numbered so that
// where a piece of the stream came from can be told, with a blank and a
// colon in each, as a reply has.
QByteArray chatter(qsizetype bytes)
{
    QByteArray stream;
    stream.reserve(bytes + 32);
    for (int line = 0; stream.size() < bytes; ++line)
        stream += "STATUS " + QByteArray::number(line) + ":ok\r\n";
    stream.truncate(bytes);
    return stream;
}

// Streams all of it into the line, letting the terminal read between the
// pieces; checks after each piece that the unread bytes stay within bounds.
void stream(PtyBoard &board, SerialPortDevice &device, const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        sent += board.sendSome(QByteArrayView(bytes).sliced(sent));
        QCoreApplication::processEvents();
        QVERIFY2(device.bytesWaiting() <= SerialPortDevice::ReceiveBound,
                 qPrintable(QStringLiteral("%1 bytes unread").arg(device.bytesWaiting())));
    }
    // Everything sent has come in: kept or dropped.
    QTRY_COMPARE(device.bytesDropped() + device.bytesWaiting(), qint64(bytes.size()));
}

#ifdef Q_OS_LINUX
std::optional<serial_struct> serialInfo(int fd)
{
    serial_struct info{};
    if (::ioctl(fd, TIOCGSERIAL, &info) != 0)
        return std::nullopt;
    return info;
}
#endif

} // namespace

class TestSerialPort : public QObject
{
    Q_OBJECT

private slots:
    void talksOverAPseudoTerminal();
    void portHeldElsewhereIsInUse();
    void missingPortIsAFailure_data();
    void missingPortIsAFailure();
    void openFailuresAreTold_data();
    void openFailuresAreTold();
    void deviceWithoutPermissionIsNoAccess();
    void comPortName_data();
    void comPortName();

    void hangUpWithUnreadTailClosesThePort();
    void hangUpEndsAWaitInProgress();
    void lineSentAfterAHangUpClosesThePort();

    void receiveBufferKeepsTheNewest_data();
    void receiveBufferKeepsTheNewest();
    void streamKeepsOnlyTheNewestBytes();
    void queryAfterAStreamReadsTheBoard();

    void lowLatencyRefusedOnAPseudoTerminal();
    void lowLatencySetOnTheMachinesSerialPort();
};

void TestSerialPort::talksOverAPseudoTerminal()
{
    PtyBoard board;
    QVERIFY(!board.devicePath().isEmpty());
    SerialPortDevice device;
    QCOMPARE(device.open(board.devicePath(), ControllerLink::Settings), SerialDevice::OpenResult::Opened);
    ControllerLink link(device);
    QVERIFY(link.isOpen());

    // 38400 baud, no parity, 8 data bits, 1 stop bit.
    const termios line = board.settings();
    QCOMPARE(cfgetospeed(&line), speed_t(B38400));
    QCOMPARE(cfgetispeed(&line), speed_t(B38400));
    QCOMPARE(line.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(line.c_cflag & PARENB, tcflag_t(0));
    QCOMPARE(line.c_cflag & CSTOPB, tcflag_t(0));

    link.sendLine(StorePair("1000"));
    QCOMPARE(board.readAvailable(2000), QByteArray("1000\rW 0\r"));

    QTimer::singleShot(30, this, [&] { board.send("OK\r\n"); });
    link.waitForReply();
    QVERIFY(device.bytesWaiting() >= 1);
    QTRY_COMPARE(device.bytesWaiting(), 4);
    QCOMPARE(link.takeInput(), QStringLiteral("OK\r\n"));
    QCOMPARE(device.bytesWaiting(), 0);
}

void TestSerialPort::portHeldElsewhereIsInUse()
{
    PtyBoard board;
    SerialPortDevice first;
    QCOMPARE(first.open(board.devicePath(), ControllerLink::Settings), SerialDevice::OpenResult::Opened);
    SerialPortDevice second;
    QCOMPARE(second.open(board.devicePath(), ControllerLink::Settings), SerialDevice::OpenResult::InUse);
    QVERIFY(!second.isOpen());
    first.close();
    QCOMPARE(second.open(board.devicePath(), ControllerLink::Settings), SerialDevice::OpenResult::Opened);
}

void TestSerialPort::missingPortIsAFailure_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("no such device") << QStringLiteral("/dev/zem-no-such-port");
    QTest::newRow("no such folder") << QStringLiteral("/dev/zem-no-such-folder/ttyS0");
    // A udev name left behind by an adapter that was pulled out.
    QTest::newRow("name of a removed device") << QStringLiteral("dangling");
}

void TestSerialPort::missingPortIsAFailure()
{
    QFETCH(QString, name);
    QTemporaryDir folder;
    if (name == QStringLiteral("dangling")) {
        name = folder.filePath(QStringLiteral("COM1"));
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("ttyUSB0")), name));
    }
    SerialPortDevice device;
    QCOMPARE(device.open(name, ControllerLink::Settings), SerialDevice::OpenResult::Failed);
    QVERIFY(!device.isOpen());
    QCOMPARE(device.failure().problem, SerialDevice::Problem::Missing);
    QVERIFY(!device.failure().lost);
    QVERIFY(!device.failure().systemText.isEmpty());
}

void TestSerialPort::openFailuresAreTold_data()
{
    QTest::addColumn<QSerialPort::SerialPortError>("error");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("accessible");
    QTest::addColumn<SerialDevice::OpenResult>("result");
    QTest::addColumn<SerialDevice::Problem>("problem");

    using R = SerialDevice::OpenResult;
    using P = SerialDevice::Problem;
    QTest::newRow("no such device") << QSerialPort::DeviceNotFoundError << false << false << R::Failed << P::Missing;
    QTest::newRow("file gone, other error") << QSerialPort::UnknownError << false << false << R::Failed << P::Missing;
    QTest::newRow("locked or exclusive elsewhere") << QSerialPort::PermissionError << true << true << R::InUse << P::None;
    QTest::newRow("user outside dialout") << QSerialPort::PermissionError << true << false << R::Failed << P::NoAccess;
    QTest::newRow("open already") << QSerialPort::OpenError << true << true << R::InUse << P::None;
    QTest::newRow("no hardware behind the node") << QSerialPort::ResourceError << true << true << R::Failed << P::Other;
    QTest::newRow("anything else") << QSerialPort::UnknownError << true << true << R::Failed << P::Other;
}

void TestSerialPort::openFailuresAreTold()
{
    QFETCH(QSerialPort::SerialPortError, error);
    QFETCH(bool, exists);
    QFETCH(bool, accessible);
    QFETCH(SerialDevice::OpenResult, result);
    QFETCH(SerialDevice::Problem, problem);
    const OpenFailure failure = classifyOpenFailure(error, exists, accessible);
    QCOMPARE(failure.result, result);
    QCOMPARE(failure.problem, problem);
}

void TestSerialPort::deviceWithoutPermissionIsNoAccess()
{
    if (::geteuid() == 0)
        QSKIP("running as root, which opens any device whatever its mode; the refusal cannot be "
              "produced here (openFailuresAreTold covers how it is told)");
    PtyBoard board;
    QVERIFY(!board.devicePath().isEmpty());
    QCOMPARE(::chmod(QFile::encodeName(board.devicePath()).constData(), 0), 0);
    SerialPortDevice device;
    QCOMPARE(device.open(board.devicePath(), ControllerLink::Settings), SerialDevice::OpenResult::Failed);
    QCOMPARE(device.failure().problem, SerialDevice::Problem::NoAccess);
    QVERIFY(!device.failure().systemText.isEmpty());
}

void TestSerialPort::comPortName_data()
{
    QTest::addColumn<QString>("com1");     // what stands at <folder>/COM1: "", "file" or "link"
    QTest::addColumn<QString>("expected"); // relative to the folder

    QTest::newRow("no COM1: the first on-board port") << "" << "ttyS0";
    QTest::newRow("COM1 named by a udev rule (a link)") << "link" << "COM1";
    QTest::newRow("COM1 a device of its own") << "file" << "COM1";
}

void TestSerialPort::comPortName()
{
    QFETCH(QString, com1);
    QFETCH(QString, expected);

    QTemporaryDir dev;
    QVERIFY(dev.isValid());
    QFile adapter(dev.filePath(QStringLiteral("ttyUSB0")));
    QVERIFY(adapter.open(QIODevice::WriteOnly));
    adapter.close();
    if (com1 == QLatin1String("link"))
        QVERIFY(QFile::link(adapter.fileName(), dev.filePath(QStringLiteral("COM1"))));
    else if (com1 == QLatin1String("file"))
        QVERIFY(QFile::copy(adapter.fileName(), dev.filePath(QStringLiteral("COM1"))));

    QCOMPARE(ControllerLink::comPortName(dev.path()), dev.filePath(expected));
}

void TestSerialPort::hangUpWithUnreadTailClosesThePort()
{
    PtyBoard board;
    SerialPortDevice device;
    QCOMPARE(device.open(board.devicePath(), ControllerLink::Settings), SerialDevice::OpenResult::Opened);
    QSignalSpy lost(&device, &SerialDevice::lost);
    QVERIFY(lost.isValid());

    // The first bytes of a reply, not taken yet, when the board's end goes.
    board.send("P0 10");
    QTRY_COMPARE(device.bytesWaiting(), 5);
    board.hangUp();

    QTRY_VERIFY(!device.isOpen());
    QCOMPARE(lost.count(), 1);
    const SerialDevice::Failure failure = device.failure();
    QVERIFY(failure.lost);
    // The pseudo-terminal's device file goes with its other end.
    QCOMPARE(failure.problem, SerialDevice::Problem::Missing);
    QVERIFY(!failure.systemText.isEmpty());

    // Nothing is left to read, no wait blocks, and the loss is told once.
    ControllerLink link(device);
    QVERIFY(!link.waitForReply());
    QCOMPARE(link.takeInput(), QString());
    QCoreApplication::processEvents();
    QCOMPARE(lost.count(), 1);
}

void TestSerialPort::hangUpEndsAWaitInProgress()
{
    PtyBoard board;
    SerialPortDevice device;
    ControllerLink link(device, board.devicePath());
    QCOMPARE(link.openLink(), SerialDevice::OpenResult::Opened);
    int lostCalls = 0;
    link.setLostHandler([&] { ++lostCalls; });

    link.sendLine(QueryLine(0));
    QCOMPARE(board.readAvailable(2000), QByteArray("P0\r"));
    QTimer::singleShot(20, this, [&] { board.hangUp(); });
    // Only a wait that never ends would reach this: it ends the wait so that
    // the test fails instead of hanging.
    bool rescued = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    connect(&rescue, &QTimer::timeout, this, [&] {
        rescued = true;
        device.close();
    });
    rescue.start(30000);

    QVERIFY(!link.waitForReply());
    QVERIFY(!rescued);
    QVERIFY(!link.isOpen());
    QCOMPARE(lostCalls, 1);
    QVERIFY(link.failure().lost);
}

void TestSerialPort::receiveBufferKeepsTheNewest_data()
{
    QTest::addColumn<QByteArrayList>("arrivals");
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<qint64>("dropped");
    QTest::addColumn<bool>("overrun");

    // A buffer of 8 bytes.
    QTest::newRow("fits") << QByteArrayList{"abc", "def"} << QByteArray("abcdef") << 0LL << false;
    QTest::newRow("exactly full") << QByteArrayList{"abcd", "efgh"} << QByteArray("abcdefgh") << 0LL << false;
    QTest::newRow("one arrival exactly the bound") << QByteArrayList{"abcdefgh"} << QByteArray("abcdefgh") << 0LL
                                                   << false;
    QTest::newRow("oldest go") << QByteArrayList{"abcdef", "ghij"} << QByteArray("cdefghij") << 2LL << true;
    QTest::newRow("one arrival beyond the bound") << QByteArrayList{"0123456789"} << QByteArray("23456789") << 2LL
                                                  << true;
    QTest::newRow("a full arrival replaces all") << QByteArrayList{"abc", "12345678"} << QByteArray("12345678")
                                                 << 3LL << true;
    QTest::newRow("many small ones") << QByteArrayList{"ab", "cd", "ef", "gh", "ij", "kl"} << QByteArray("efghijkl")
                                     << 4LL << true;
}

void TestSerialPort::receiveBufferKeepsTheNewest()
{
    QFETCH(QByteArrayList, arrivals);
    QFETCH(QByteArray, kept);
    QFETCH(qint64, dropped);
    QFETCH(bool, overrun);

    ReceiveBuffer buffer(8);
    for (const QByteArray &bytes : arrivals) {
        buffer.append(bytes);
        QVERIFY(buffer.size() <= 8);
    }
    QCOMPARE(buffer.dropped(), dropped);
    QCOMPARE(buffer.overrun(), overrun);
    QCOMPARE(buffer.takeAll(), kept);
    QCOMPARE(buffer.size(), 0);
    QVERIFY(!buffer.overrun()); // a take ends the overrun
    buffer.append("xy");
    QCOMPARE(buffer.takeAll(), QByteArray("xy"));
}

void TestSerialPort::lineSentAfterAHangUpClosesThePort()
{
    PtyBoard board;
    SerialPortDevice device;
    ControllerLink link(device, board.devicePath());
    QCOMPARE(link.openLink(), SerialDevice::OpenResult::Opened);
    QSignalSpy lost(&device, &SerialDevice::lost);
    QVERIFY(lost.isValid());

    // The line goes out before the terminal has noticed the hang-up: the
    // write fails, and that is as good as a loss.
    board.hangUp();
    link.sendLine(QueryLine(0));
    QTRY_VERIFY(!device.isOpen());
    QCOMPARE(lost.count(), 1);
    QVERIFY(device.failure().lost);
    QVERIFY(!link.waitForReply());
}

void TestSerialPort::streamKeepsOnlyTheNewestBytes()
{
    PtyBoard board;
    SerialPortDevice device;
    QCOMPARE(device.open(board.devicePath(), ControllerLink::Settings), SerialDevice::OpenResult::Opened);

    const QByteArray sent = chatter(4 * 1024 * 1024);
    stream(board, device, sent);
    QCOMPARE(device.bytesWaiting(), SerialPortDevice::ReceiveBound);
    QCOMPARE(device.takeAll(), sent.right(SerialPortDevice::ReceiveBound));
    QCOMPARE(device.bytesWaiting(), 0);
    QVERIFY(device.isOpen());
}

void TestSerialPort::queryAfterAStreamReadsTheBoard()
{
    PtyBoard board;
    SerialPortDevice device;
    ControllerLink link(device, board.devicePath());
    QCOMPARE(link.openLink(), SerialDevice::OpenResult::Opened);

    stream(board, device, chatter(1024 * 1024));
    QCOMPARE(device.bytesWaiting(), SerialPortDevice::ReceiveBound);
    // The last of the stream is still on its way when the query goes out.
    QCOMPARE(board.sendSome(chatter(2000)), 2000);

    // The stream has stopped; the board answers queries again.
    board.answer([](const QByteArray &line) { return line == "P0" ? QByteArray("P0 1000:\r\n") : QByteArray(); });
    QStringList shown;
    queryParameter(link, 0, [&](const QString &text) { shown << text; });
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.last(), QStringLiteral("1000"));
    // What the query took began with the reply, not with the stream's tail.
    QVERIFY2(shown.first().startsWith(QStringLiteral("P0")), qPrintable(shown.first().left(40)));
}

void TestSerialPort::lowLatencyRefusedOnAPseudoTerminal()
{
#ifdef Q_OS_LINUX
    PtyBoard board;
    const int fd = ::open(QFile::encodeName(board.devicePath()).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    termios before{};
    QCOMPARE(::tcgetattr(fd, &before), 0);
    QVERIFY(!requestLowLatency(fd));
    termios after{};
    QCOMPARE(::tcgetattr(fd, &after), 0);
    QCOMPARE(::memcmp(&before, &after, sizeof before), 0);
    ::close(fd);

    // The port that asks for it opens and carries lines as before.
    SerialPortDevice device;
    QCOMPARE(device.open(board.devicePath(), ControllerLink::Settings), SerialDevice::OpenResult::Opened);
    ControllerLink link(device);
    link.sendLine(QueryLine(3));
    QCOMPARE(board.readAvailable(2000), QByteArray("P3\r"));
#else
    QSKIP("low-latency mode is asked for on Linux only");
#endif
}

void TestSerialPort::lowLatencySetOnTheMachinesSerialPort()
{
#ifdef Q_OS_LINUX
    const QByteArray path = "/dev/ttyS0";
    if (!QFile::exists(QString::fromLatin1(path)))
        QSKIP("this machine has no /dev/ttyS0");
    const int probe = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (probe < 0)
        QSKIP(qPrintable(QStringLiteral("/dev/ttyS0 cannot be opened here: ") + qt_error_string(errno)));
    const auto original = serialInfo(probe);
    if (!original) {
        ::close(probe);
        QSKIP("/dev/ttyS0 has no serial driver settings");
    }
    // Start without the flag, so that it is the port's open that sets it.
    serial_struct cleared = *original;
    cleared.flags &= ~ASYNC_LOW_LATENCY;
    if (::ioctl(probe, TIOCSSERIAL, &cleared) != 0) {
        ::close(probe);
        QSKIP("the driver of /dev/ttyS0 does not let its flags be changed");
    }

    SerialPortDevice device;
    const auto result = device.open(QString::fromLatin1(path), ControllerLink::Settings);
    const auto during = serialInfo(probe);
    device.close();
    ::ioctl(probe, TIOCSSERIAL, &*original);
    ::close(probe);

    if (result != SerialDevice::OpenResult::Opened)
        QSKIP("/dev/ttyS0 is in use or cannot be opened as a port");
    QVERIFY(during);
    QVERIFY((during->flags & ASYNC_LOW_LATENCY) != 0);
#else
    QSKIP("low-latency mode is asked for on Linux only");
#endif
}

QTEST_GUILESS_MAIN(TestSerialPort)
#include "test_serialport.moc"
