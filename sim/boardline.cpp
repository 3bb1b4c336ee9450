/*
 * Feeds the terminal's bytes into the board model and times each reply on a line clock in
 * nanoseconds. receive stamps when the bytes arrive and queues every non-empty reply with its
 * start time. armTimer sets the alarm for the next due byte of the front reply, and handOverDue
 * emits what has crossed and arms again. m_inFreeNs and m_outFreeNs carry the line's busy times
 * from one call to the next. Unpaced, the byte time is 0, so every time becomes now plus the reply
 * delay.
 */
#include "sim/boardline.h"

#include <algorithm>

BoardLine::BoardLine(BoardModel &board, QObject *parent)
    : QObject(parent)
    , m_board(board)
{
    m_elapsed.start();
    m_clock = [this] { return m_elapsed.nsecsElapsed(); };
    connect(&m_timer, &PreciseAlarm::timeout, this, &BoardLine::handOverDue);
}

void BoardLine::setClock(Clock clock)
{
    m_clock = std::move(clock);
    // The busy times belong to the old clock; kept, they could hold every new reply behind times
    // the new clock reaches only much later.
    m_inFreeNs = m_outFreeNs = 0;
}

void BoardLine::receive(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    const qint64 now = nowNs();
    const qint64 byteNs = effectiveByteNs();
    // Bytes cannot start arriving before earlier ones are in: with 100 ns bytes, now 1000 and
    // m_inFreeNs 5000, three bytes arrive from 5000 and free the line at 5300.
    const qint64 arrivalStart = std::max(now, m_inFreeNs);
    m_inFreeNs = arrivalStart + bytes.size() * byteNs;

    const QList<BoardModel::Exchange> exchanges = m_board.feed(bytes);
    for (const BoardModel::Exchange &exchange : exchanges) {
        if (m_silent || exchange.reply.isEmpty())
            continue;
        // exchange.end counts bytes up to and including the CR, so with arrivalStart 5000, end 3
        // and 100 ns bytes, the line is in at 5300.
        const qint64 lineInNs = arrivalStart + exchange.end * byteNs;
        const qint64 startNs = std::max(lineInNs + m_replyDelayNs, m_outFreeNs);
        m_outFreeNs = startNs + exchange.reply.size() * byteNs;
        m_replies.push_back({exchange.reply, startNs, 0});
    }
    // Reported after the board has taken all of them, so that whoever
    // listens sees the board's state after these lines.
    for (const BoardModel::Exchange &exchange : exchanges)
        emit lineReceived(exchange.line);
    armTimer();
}

void BoardLine::dropPendingReplies()
{
    m_replies.clear();
    m_timer.stop();
    // Dropped replies no longer occupy the line, but busy time that has already passed is kept as
    // it is.
    m_outFreeNs = std::min(m_outFreeNs, nowNs());
}

void BoardLine::handOverDue()
{
    // Re-read the front every time: a listener may receive or drop meanwhile.
    while (!m_replies.empty()) {
        Reply &reply = m_replies.front();
        const qint64 now = nowNs();
        const qint64 byteNs = effectiveByteNs();
        const qsizetype size = reply.bytes.size();
        qsizetype crossed = 0;
        if (now >= reply.startNs)
            crossed = byteNs == 0 ? size : std::min<qsizetype>(size, (now - reply.startNs) / byteNs);
        const qsizetype due = (m_trickle || crossed == size) ? crossed : 0;
        if (due <= reply.handedOver)
            break;
        const QByteArray chunk = reply.bytes.mid(reply.handedOver, due - reply.handedOver);
        reply.handedOver = due;
        // Copied before pop_front, which invalidates the reply reference.
        QByteArray finished;
        if (due == size) {
            finished = reply.bytes;
            m_replies.pop_front();
        }
        // The queue is already updated before the signals, so a listener that calls receive or
        // dropPendingReplies sees a consistent state.
        emit bytesReady(chunk);
        if (!finished.isEmpty())
            emit replySent(finished);
    }
    armTimer();
}

void BoardLine::armTimer()
{
    if (m_replies.empty()) {
        m_timer.stop();
        return;
    }
    const Reply &reply = m_replies.front();
    const qint64 byteNs = effectiveByteNs();
    // Trickling waits for one more byte; otherwise it waits for the whole reply.
    const qsizetype next = m_trickle ? reply.handedOver + 1 : reply.bytes.size();
    const qint64 dueNs = reply.startNs + next * byteNs;
    // A byte already overdue gives a wait of 0 rather than a negative one.
    const qint64 waitNs = std::max<qint64>(0, dueNs - nowNs());
    m_timer.start(waitNs);
}
