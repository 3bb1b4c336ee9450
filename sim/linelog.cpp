/*
 * Writes the session log as one text line per entry and reads such lines back. escape quotes bytes
 * for the log, and unescape accepts everything escape produces, plus upper-case hex digits. Every
 * write goes through put; after its first failed write it returns early, so the failure handler is
 * called once and later entries are dropped until setOutput. Entry times come from a monotonic
 * clock that begin restarts.
 */
#include "sim/linelog.h"

#include <QDateTime>
#include <QFileDevice>
#include <QIODevice>

namespace {

// Value of one hex digit in either case; -1 for any other character, which makes a bad \x escape
// fail.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Both ends must be quotes. A bare quote inside, a lone backslash at the end, an unknown escape or
// a \x without two hex digits gives nullopt instead of a partial text. For example, "a\x41" gives
// "aA".
std::optional<QByteArray> unescape(const QByteArray &quoted)
{
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return std::nullopt;
    QByteArray text;
    // end is the index of the closing quote; the loop never reads it as text.
    const qsizetype end = quoted.size() - 1;
    for (qsizetype i = 1; i < end; ++i) {
        const char c = quoted.at(i);
        if (c == '"')
            return std::nullopt;
        if (c != '\\') {
            text.append(c);
            continue;
        }
        // A backslash just before the closing quote would otherwise escape that quote.
        if (++i >= end)
            return std::nullopt;
        switch (quoted.at(i)) {
        case 'r': text.append('\r'); break;
        case 'n': text.append('\n'); break;
        case 't': text.append('\t'); break;
        case '\\': text.append('\\'); break;
        case '"': text.append('"'); break;
        case 'x': {
            // Both digits must lie before the closing quote: for "\x4" the index i + 2 equals end.
            if (i + 2 >= end)
                return std::nullopt;
            const int high = hexDigit(quoted.at(i + 1));
            const int low = hexDigit(quoted.at(i + 2));
            if (high < 0 || low < 0)
                return std::nullopt;
            // For "\x4f": high is 4 and low is 15, so the byte is 4 * 16 + 15 = 79.
            text.append(char(high * 16 + low));
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return text;
}

} // namespace

LineLog::LineLog(QIODevice *out)
    : m_out(out)
{
    m_clock.start();
}

void LineLog::setOutput(QIODevice *out)
{
    m_out = out;
    m_failed = false;
}

void LineLog::begin(const QString &devicePath)
{
    m_clock.restart();
    const QDateTime now = QDateTime::currentDateTime();
    // The time is converted to a fixed offset from UTC so that the ISO text carries that offset.
    const QString started = now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs);
    put("# zem-board-sim on " + devicePath.toUtf8() + ", started " + started.toUtf8()
        + "; times in us since then");
}

QByteArray LineLog::escape(const QByteArray &bytes)
{
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    // The extra 8 bytes cover a few escapes without regrowing; each escaped byte takes 2 to 4
    // characters.
    out.reserve(bytes.size() + 8);
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        default:
            // u is the unsigned value, so a byte such as 0xff becomes "\xff" and indexes hex with
            // 15 and 15, never with a negative value.
            if (u < 0x20 || u > 0x7e) {
                out += "\\x";
                out += hex[u >> 4];
                out += hex[u & 0x0f];
            } else {
                out += c;
            }
        }
    }
    return out;
}

// For example, "10342 RX "P0"" gives us 10342, kind RX and text P0; a trailing newline is
// tolerated.
std::optional<LineLog::Entry> LineLog::parse(const QByteArray &logLine)
{
    QByteArray line = logLine;
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.isEmpty() || line.startsWith('#'))
        return std::nullopt;
    const qsizetype firstBlank = line.indexOf(' ');
    // A result of 0 means the line starts with a blank; -1 means it has no blank at all.
    if (firstBlank <= 0)
        return std::nullopt;
    bool ok = false;
    Entry entry;
    entry.us = line.left(firstBlank).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const QByteArray rest = line.mid(firstBlank + 1);
    if (rest == "OPEN" || rest == "CLOSE") {
        entry.kind = rest;
        return entry;
    }
    // kind is filled in before it is checked; when parse returns nullopt the partial entry is
    // discarded.
    entry.kind = rest.left(2);
    if ((entry.kind != "RX" && entry.kind != "TX") || rest.size() < 3 || rest.at(2) != ' ')
        return std::nullopt;
    const auto text = unescape(rest.mid(3));
    if (!text)
        return std::nullopt;
    entry.text = *text;
    return entry;
}

void LineLog::write(const char *kind, const QByteArray &text)
{
    // Nanoseconds divided by 1000 and truncated: 13,221,900 ns is logged as 13221.
    put(QByteArray::number(m_clock.nsecsElapsed() / 1000) + ' ' + kind + " \"" + escape(text) + '"');
}

void LineLog::writeEvent(const char *kind)
{
    put(QByteArray::number(m_clock.nsecsElapsed() / 1000) + ' ' + kind);
}

void LineLog::put(const QByteArray &line)
{
    if (!m_out || m_failed)
        return;
    const QByteArray bytes = line + '\n';
    // A short write is tried on, so that the failure has its reason.
    qint64 done = 0;
    // A partial write is continued from where it stopped. A write that returns 0 or less ends the
    // loop, and the device's errorString then explains why.
    while (done < bytes.size()) {
        const qint64 now = m_out->write(bytes.constData() + done, bytes.size() - done);
        if (now <= 0)
            break;
        done += now;
    }
    bool written = done == bytes.size();
    // Whoever reads the log (a test, a tail -f) sees each line at once.
    if (auto *file = qobject_cast<QFileDevice *>(m_out); written && file)
        written = file->flush();
    if (written)
        return;
    m_failed = true;
    if (m_onFailure)
        m_onFailure(m_out->errorString());
}
