// The list file's lines from any bytes: a line ends at each CR, an LF right
// after a CR belongs to that line end, any other LF is part of the line,
// the end of the file ends the last line, and zero bytes are one empty
// line. Each line is its bytes read as Windows-1250.
//
// And a file written as the program writes it (lines without a CR, each
// ended by CR LF, in Windows-1250) comes back byte for byte when its lines
// are read and written again. The input, cut at its CRs, gives the lines
// of that file. Any byte can stand in such a line: Qt's Windows-1250 reads
// every byte, the five the code page leaves unassigned included, as a
// character that it writes back as the same byte.
#include "fuzzcheck.h"
#include "paramlist/paramlistfile.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

QString decoded(const QByteArray &bytes)
{
    QStringDecoder decoder(ParamListFile::Encoding.constData());
    return decoder.decode(bytes);
}

// The lines of bytes by the rules above, counted on the bytes themselves.
QList<QByteArray> linesOf(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    QByteArray line;
    qsizetype i = 0;
    while (i < bytes.size()) {
        if (bytes.at(i) == '\r') {
            lines.append(line);
            line.clear();
            i += i + 1 < bytes.size() && bytes.at(i + 1) == '\n' ? 2 : 1;
        } else {
            line.append(bytes.at(i));
            ++i;
        }
    }
    // The end of the file ends a line that has begun; a file that ends with
    // a line end has no further line, but zero bytes are one empty line.
    if (!line.isEmpty() || bytes.isEmpty())
        lines.append(line);
    return lines;
}

void checkSplit(const QByteArray &bytes)
{
    const QStringList lines = ParamListFile::splitLines(bytes);
    const QList<QByteArray> expected = linesOf(bytes);
    FUZZ_CHECK(lines.size() == expected.size(), "bytes", QString::fromLatin1(bytes), "lines",
               QString::number(lines.size()), "expected", QString::number(expected.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        FUZZ_CHECK(lines.at(i) == decoded(expected.at(i)), "bytes", QString::fromLatin1(bytes), "line",
                   lines.at(i), "expected", decoded(expected.at(i)));
    }
}

void checkRoundTrip(const QByteArray &input)
{
    QByteArray file;
    for (const QByteArray &line : input.split('\r'))
        file += line + "\r\n";

    checkSplit(file);

    static const QTemporaryDir folder;
    FUZZ_CHECK(folder.isValid(), "folder", folder.path());
    const ParamListFile list(folder.path());
    const QStringList lines = ParamListFile::splitLines(file);
    const ParamListFile::WriteResult written = list.rewriteLines(lines);
    FUZZ_CHECK(written == ParamListFile::WriteResult::Written, "file", QString::fromLatin1(file));

    QFile stored(list.path());
    FUZZ_CHECK(stored.open(QIODevice::ReadOnly), "path", list.path());
    const QByteArray back = stored.readAll();
    FUZZ_CHECK(back == file, "file", QString::fromLatin1(file), "written back", QString::fromLatin1(back));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkSplit(bytes);
    checkRoundTrip(bytes);
    return 0;
}
