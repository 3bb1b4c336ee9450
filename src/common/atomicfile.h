#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Replaces a file's whole content so that it holds either its old or its new
// content, never a part: the bytes go to a new file beside it, which then
// takes its place in one step. A path that is a symbolic link is written
// through: the link stays, and the file it leads to gets the new content in
// its own folder.
struct AtomicWrite
{
    enum class Result {
        Written,
        // Not written; the file holds its old content (or is still missing).
        // Either it was never opened for writing, or it was written in place,
        // given its old bytes back and read again to make sure.
        Failed,
        // Written in place, the write failed, and the old content could not
        // be given back: the file may hold a mixture of old and new bytes.
        Damaged,
    };

    // Where the folder takes no new file but the file itself may be written
    // (a shared file in a folder of someone else's), write it in place
    // instead of failing. Only a plain file that exists is written so.
    bool inPlaceFallback = false;

    Result write(const QString &path, const QByteArray &bytes, QString *error = nullptr) const;

    // The file a path finally names, following symbolic links (up to a
    // bound, for a loop of links); the path itself when it is no link.
    static QString resolveLinks(const QString &path);
};

// What writing a file in place needs of the open file. The program's own is
// the real file; tests give one that fails where a real file cannot be made
// to fail here.
class InPlaceFile
{
public:
    virtual ~InPlaceFile() = default;
    // The whole content, when it holds at most maxBytes bytes.
    virtual bool readAll(qint64 maxBytes, QByteArray &bytes) = 0;
    virtual bool writeAt(qint64 offset, QByteArrayView bytes) = 0;
    virtual bool resize(qint64 size) = 0;
    // Onto the disk.
    virtual bool sync() = 0;
};

// Replaces the content of an open file, whose content now is oldBytes, by
// newBytes, writing only from the first byte where they differ. When that
// fails, the old bytes are written back and the file is read again: Failed
// when it then holds oldBytes, Damaged when it does not.
AtomicWrite::Result replaceInPlace(InPlaceFile &file, const QByteArray &oldBytes, const QByteArray &newBytes);
