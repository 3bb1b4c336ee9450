#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// Serves a pseudo-terminal: a program opens its device (the slave side, such
// as /dev/pts/3) as it would a serial port, and the server reads and writes
// the other side (the master).
//
// The server holds the device open itself all the time (without making it
// its controlling terminal), so that the master never sees a hang-up and
// reads never fail while no program has the device open. It watches the
// device for programs opening and closing it; when the last one has closed
// it, the device is made ready for the next: raw mode, not exclusive (a
// program that died holding it exclusive would lock every later one out),
// and nothing left over in its input.
class PtyServer : public QObject
{
    Q_OBJECT

public:
    // Bytes not taken by the device beyond this are dropped, as a line drops
    // what a receiver that does not read overruns.
    static constexpr qsizetype MaxQueued = 64 * 1024;

    explicit PtyServer(QObject *parent = nullptr);
    ~PtyServer() override;

    // Creates the pseudo-terminal. False with errorString() when it fails.
    bool open();
    void close();
    bool isOpen() const { return m_master >= 0; }
    QString errorString() const { return m_error; }

    // The device that programs open, e.g. /dev/pts/3.
    QString devicePath() const { return m_devicePath; }

    // Hands the device to a user (for a server started by root through sudo
    // on behalf of that user).
    bool giveDeviceTo(uint uid, uint gid);

    // Bytes for whoever has the device open; written as soon as it takes them.
    void send(const QByteArray &bytes);

    // Programs that have the device open now, besides the server.

signals:
    void received(const QByteArray &bytes);
    void clientOpened();
    // The last program that had the device open has closed it.
    void clientsGone();

private:
    void readMaster();
    QByteArray readAvailable();
    void writeMaster();
    void readWatch();
    void makeReady();
    bool fail(const QString &what);

    int m_master = -1;
    int m_slave = -1;
    int m_watch = -1;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QSocketNotifier *m_watchNotifier = nullptr;
    QByteArray m_queued;
    QString m_devicePath;
    QString m_error;
    int m_clients = 0;
};
