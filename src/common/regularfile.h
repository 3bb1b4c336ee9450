#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Reading a file that has to be a plain file. Whatever else may lie at the
// path (a FIFO, a device such as /dev/zero, a folder, a socket), also behind
// a symbolic link, is refused without ever waiting on it, and so is a file
// beyond a size bound: reading never blocks and never takes more memory than
// the bound.
namespace RegularFile {

// What the file at a path is at one moment: anyone who writes, replaces or
// removes it changes its stamp (a change of its permissions alone does not).
struct Stamp
{
    bool exists = false;
    bool regular = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    friend bool operator==(const Stamp &, const Stamp &) = default;
};

enum class Status {
    Read,
    Missing,    // nothing at the path (also a dangling link, or a folder on the way that is none)
    NotRegular, // something other than a plain file is there
    TooLarge,   // a plain file of more than the bound
    Failed,     // a plain file that could not be read (no access, a device error)
};

// The whole content of the plain file at path, following symbolic links,
// when it holds at most maxBytes bytes; stamp (when given) is what the file
// was as it was read. On any other outcome bytes is empty.
Status read(const QString &path, qint64 maxBytes, QByteArray &bytes, Stamp *stamp = nullptr);

// What is at path now, following symbolic links.
Stamp stampOf(const QString &path);

#ifdef Q_OS_UNIX
// The content of an open file from its first byte, when it holds at most
// maxBytes bytes: Read, TooLarge, or Failed with errno telling why. Reads
// with pread, so the descriptor's offset stays as it was.
Status readOpen(int fd, qint64 maxBytes, QByteArray &bytes);
#endif

} // namespace RegularFile
