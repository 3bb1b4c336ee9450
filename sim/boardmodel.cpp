#include "sim/boardmodel.h"

#include <limits>

namespace {

const QByteArray Ok = QByteArrayLiteral("OK\r\n");
const QByteArray Rejected = QByteArrayLiteral("?\r\n");

// A whole number with an optional sign, nothing else; fits an int.
bool parseWhole(const QByteArray &text, int &value)
{
    if (text.isEmpty() || text.size() > 12)
        return false;
    qsizetype i = (text.front() == '+' || text.front() == '-') ? 1 : 0;
    if (i == text.size())
        return false;
    for (qsizetype k = i; k < text.size(); ++k) {
        if (text.at(k) < '0' || text.at(k) > '9')
            return false;
    }
    bool ok = false;
    const long long parsed = text.toLongLong(&ok);
    if (!ok || parsed < std::numeric_limits<int>::min() || parsed > std::numeric_limits<int>::max())
        return false;
    value = int(parsed);
    return true;
}

} // namespace

BoardModel::BoardModel()
{
    for (int n = 0; n < ParameterCount; ++n) {
        m_working.at(n) = StartValues.at(n);
        m_stored.at(n) = StartValues.at(n);
    }
}

void BoardModel::setStoredValues(const std::array<int, ParameterCount> &values)
{
    m_stored = values;
    m_working = values;
}

QByteArray BoardModel::receive(const QByteArray &bytes)
{
    QByteArray replies;
    for (const char byte : bytes) {
        if (byte == '\r') {
            replies += handleLine(m_pending);
            m_pending.clear();
        } else if (byte != '\n') {
            // A line that never ends must not grow without bound.
            if (m_pending.size() < 4096)
                m_pending.append(byte);
        }
    }
    return replies;
}

QByteArray BoardModel::handleLine(const QByteArray &line)
{
    if (line.isEmpty())
        return Ok;

    if (line.size() == 2 && line.at(0) == 'P' && line.at(1) >= '0' && line.at(1) <= '7') {
        m_selected = line.at(1) - '0';
        return "P" + QByteArray::number(m_selected) + ' ' + QByteArray::number(m_working.at(m_selected))
               + ":\r\n";
    }
    if (line == "W 0") {
        m_stored = m_working;
        ++m_storeCount;
        return Ok;
    }
    if (line == "m1" || line == "m2" || line == "m3") {
        m_mode = line == "m1" ? Mode::Voltage : line == "m2" ? Mode::Pid : Mode::Step;
        return Ok;
    }
    if (line.size() > 1 && line.at(0) == 'S') {
        int speed = 0;
        if (!parseWhole(line.mid(1), speed) || speed < 0)
            return Rejected;
        m_speed = speed;
        if (speed == 0)
            m_mode = Mode::Stopped;
        return Ok;
    }
    if ((line.at(0) == '+' || line.at(0) == '-') && m_mode == Mode::Step) {
        // In step mode a signed number is a step command, not a value.
        int count = 0;
        if (!parseWhole(line.mid(1), count) || line.mid(1).startsWith('+') || line.mid(1).startsWith('-'))
            return Rejected;
        m_position += line.at(0) == '+' ? count : -static_cast<long long>(count);
        return Ok;
    }
    int value = 0;
    if (parseWhole(line, value)) {
        m_working.at(m_selected) = value;
        return Ok;
    }
    return Rejected;
}
