#pragma once

#include <QByteArray>
#include <QList>

#include <array>

// A model of the ZEM controller board as the terminal sees it over the
// serial line. Lines end at a carriage return; a line feed is ignored.
//
//   "Pn"       selects parameter n (0..7) and answers "Pn <value>:" CR LF
//              with the parameter's working value
//   a number   sets the working value of the selected parameter ("-3" too,
//              outside step mode)
//   "W 0"      stores the working values of all eight parameters
//   "m1".."m3" selects the mode: unregulated run, PID run, step mode
//   "S<n>"     sets the speed, n >= 0; S0 stops the motor, the mode stays
//   "+<n>"     in step mode steps n counts forward; "-<n>" backward
//
// Every line that is not a query, the empty line included, is answered with
// a short text holding neither a blank nor a colon, so that every wait of
// the terminal ends and no reply of this kind can be mistaken for a query
// reply: "OK" when the line did something, "?" when it was not understood
// (and changed nothing), each followed by CR LF.
class BoardModel
{
public:
    static constexpr int ParameterCount = 8;
    static constexpr std::array<int, ParameterCount> StartValues{1000, 5130, 1300, 120, 240, 600, 256, 1};
    // A longer line is kept only up to this length and is not understood.
    static constexpr int MaxLineLength = 4096;

    enum class Mode { None, Voltage, Pid, Step };

    // One line the board has received and its answer to it.
    struct Exchange
    {
        QByteArray line;  // without its carriage return
        QByteArray reply;
        qsizetype end = 0; // position just after the line's carriage return in the bytes fed
    };

    BoardModel();

    // Feeds received bytes; answers every line they complete, in order. A
    // line may be spread over several calls.
    QList<Exchange> feed(const QByteArray &bytes);
    // The same, with the replies joined.
    QByteArray receive(const QByteArray &bytes);

    // Answers one complete line (without its carriage return).
    QByteArray handleLine(const QByteArray &line);

    int workingValue(int n) const { return m_working.at(n); }
    int storedValue(int n) const { return m_stored.at(n); }
    void setWorkingValue(int n, int value) { m_working.at(n) = value; }
    // As at power-up: the stored values become the working values as well.
    void setStoredValues(const std::array<int, ParameterCount> &values);
    const std::array<int, ParameterCount> &storedValues() const { return m_stored; }
    Mode mode() const { return m_mode; }
    int speed() const { return m_speed; }
    // The motor turns in either run mode at a speed other than 0.
    bool motorRunning() const { return (m_mode == Mode::Voltage || m_mode == Mode::Pid) && m_speed != 0; }
    // The sum of all step counts, forward positive.
    long long stepPosition() const { return m_position; }
    int storeCount() const { return m_storeCount; }

private:
    std::array<int, ParameterCount> m_working{};
    std::array<int, ParameterCount> m_stored{};
    QByteArray m_pending;
    bool m_pendingCut = false;
    int m_selected = 0;
    Mode m_mode = Mode::None;
    int m_speed = 0;
    long long m_position = 0;
    int m_storeCount = 0;
};
