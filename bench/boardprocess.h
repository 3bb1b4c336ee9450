#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// zem-board-sim running as a child process on a pseudo-terminal, with its
// line log in a file that the benchmarks read.
class BoardProcess
{
public:
    ~BoardProcess();

    // Starts the simulator with extra options; false when it does not come up.
    bool start(const QStringList &options, const QString &logPath);
    void stop();

    QString devicePath() const { return m_devicePath; }
    QString errorString() const { return m_error; }

    // Bytes that crossed the line in the log entries written since
    // logMark(): to the board (each line with its carriage return) and from it.
    struct LineBytes
    {
        qint64 toBoard = 0;
        qint64 fromBoard = 0;
    };
    qint64 logMark() const;
    LineBytes lineBytesSince(qint64 mark) const;

    static QString simulatorPath();

private:
    QProcess m_process;
    QString m_logPath;
    QString m_devicePath;
    QString m_error;
};
