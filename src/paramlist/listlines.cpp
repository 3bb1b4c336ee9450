/*
 * Splits the list file's bytes into lines by position and decodes a line to text only when it is
 * asked for. split runs countLines first, so too many lines are refused before anything is
 * reserved. It then walks the same forEachLine pass again, recording each line's start and length
 * and the first longest line. bytes, text and texts slice the kept buffer and decode through the
 * table that decodeTable builds once. removeAt keeps the longest index in step, and fileContent
 * joins the remaining spans with CR LF.
 */
#include "paramlist/listlines.h"

#include "paramlist/paramlistfile.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Windows-1250 gives every byte one character of its own, so a line is
// decoded byte by byte from a table made once; this keeps showing a row,
// loading it and searching the list by typing cheap however long it is.
struct DecodeTable
{
    std::array<char16_t, 256> characters{};
    bool byteByByte = true; // false: a codec that is not one byte a character
};

const DecodeTable &decodeTable()
{
    // A static local is initialised once, on first use; each byte gets a fresh decoder, so nothing
    // from an earlier byte carries into its result.
    static const DecodeTable table = [] {
        DecodeTable made;
        for (int byte = 0; byte < 256; ++byte) {
            QStringDecoder decoder(ParamListFile::Encoding.constData());
            const char one = char(byte);
            const QString character = decoder.decode(QByteArrayView(&one, 1));
            // A byte that decodes to no character or to more than one stops the table, and decode
            // then hands every line to the codec instead.
            if (character.size() != 1) {
                made.byteByByte = false;
                break;
            }
            made.characters[size_t(byte)] = character.at(0).unicode();
        }
        return made;
    }();
    return table;
}

QString decode(QByteArrayView bytes)
{
    const DecodeTable &table = decodeTable();
    if (!table.byteByByte)
        return QStringDecoder(ParamListFile::Encoding.constData()).decode(bytes);
    // Sized to the byte count, since the table maps each byte to exactly one UTF-16 unit; the loop
    // writes every unit.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char byte : bytes)
        *out++ = table.characters[uchar(byte)];
    return text;
}

// Calls line(start, length) for every line of bytes, in order.
template <typename Line>
void forEachLine(QByteArrayView bytes, Line line)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    // Zero bytes still make one empty line, so an empty file lists one row.
    if (size == 0) {
        line(0, 0);
        return;
    }
    qsizetype start = 0;
    while (start < size) {
        // Only CR is searched for; an LF that does not follow a CR stays inside the line.
        const auto *cr = static_cast<const char *>(std::memchr(data + start, '\r', size_t(size - start)));
        if (!cr) {
            line(start, size - start);
            return;
        }
        const qsizetype end = cr - data;
        line(start, end - start);
        start = end + 1;
        // "a\r\nb" gives the lines "a" and "b", while "a\n\rb" gives "a\n" and "b"; bytes ending
        // in CR add no empty last line, as the loop then stops.
        if (start < size && data[start] == '\n')
            ++start;
    }
}

} // namespace

qsizetype ListLines::countLines(QByteArrayView bytes)
{
    qsizetype count = 0;
    forEachLine(bytes, [&](qsizetype, qsizetype) { ++count; });
    return count;
}

std::optional<ListLines> ListLines::split(QByteArray bytes, qsizetype maxLines)
{
    const qsizetype count = countLines(bytes);
    if (count > maxLines)
        return std::nullopt;

    ListLines lines;
    lines.m_lines.reserve(size_t(count));
    // Starting at -1 makes the first line the longest even when it is empty; the strict > keeps
    // the first of equal lengths.
    qsizetype longestLength = -1;
    forEachLine(bytes, [&](qsizetype start, qsizetype length) {
        if (length > longestLength) {
            longestLength = length;
            lines.m_longest = qsizetype(lines.m_lines.size());
        }
        lines.m_lines.push_back({start, length});
    });
    lines.m_bytes = std::move(bytes);
    return lines;
}

QByteArrayView ListLines::bytes(qsizetype i) const
{
    const Span &span = m_lines.at(size_t(i));
    return QByteArrayView(m_bytes).sliced(span.start, span.length);
}

QString ListLines::text(qsizetype i, qsizetype maxCharacters) const
{
    const QByteArrayView line = bytes(i);
    // A negative maxCharacters means the whole line; otherwise the bytes are cut before decoding,
    // which is a cut by characters when each byte is one character.
    return decode(maxCharacters < 0 ? line : line.first(std::min(maxCharacters, line.size())));
}

QStringList ListLines::texts() const
{
    QStringList result;
    result.reserve(count());
    for (qsizetype i = 0; i < count(); ++i)
        result.append(decode(bytes(i)));
    return result;
}

void ListLines::removeAt(qsizetype i)
{
    // Only the span goes; the bytes stay, and fileContent simply skips the removed line.
    m_lines.erase(m_lines.begin() + i);
    // Removing the longest line rescans; removing one before it shifts the index down, e.g.
    // longest 5 and row 2 removed gives 4.
    if (i == m_longest)
        findLongest();
    else if (i < m_longest)
        --m_longest;
}

void ListLines::findLongest()
{
    m_longest = -1;
    qsizetype longestLength = -1;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].length > longestLength) {
            longestLength = m_lines[i].length;
            m_longest = qsizetype(i);
        }
    }
}

QByteArray ListLines::fileContent() const
{
    qsizetype size = 0;
    for (const Span &span : m_lines)
        size += span.length + ParamListFile::LineEnd.size();
    QByteArray content;
    content.reserve(size);
    for (const Span &span : m_lines) {
        content.append(QByteArrayView(m_bytes).sliced(span.start, span.length));
        content.append(ParamListFile::LineEnd);
    }
    return content;
}
