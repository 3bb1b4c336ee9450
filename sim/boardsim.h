#pragma once

#include "sim/boardline.h"
#include "sim/boardmodel.h"
#include "sim/linelog.h"
#include "sim/ptyserver.h"

#include <QObject>
#include <QString>

class QIODevice;

// The stand-alone simulated board: the board model on a pseudo-terminal that
// the terminal opens like a serial port, with the line's timing, a log of
// every line, optionally a file that keeps the stored values, and
// optionally a symbolic link (such as /dev/COM1) to the device.
class BoardSim : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        bool paced = true;        // at the line rate
        bool trickle = false;     // replies handed over byte by byte
        qint64 replyDelayUs = 0;  // before every reply
        bool silent = false;      // never answers
        QString storeFile;        // empty: stored values last until the end
        QString linkPath;         // empty: no link
    };

    explicit BoardSim(QObject *parent = nullptr);
    ~BoardSim() override;

    // Logs to log from now on (the device stays the caller's).
    void setLog(QIODevice *log) { m_log.setOutput(log); }

    // Creates the device and serves the board on it. False with
    // errorString() when it cannot; nothing is left behind then.
    bool start(const Options &options);
    // Removes the link and closes the device.
    void stop();
    bool isRunning() const { return m_server.isOpen(); }
    QString errorString() const { return m_error; }

    QString devicePath() const { return m_server.devicePath(); }
    QString linkPath() const { return m_linkMade ? m_options.linkPath : QString(); }
    BoardModel &board() { return m_board; }
    PtyServer &server() { return m_server; }

signals:
    // Something went wrong while serving (a store file that cannot be
    // written, a log that cannot be written: said once).
    void problem(const QString &text);

private:
    void receive(const QByteArray &bytes);
    bool makeLink();
    void removeLink();

    Options m_options;
    BoardModel m_board;
    BoardLine m_line{m_board};
    PtyServer m_server;
    LineLog m_log;
    QString m_error;
    bool m_linkMade = false;
};
