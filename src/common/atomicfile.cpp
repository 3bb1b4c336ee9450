#include "common/atomicfile.h"

#include <QFileInfo>
#include <QSaveFile>

QString AtomicWrite::resolveLinks(const QString &path)
{
    // The same bound as the system's own for a path's links.
    constexpr int MaxLinks = 40;
    QString resolved = path;
    for (int i = 0; i < MaxLinks; ++i) {
        const QFileInfo info(resolved);
        if (!info.isSymLink())
            return resolved;
        resolved = info.symLinkTarget();
    }
    return resolved;
}

AtomicWrite::Result AtomicWrite::write(const QString &path, const QByteArray &bytes, QString *error) const
{
    const auto fail = [error](const QFileDevice &file) {
        if (error)
            *error = file.errorString();
        return Result::Failed;
    };
    QSaveFile file(resolveLinks(path));
    file.setDirectWriteFallback(inPlaceFallback);
    // Unbuffered, so that a failing write shows in what write() returns: a
    // buffered write can fail in the flush of commit() and still be committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file);
    if (file.write(bytes) != bytes.size() || file.error() != QFileDevice::NoError) {
        file.cancelWriting(); // the file itself is left as it was
        return fail(file);
    }
    if (!file.commit())
        return fail(file);
    return Result::Written;
}
