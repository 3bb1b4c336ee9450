#pragma once

#include "sim/boardmodel.h"
#include "sim/precisealarm.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>

#include <deque>
#include <functional>

// The board's end of the serial line: the bytes the terminal writes go into
// the board model, and the board's replies come back.
//
// Paced, the line behaves like a real one at its byte time (10 bits at
// 38400 baud, 260 µs): the terminal's bytes take their time to come in, the
// board begins a reply only once the line it answers has come in completely
// (and the reply delay has passed), and every reply byte takes its time to
// go out, one reply after the other. A reply is handed over whole when its
// last byte would have arrived, as a USB adapter hands over a short burst;
// trickling, its bytes are handed over as they cross the line instead, so
// the terminal may take a reply in pieces. Unpaced, replies are handed over
// at the next pass of the event loop (after the reply delay).
class BoardLine : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 DefaultByteTimeNs = 260417; // 10 bits at 38400 baud

    explicit BoardLine(BoardModel &board, QObject *parent = nullptr);

    void setPaced(bool paced) { m_paced = paced; }
    void setTrickle(bool trickle) { m_trickle = trickle; }
    void setByteTimeNs(qint64 ns) { m_byteNs = ns > 0 ? ns : DefaultByteTimeNs; }
    void setReplyDelayUs(qint64 us) { m_replyDelayNs = us > 0 ? us * 1000 : 0; }
    // A silent board takes every line and answers none.
    void setSilent(bool silent) { m_silent = silent; }

    BoardModel &board() { return m_board; }

    // The clock the line keeps its times by, in nanoseconds; by default a
    // monotonic one started with the line. Tests set their own.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock);

    // Bytes from the terminal. Every line they complete is handled at once
    // and reported; its reply is handed over when it is due.
    void receive(const QByteArray &bytes);

    // Forgets every reply not handed over yet (the terminal closed the port).
    void dropPendingReplies();
    bool hasPendingReplies() const { return !m_replies.empty(); }

    // Hands over every reply byte that is due by now. A timer runs it when
    // the next byte is due; a test with its own clock may run it itself.
    void handOverDue();

signals:
    // A complete line the board received, without its carriage return.
    void lineReceived(const QByteArray &line);
    // Reply bytes that have now reached the terminal's end of the line.
    void bytesReady(const QByteArray &bytes);
    // A whole reply, once its last byte has been handed over.
    void replySent(const QByteArray &reply);

private:
    struct Reply
    {
        QByteArray bytes;
        qint64 startNs = 0; // when its first byte begins to go out
        qsizetype handedOver = 0;
    };

    qint64 nowNs() const { return m_clock(); }
    qint64 effectiveByteNs() const { return m_paced ? m_byteNs : 0; }
    void armTimer();

    BoardModel &m_board;
    QElapsedTimer m_elapsed;
    Clock m_clock;
    PreciseAlarm m_timer;
    std::deque<Reply> m_replies;
    qint64 m_byteNs = DefaultByteTimeNs;
    qint64 m_replyDelayNs = 0;
    qint64 m_inFreeNs = 0;  // when the terminal's last byte so far has come in
    qint64 m_outFreeNs = 0; // when the board's last reply byte so far has gone out
    bool m_paced = true;
    bool m_trickle = false;
    bool m_silent = false;
};
