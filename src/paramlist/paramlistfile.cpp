#include "paramlist/paramlistfile.h"

#include "common/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr QChar CarriageReturn = u'\r';
constexpr QChar LineFeed = u'\n';

bool endsWithLineEnd(const QByteArray &bytes)
{
    // A lone CR ends a line as well as CR LF does; an LF after anything but
    // a CR is an ordinary character.
    return bytes.endsWith('\r') || bytes.endsWith(ParamListFile::LineEnd);
}

} // namespace

ParamListFile::ParamListFile(const QString &folder)
    : m_path(folder + u'/' + FileName)
{
}

QString ParamListFile::nativePath() const
{
    return QDir::toNativeSeparators(m_path);
}

QStringList ParamListFile::splitLines(const QByteArray &bytes)
{
    QStringDecoder decoder(Encoding.constData());
    const QString text = decoder.decode(bytes);

    QStringList lines;
    QString line;
    bool lineOpen = text.isEmpty(); // zero bytes: one empty line
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == CarriageReturn) {
            lines.append(line);
            line.clear();
            lineOpen = false;
            if (i + 1 < text.size() && text.at(i + 1) == LineFeed)
                ++i;
        } else {
            line.append(c);
            lineOpen = true;
        }
    }
    if (lineOpen)
        lines.append(line);
    return lines;
}

bool ParamListFile::encodeLine(const QString &text, QByteArray &bytes)
{
    // A CR would end the line; an LF is an ordinary character of it.
    if (text.contains(CarriageReturn))
        return false;
    QStringEncoder encoder(Encoding.constData());
    if (!encoder.isValid())
        return false;
    bytes = encoder.encode(text);
    if (encoder.hasError())
        return false;
    // What is stored must read back as exactly what was given.
    QStringDecoder decoder(Encoding.constData());
    return QString(decoder.decode(bytes)) == text;
}

bool ParamListFile::isStorableLine(const QString &text)
{
    QByteArray bytes;
    return encodeLine(text, bytes);
}

ParamListFile::ReadResult ParamListFile::readLines(QStringList &lines) const
{
    lines.clear();
    const QFileInfo info(m_path);
    if (!info.exists() && !info.isSymLink())
        return ReadResult::Missing;
    if (info.isDir() || !QStringDecoder(Encoding.constData()).isValid())
        return ReadResult::Unreadable;

    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return info.exists() ? ReadResult::Unreadable : ReadResult::Missing;
    const QByteArray bytes = file.readAll();
    const bool readFailed = file.error() != QFileDevice::NoError;
    file.close();
    if (readFailed)
        return ReadResult::Unreadable;

    lines = splitLines(bytes);
    return ReadResult::Read;
}

bool ParamListFile::readExisting(QByteArray &bytes) const
{
    bytes.clear();
    const QFileInfo info(m_path);
    if (!info.exists() && !info.isSymLink())
        return true; // a missing file is created with the new content
    QFile file(m_path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

ParamListFile::WriteResult ParamListFile::replaceContent(const QByteArray &bytes) const
{
    // Where the folder takes no new file but the list file itself may be
    // written (a shared list in a read-only program folder), it is written
    // in place, as the operator would expect, rather than not at all.
    const AtomicWrite writer{.inPlaceFallback = true};
    return writer.write(m_path, bytes) == AtomicWrite::Result::Written ? WriteResult::Written
                                                                        : WriteResult::Failed;
}

ParamListFile::WriteResult ParamListFile::appendLine(const QString &text) const
{
    QByteArray line;
    if (!encodeLine(text, line))
        return WriteResult::NotStorable;

    QByteArray content;
    if (!readExisting(content))
        return WriteResult::Failed;
    if (!content.isEmpty() && !endsWithLineEnd(content))
        content += LineEnd;
    content += line;
    content += LineEnd;
    return replaceContent(content);
}

ParamListFile::WriteResult ParamListFile::rewriteLines(const QStringList &lines) const
{
    QByteArray content;
    for (const QString &text : lines) {
        QByteArray line;
        if (!encodeLine(text, line))
            return WriteResult::NotStorable;
        content += line;
        content += LineEnd;
    }
    return replaceContent(content);
}
