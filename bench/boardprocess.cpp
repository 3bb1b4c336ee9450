/*
 * Runs the board simulator as a child process, takes the device path that it prints as its first
 * output line, and counts the bytes logged in its line-log file. Call start first: it sets the log
 * path that logMark and lineBytesSince read. stop ends the child, and the destructor calls it.
 */
#include "boardprocess.h"

#include "sim/linelog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

BoardProcess::~BoardProcess()
{
    stop();
}

QString BoardProcess::simulatorPath()
{
    return QStringLiteral(ZEM_BOARD_SIM_PATH);
}

bool BoardProcess::start(const QStringList &options, const QString &logPath)
{
    m_logPath = logPath;
    // Removes any older log so that the sizes logMark returns count only this run.
    QFile::remove(logPath);
    m_process.setProgram(simulatorPath());
    m_process.setArguments(options + QStringList{QStringLiteral("--log"), logPath});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    // Each wait is bounded at 5 s, so a simulator that never prints its device path counts as
    // failed.
    if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(5000)) {
        m_error = QStringLiteral("zem-board-sim did not start: ") + m_process.errorString();
        return false;
    }
    m_devicePath = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    // An empty first line also means failure, with m_error left as it was.
    return !m_devicePath.isEmpty();
}

void BoardProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // Allows 3 s after the terminate request, then kills, then waits up to 1 s more for the child
    // to be reaped.
    if (!m_process.waitForFinished(3000))
        m_process.kill();
    m_process.waitForFinished(1000);
}

qint64 BoardProcess::logMark() const
{
    // The mark is a byte offset in the log.
    return QFileInfo(m_logPath).size();
}

BoardProcess::LineBytes BoardProcess::lineBytesSince(qint64 mark) const
{
    LineBytes bytes;
    QFile log(m_logPath);
    // An unreadable log, or a mark it cannot seek to, yields zero bytes both ways.
    if (!log.open(QIODevice::ReadOnly) || !log.seek(mark))
        return bytes;
    while (!log.atEnd()) {
        const auto entry = LineLog::parse(log.readLine());
        if (!entry)
            continue;
        if (entry->kind == "RX")
            bytes.toBoard += entry->text.size() + 1; // and its carriage return
        else if (entry->kind == "TX")
            bytes.fromBoard += entry->text.size();
    }
    return bytes;
}
