#pragma once

#include <QString>

#include <optional>

// Serial line settings written the classic way: "38400,N,8,1".
struct LineSettings
{
    int baudRate = 38400;
    char parity = 'N'; // N, E, O, M or S
    int dataBits = 8;
    int stopBits = 1;

    static std::optional<LineSettings> parse(const QString &text);
};
