#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;

// The simulated board's record of every line it receives and every reply it
// sends, one entry a line, for people and for programs that check a session:
//
//   # zem-board-sim on /dev/pts/3, started 2025-01-31T10:15:02.123+01:00; times in us since then
//   1520 OPEN
//   10342 RX "P0"
//   13221 TX "P0 1000:\r\n"
//   15007 RX ""
//   20410 CLOSE
//
// The first field is the time in microseconds on a monotonic clock since the
// log began. RX is a line received, without its carriage return, logged when
// its carriage return came in; TX is a reply, logged when its last byte has
// been handed to the line; OPEN and CLOSE tell that a program opened the
// device or that the last one closed it. Lines starting with "#" are
// comments. Texts are in double quotes; a backslash escapes the quote, the
// backslash, \r, \n, \t, and \xHH (two lower-case hex digits) stands for
// every other byte outside the printable ASCII range.
class LineLog
{
public:
    struct Entry
    {
        qint64 us = 0;
        QByteArray kind; // RX, TX, OPEN or CLOSE
        QByteArray text; // unescaped; empty for OPEN and CLOSE
    };

    // Writes to out (which stays the caller's); without one, logs nothing.
    explicit LineLog(QIODevice *out = nullptr);

    void setOutput(QIODevice *out);
    // Called once, with the device's reason, when a line cannot be written
    // whole; the log ends there (until the next setOutput), so that it has
    // no holes, at most a last line cut short.
    void setFailureHandler(std::function<void(const QString &reason)> handler) { m_onFailure = std::move(handler); }
    bool hasFailed() const { return m_failed; }
    void begin(const QString &devicePath);
    void received(const QByteArray &line) { write("RX", line); }
    void sent(const QByteArray &reply) { write("TX", reply); }
    void opened() { writeEvent("OPEN"); }
    void closed() { writeEvent("CLOSE"); }

    static QByteArray escape(const QByteArray &bytes);
    // Reads one log line back; empty for comments and for lines not written
    // by the log.
    static std::optional<Entry> parse(const QByteArray &logLine);

private:
    void write(const char *kind, const QByteArray &text);
    void writeEvent(const char *kind);
    void put(const QByteArray &line);

    QIODevice *m_out = nullptr;
    QElapsedTimer m_clock;
    std::function<void(const QString &)> m_onFailure;
    bool m_failed = false;
};
