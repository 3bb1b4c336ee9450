#pragma once

#include <QString>

// The lines the terminal sends to the board, each without its carriage
// return (ControllerLink::sendLine adds it).

// "P0".."P7": asks for one parameter.
inline QString QueryLine(int n) { return QStringLiteral("P%1").arg(n); }
// The carriage return alone.
inline QString EmptyLine() { return QString(); }
// A new value, as the text of its box.
inline QString ValueLine(const QString &value) { return value; }
// The board's store command.
inline QString StoreLine() { return QStringLiteral("W 0"); }
// Mode selection: unregulated run, PID-regulated run, step mode.
inline QString VoltageModeLine() { return QStringLiteral("m1"); }
inline QString PidModeLine() { return QStringLiteral("m2"); }
inline QString StepModeLine() { return QStringLiteral("m3"); }
// Speed, as the text of the speed setting; S0 stops.
inline QString SpeedLine(const QString &speedSetting) { return QStringLiteral("S") + speedSetting; }
inline QString StopLine() { return QStringLiteral("S0"); }
// A step: the direction sign and the step count as typed.
inline QString StepLine(QChar direction, const QString &count) { return QString(direction) + count; }

// The value line and the store line in one write: sendLine(StorePair(v))
// puts "v" CR "W 0" CR on the wire as a single write.
inline QString StorePair(const QString &value) { return ValueLine(value) + QChar(u'\r') + StoreLine(); }
