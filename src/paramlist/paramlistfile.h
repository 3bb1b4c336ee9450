#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The list file ZEMparam.txt in the program folder: Windows-1250 text, lines
// written with CR LF. Every operation opens the file, does its work and
// closes it again, so no access to the file is ever held open.
//
// Reading: a line ends at a CR, and an LF directly after that CR belongs to
// the same line end; any other LF is an ordinary character. The end of the
// file ends the last line; a file of zero bytes is one empty line.
//
// Writing never leaves a half-written file behind: the new content is
// written beside the file and put in its place in one step, so the file
// holds either its old or its new content.
class ParamListFile
{
public:
    static inline const QString FileName = QStringLiteral("ZEMparam.txt");
    static inline const QByteArray Encoding = QByteArrayLiteral("windows-1250");
    static inline const QByteArray LineEnd = QByteArrayLiteral("\r\n");

    enum class ReadResult {
        Read,
        Missing,    // there is nothing at the path; nothing is created
        Unreadable, // something is there but cannot be read as the file
    };

    enum class WriteResult {
        Written,
        NotStorable, // a line holds a CR or a character outside Windows-1250; nothing written
        Failed,      // the file could not be written; its content is unchanged
    };

    explicit ParamListFile(const QString &folder);

    // folder + "/ZEMparam.txt", and the same in the platform's own separators.
    QString path() const { return m_path; }
    QString nativePath() const;

    // Every line of the file, in order, without line ends. On failure the
    // list is empty.
    ReadResult readLines(QStringList &lines) const;

    // Adds text as a line at the end, creating the file when it is missing.
    // When the last line of the file has no line end, one is written first
    // so that the stored lines stay as they are.
    WriteResult appendLine(const QString &text) const;

    // Replaces the whole content by the given lines, each ended by CR LF;
    // creates the file when it is missing.
    WriteResult rewriteLines(const QStringList &lines) const;

    // The file's lines from its bytes, by the rules above.
    static QStringList splitLines(const QByteArray &bytes);

    // True when text can be stored unchanged as one line of the file and read
    // back as the same line: every character exists in Windows-1250, and
    // there is no CR in it (an LF is an ordinary character of a line).
    static bool isStorableLine(const QString &text);

private:
    static bool encodeLine(const QString &text, QByteArray &bytes);
    bool readExisting(QByteArray &bytes) const;
    WriteResult replaceContent(const QByteArray &bytes) const;

    QString m_path;
};
