#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// A model of the ZEM controller board as the terminal sees it over the
// serial line. Lines end at a carriage return (a line feed is ignored).
//
//   "Pn"       selects parameter n and answers "Pn <value>:" CR LF
//   a number   sets the working value of the selected parameter
//   "W 0"      stores the working values
//   "m1".."m3" selects the mode: unregulated run, PID run, step mode
//   "S<n>"     sets the speed; S0 stops
//   "+<n>"     in step mode steps n counts forward; "-<n>" backward
//              (outside step mode a signed number is a value)
//
// Every line that is not a query, the empty line included, is answered with
// a short text holding neither a blank nor a colon, so that every wait of
// the terminal ends. Malformed lines get "?" and change nothing.
class BoardModel
{
public:
    static constexpr int ParameterCount = 8;
    static constexpr std::array<int, ParameterCount> StartValues{1000, 5130, 1300, 120, 240, 600, 256, 1};

    enum class Mode { Stopped, Voltage, Pid, Step };

    BoardModel();

    // Feeds received bytes; returns the reply bytes of every line they
    // complete, in order.
    QByteArray receive(const QByteArray &bytes);

    // Answers one complete line (without its carriage return).
    QByteArray handleLine(const QByteArray &line);

    int workingValue(int n) const { return m_working.at(n); }
    int storedValue(int n) const { return m_stored.at(n); }
    void setWorkingValue(int n, int value) { m_working.at(n) = value; }
    void setStoredValues(const std::array<int, ParameterCount> &values);
    const std::array<int, ParameterCount> &storedValues() const { return m_stored; }
    int selectedParameter() const { return m_selected; }
    Mode mode() const { return m_mode; }
    int speed() const { return m_speed; }
    long long position() const { return m_position; }
    int storeCount() const { return m_storeCount; }

private:
    std::array<int, ParameterCount> m_working{};
    std::array<int, ParameterCount> m_stored{};
    QByteArray m_pending;
    int m_selected = 0;
    Mode m_mode = Mode::Stopped;
    int m_speed = 0;
    long long m_position = 0;
    int m_storeCount = 0;
};
