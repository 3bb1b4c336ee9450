// The real serial port path, over a pseudo-terminal pair that the test opens
// itself: line settings, one write per line, the wait and the take, and a
// port that is already held reported as in use.
#include "link/commandlines.h"
#include "link/controllerlink.h"
#include "link/serialportdevice.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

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

private:
    int m_master = -1;
    QString m_devicePath;
};

} // namespace

class TestSerialPort : public QObject
{
    Q_OBJECT

private slots:
    void talksOverAPseudoTerminal();
    void portHeldElsewhereIsInUse();
    void missingPortIsAFailure();
    void comPortName_data();
    void comPortName();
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

void TestSerialPort::missingPortIsAFailure()
{
    SerialPortDevice device;
    QCOMPARE(device.open(QStringLiteral("/dev/zem-no-such-port"), ControllerLink::Settings),
             SerialDevice::OpenResult::Failed);
    QVERIFY(!device.isOpen());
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

QTEST_GUILESS_MAIN(TestSerialPort)
#include "test_serialport.moc"
