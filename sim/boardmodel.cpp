/*
 * Simulates the board's command handling. feed splits the bytes into lines at each CR, drops every
 * LF and caps the line length. handleLine answers each line from its state: working and stored
 * values, the selected parameter, the mode, the speed and the position. A line left unfinished
 * stays in m_pending until a later call completes it. receive joins the replies of all completed
 * lines.
 */
#include "sim/boardmodel.h"

#include <limits>

namespace {

const QByteArray Done = QByteArrayLiteral("OK\r\n");
const QByteArray NotUnderstood = QByteArrayLiteral("?\r\n");

bool isDigits(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Digits only, no sign, no blanks; the value must fit an int.
bool parseCount(const QByteArray &text, int &value)
{
    // Ten digits keep toLongLong within range, and the int check still rejects, for example,
    // "2147483648".
    if (!isDigits(text) || text.size() > 10)
        return false;
    const long long parsed = text.toLongLong();
    if (parsed > std::numeric_limits<int>::max())
        return false;
    value = int(parsed);
    return true;
}

// A whole number with an optional minus sign; must fit an int.
bool parseValue(const QByteArray &text, int &value)
{
    const bool negative = text.startsWith('-');
    const QByteArray digits = negative ? text.mid(1) : text;
    if (!isDigits(digits) || digits.size() > 10)
        return false;
    // Negated after reading, so "-2147483648" is accepted as int's minimum.
    const long long parsed = negative ? -digits.toLongLong() : digits.toLongLong();
    if (parsed < std::numeric_limits<int>::min() || parsed > std::numeric_limits<int>::max())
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
    // Working values follow, so the board starts with nothing left unstored.
    m_working = values;
}

QList<BoardModel::Exchange> BoardModel::feed(const QByteArray &bytes)
{
    QList<Exchange> exchanges;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char byte = bytes.at(i);
        if (byte == '\r') {
            // A cut line is never a command: it gets the answer to a line
            // that was not understood.
            const QByteArray reply = m_pendingCut ? NotUnderstood : handleLine(m_pending);
            // end is the position just past the CR within this call's bytes; BoardLine uses it to
            // time the reply.
            exchanges.append({m_pending, reply, i + 1});
            m_pending.clear();
            m_pendingCut = false;
        } else if (byte != '\n') {
            // Bytes beyond MaxLineLength are dropped, but the line still ends only at the next CR.
            if (m_pending.size() < MaxLineLength)
                m_pending.append(byte);
            else
                m_pendingCut = true;
        }
    }
    return exchanges;
}

QByteArray BoardModel::receive(const QByteArray &bytes)
{
    QByteArray replies;
    for (const Exchange &exchange : feed(bytes))
        replies += exchange.reply;
    return replies;
}

QByteArray BoardModel::handleLine(const QByteArray &line)
{
    if (line.isEmpty())
        return Done;

    // Exactly two characters: "P3" selects parameter 3 and answers with its working value, such as
    // "P3 120:\r\n".
    if (line.size() == 2 && line.at(0) == 'P' && line.at(1) >= '0' && line.at(1) <= '7') {
        m_selected = line.at(1) - '0';
        return "P" + QByteArray::number(m_selected) + ' ' + QByteArray::number(m_working.at(m_selected))
               + ":\r\n";
    }
    if (line == "W 0") {
        m_stored = m_working;
        ++m_storeCount;
        return Done;
    }
    if (line == "m1" || line == "m2" || line == "m3") {
        m_mode = line == "m1" ? Mode::Voltage : line == "m2" ? Mode::Pid : Mode::Step;
        return Done;
    }
    // line is not empty here. A lone "S" fails, since isDigits rejects empty text.
    if (line.at(0) == 'S') {
        int speed = 0;
        if (!parseCount(line.mid(1), speed))
            return NotUnderstood;
        m_speed = speed;
        return Done;
    }
    if (line.at(0) == '+' || (line.at(0) == '-' && m_mode == Mode::Step)) {
        // A signed count is a step, and only in step mode; a plus sign never
        // starts a value, so "+5" outside step mode changes nothing.
        int count = 0;
        if (m_mode != Mode::Step || !parseCount(line.mid(1), count))
            return NotUnderstood;
        m_position += line.at(0) == '+' ? count : -static_cast<long long>(count);
        return Done;
    }
    // Any other signed whole number sets the selected working value; outside step mode this
    // includes "-5".
    int value = 0;
    if (parseValue(line, value)) {
        m_working.at(m_selected) = value;
        return Done;
    }
    return NotUnderstood;
}
