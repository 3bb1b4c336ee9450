#pragma once

#include <QString>

// The settings of a serial line, written the classic way as "38400,N,8,1":
// baud rate, parity, data bits and stop bits.
struct LineSettings
{
    enum class Parity : char { None = 'N', Even = 'E', Odd = 'O', Mark = 'M', Space = 'S' };

    int baudRate = 38400;
    Parity parity = Parity::None;
    int dataBits = 8;
    int stopBits = 1; // 1 or 2

    // The bits one byte takes on the line: start bit, data, parity, stop.
    constexpr int bitsPerByte() const { return 1 + dataBits + (parity == Parity::None ? 0 : 1) + stopBits; }

    // "38400,N,8,1".
    QString toString() const
    {
        return QStringLiteral("%1,%2,%3,%4").arg(baudRate).arg(QChar::fromLatin1(char(parity))).arg(dataBits).arg(stopBits);
    }

    friend constexpr bool operator==(const LineSettings &, const LineSettings &) = default;
};
