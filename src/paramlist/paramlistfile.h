#pragma once

#include "common/regularfile.h"
#include "paramlist/listlines.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The list file ZEMparam.txt in the program folder: Windows-1250 text, lines
// written with CR LF. Every operation opens the file, does its work and
// closes it again, so no access to the file is ever held open.
//
// Reading: a line ends at a CR, and an LF directly after that CR belongs to
// the same line end; any other LF is an ordinary character. The end of the
// file ends the last line; a file of zero bytes is one empty line. Only a
// plain file is read (never a FIFO or a device, also behind a link), and
// only up to MaxBytes and MaxLines: a larger one is refused whole, not cut.
//
// Writing never leaves a half-written file behind: the new content is
// written beside the file and put in its place in one step, so the file
// holds either its old or its new content. Where the folder takes no new
// file, the file is written in place and given its old bytes back when the
// write fails.
class ParamListFile
{
public:
    static inline const QString FileName = QStringLiteral("ZEMparam.txt");
    static inline const QByteArray Encoding = QByteArrayLiteral("windows-1250");
    static inline const QByteArray LineEnd = QByteArrayLiteral("\r\n");

    // The largest list that is read, and that a line is appended to.
    static constexpr qint64 MaxBytes = qint64(64) * 1024 * 1024;
    static constexpr qsizetype MaxLines = 1'000'000;

    enum class ReadResult {
        Read,
        Missing,    // there is nothing at the path; nothing is created
        Unreadable, // something is there but is no plain file, or cannot be read
        TooLarge,   // a plain file of more than MaxBytes bytes or MaxLines lines
    };

    enum class WriteResult {
        Written,
        NotStorable, // a line holds a CR or a character outside Windows-1250; nothing written
        Unreadable,  // append: what is there is no plain file or cannot be read; nothing written
        TooLarge,    // append: the file is, or would become, larger than a list may be; nothing written
        Changed,     // rewrite: the file is no longer the one the lines were read from; nothing written
        Failed,      // the file could not be written; it holds what it held before
        Damaged,     // written in place, failed, and its old content could not be put back
    };

    using Stamp = RegularFile::Stamp;

    explicit ParamListFile(const QString &folder);

    // folder + "/ZEMparam.txt", and the same in the platform's own separators.
    QString path() const { return m_path; }
    QString nativePath() const;
    // Where the content lies: the path with its symbolic links followed.
    QString nativeTargetPath() const;

    // Every line of the file, in order; stamp (when given) is what the file
    // was as it was read. On failure there are no lines.
    ReadResult read(ListLines &lines, Stamp *stamp = nullptr) const;
    // The same as texts.
    ReadResult readLines(QStringList &lines) const;

    // Adds text as a line at the end, creating the file when it is missing.
    // When the last line of the file has no line end, one is written first
    // so that the stored lines stay as they are.
    WriteResult appendLine(const QString &text) const;

    // Replaces the whole content by the given lines, each ended by CR LF;
    // creates the file when it is missing.
    WriteResult rewriteLines(const QStringList &lines) const;

    // The same for lines read from the file, as long as the file is still
    // the one stamp names: a file changed since (rows added by someone else,
    // replaced, grown beyond the bounds) is left alone. On Written and
    // Failed, stamp becomes what the file is now.
    WriteResult rewriteLines(const ListLines &lines, Stamp &stamp) const;

    // The file's lines from its bytes, by the rules above.
    static QStringList splitLines(const QByteArray &bytes);

    // True when text can be stored unchanged as one line of the file and read
    // back as the same line: every character exists in Windows-1250, and
    // there is no CR in it (an LF is an ordinary character of a line).
    static bool isStorableLine(const QString &text);

private:
    static bool encodeLine(const QString &text, QByteArray &bytes);
    WriteResult replaceContent(const QByteArray &bytes) const;

    QString m_path;
};
