#include "paramlist/paramlistfile.h"

#include "common/atomicfile.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>

#include <limits>

namespace {

constexpr QChar CarriageReturn = u'\r';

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

QString ParamListFile::nativeTargetPath() const
{
    return QDir::toNativeSeparators(AtomicWrite::resolveLinks(m_path));
}

QStringList ParamListFile::splitLines(const QByteArray &bytes)
{
    return ListLines::split(bytes, std::numeric_limits<qsizetype>::max())->texts();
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

ParamListFile::ReadResult ParamListFile::read(ListLines &lines, Stamp *stamp) const
{
    lines = ListLines();
    if (stamp)
        *stamp = Stamp();
    if (!QStringDecoder(Encoding.constData()).isValid())
        return ReadResult::Unreadable;

    QByteArray bytes;
    switch (RegularFile::read(m_path, MaxBytes, bytes, stamp)) {
    case RegularFile::Status::Read:
        break;
    case RegularFile::Status::Missing:
        return ReadResult::Missing;
    case RegularFile::Status::NotRegular:
    case RegularFile::Status::Failed:
        return ReadResult::Unreadable;
    case RegularFile::Status::TooLarge:
        return ReadResult::TooLarge;
    }
    std::optional<ListLines> split = ListLines::split(std::move(bytes), MaxLines);
    if (!split)
        return ReadResult::TooLarge;
    lines = std::move(*split);
    return ReadResult::Read;
}

ParamListFile::ReadResult ParamListFile::readLines(QStringList &lines) const
{
    ListLines read;
    const ReadResult result = this->read(read);
    lines = read.texts();
    return result;
}

ParamListFile::WriteResult ParamListFile::replaceContent(const QByteArray &bytes) const
{
    // Where the folder takes no new file but the list file itself may be
    // written (a shared list in a read-only program folder), it is written
    // in place, as the operator would expect, rather than not at all.
    const AtomicWrite writer{.inPlaceFallback = true};
    switch (writer.write(m_path, bytes)) {
    case AtomicWrite::Result::Written:
        return WriteResult::Written;
    case AtomicWrite::Result::Failed:
        return WriteResult::Failed;
    case AtomicWrite::Result::Damaged:
        break;
    }
    return WriteResult::Damaged;
}

ParamListFile::WriteResult ParamListFile::appendLine(const QString &text) const
{
    QByteArray line;
    if (!encodeLine(text, line))
        return WriteResult::NotStorable;

    // The file's own content, read whole, is what the new one is made of.
    QByteArray content;
    switch (RegularFile::read(m_path, MaxBytes, content)) {
    case RegularFile::Status::Read:
    case RegularFile::Status::Missing: // created with the line alone
        break;
    case RegularFile::Status::NotRegular:
    case RegularFile::Status::Failed:
        return WriteResult::Unreadable;
    case RegularFile::Status::TooLarge:
        return WriteResult::TooLarge;
    }
    if (!content.isEmpty() && !endsWithLineEnd(content))
        content += LineEnd;
    content += line;
    content += LineEnd;
    // A list that would no longer be read is not written.
    if (content.size() > MaxBytes || ListLines::countLines(content) > MaxLines)
        return WriteResult::TooLarge;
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

ParamListFile::WriteResult ParamListFile::rewriteLines(const ListLines &lines, Stamp &stamp) const
{
    if (RegularFile::stampOf(m_path) != stamp)
        return WriteResult::Changed;
    const WriteResult result = replaceContent(lines.fileContent());
    if (result == WriteResult::Written || result == WriteResult::Failed)
        stamp = RegularFile::stampOf(m_path);
    return result;
}
