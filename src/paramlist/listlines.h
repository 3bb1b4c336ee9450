#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The lines of the list file as read: the file's bytes, kept as they are,
// and where each line lies in them. A line costs two numbers rather than a
// string of its own, and is decoded from Windows-1250 only when its text is
// asked for.
//
// A line ends at a CR, and an LF directly after that CR belongs to the same
// line end; any other LF is an ordinary character. The end of the bytes ends
// the last line; zero bytes are one empty line.
class ListLines
{
public:
    ListLines() = default;

    // The lines of bytes; empty when there are more than maxLines of them.
    static std::optional<ListLines> split(QByteArray bytes, qsizetype maxLines);
    // How many lines bytes holds by the rules above.
    static qsizetype countLines(QByteArrayView bytes);

    qsizetype count() const { return qsizetype(m_lines.size()); }
    bool isEmpty() const { return m_lines.empty(); }

    // Line i's bytes and its text, without the line end; the text of its
    // first maxCharacters characters only, when given.
    QByteArrayView bytes(qsizetype i) const;
    QString text(qsizetype i, qsizetype maxCharacters = -1) const;
    // Every line's text, in order.
    QStringList texts() const;

    // The line with the most characters (the first of equals), or -1.
    qsizetype longest() const { return m_longest; }

    void removeAt(qsizetype i);

    // The content of a file that holds these lines, each ended by CR LF.
    QByteArray fileContent() const;

private:
    struct Span
    {
        qsizetype start;
        qsizetype length;
    };

    void findLongest();

    QByteArray m_bytes;
    std::vector<Span> m_lines;
    qsizetype m_longest = -1;
};
