#pragma once

#include <QByteArray>
#include <QList>

// What the board receives from the terminal's operations, one entry per
// write, as the fake device records them.
namespace BoardLines {

using Chunks = QList<QByteArray>;

// The query of Pn: "Pn" and a carriage return.
inline QByteArray queryOf(int n)
{
    return "P" + QByteArray::number(n) + "\r";
}

// A complete trial ("TESZT") of Pn with the value text.
inline Chunks trialLines(int n, const QByteArray &value)
{
    const QByteArray q = queryOf(n);
    return {q, "\r", q, value + "\r", "\r", q, q, q, q, "\r", q};
}

// A complete store ("MENT") of Pn with the value text: the value and the
// store command go out as one write.
inline Chunks storeLines(int n, const QByteArray &value)
{
    const QByteArray q = queryOf(n);
    return {q, "\r", q, value + "\rW 0\r", q, q, q, q, q, "\r", q};
}

} // namespace BoardLines
