#pragma once

#include <QByteArray>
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
        Failed, // the file holds its old content (or is still missing)
    };

    // Where the folder takes no new file but the file itself may be written
    // (a shared file in a folder of someone else's), write it in place
    // instead of failing.
    bool inPlaceFallback = false;

    Result write(const QString &path, const QByteArray &bytes, QString *error = nullptr) const;

    // The file a path finally names, following symbolic links (up to a
    // bound, for a loop of links); the path itself when it is no link.
    static QString resolveLinks(const QString &path);
};
