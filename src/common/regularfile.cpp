/*
 * Reads a whole file into memory only when it is a plain file within a size bound, and takes a
 * stamp of a path that can show later whether its file changed. On Unix, read() first looks at the
 * path with stat, then opens it without blocking. It checks the opened descriptor again with
 * fstat, because the path may have changed in between, and then hands the descriptor to readOpen,
 * which callers that already hold an open descriptor use directly. Elsewhere QFileInfo and QFile
 * make the same checks, but look only once, and the stamp has no device or inode.
 */
#include "common/regularfile.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QDateTime>
#include <QFileInfo>
#endif

#include <algorithm>

namespace RegularFile {

#ifdef Q_OS_UNIX

namespace {

constexpr qint64 NsPerSecond = 1'000'000'000;

// The device and inode pair tells a file that was replaced at the same path from the file itself.
// The time is whole nanoseconds: 3 s and 5 ns give 3000000005.
Stamp stampFrom(const struct stat &info)
{
    Stamp stamp;
    stamp.exists = true;
    stamp.regular = S_ISREG(info.st_mode);
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * NsPerSecond + info.st_mtim.tv_nsec;
    return stamp;
}

// Turns the errno of stat or open into a status. A missing path, or a non-folder part of the path,
// counts as Missing. Any error not listed is Failed.
Status failureOfOpen(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return Status::Missing;
    case ENXIO: // a socket, or a device without its driver
        return Status::NotRegular;
    default:
        return Status::Failed;
    }
}

// Closes its descriptor once, when it leaves scope, so every early return in read() closes the
// file. Copying is deleted so that two owners never close the same descriptor.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

// Any stat failure gives the default stamp, whatever its cause.
Stamp stampOf(const QString &path)
{
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return stampFrom(info);
}

// The stamp reports the last look taken: the path's before the open, then the open file's. If the
// path changed between the two looks, it describes what was read. bytes is emptied first, so any
// status other than Read leaves it empty.
Status read(const QString &path, qint64 maxBytes, QByteArray &bytes, Stamp *stamp)
{
    bytes.clear();
    Stamp seen;
    const auto finish = [&](Status status) {
        if (stamp)
            *stamp = seen;
        return status;
    };

    const QByteArray name = QFile::encodeName(path);
    struct stat info{};
    if (::stat(name.constData(), &info) != 0)
        return finish(failureOfOpen(errno));
    seen = stampFrom(info);
    if (!S_ISREG(info.st_mode))
        return finish(Status::NotRegular);
    if (info.st_size > maxBytes)
        return finish(Status::TooLarge);

    // Opened without waiting: a FIFO put in the file's place since the look
    // above would otherwise hold the open until some writer came along.
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd() < 0)
        return finish(failureOfOpen(errno));
    if (::fstat(file.fd(), &info) != 0)
        return finish(Status::Failed);
    seen = stampFrom(info);
    if (!S_ISREG(info.st_mode))
        return finish(Status::NotRegular);
    if (info.st_size > maxBytes)
        return finish(Status::TooLarge);

    return finish(readOpen(file.fd(), maxBytes, bytes));
}

// Reads with pread from offset 0, whatever position the descriptor has, and does not move that
// position.
Status readOpen(int fd, qint64 maxBytes, QByteArray &bytes)
{
    bytes.clear();
    struct stat info{};
    if (::fstat(fd, &info) != 0)
        return Status::Failed;
    // Room for the size the file has, and one byte more, which tells a file
    // that has grown beyond the bound since.
    const qint64 limit = maxBytes + 1;
    // Example: with maxBytes 100 and a 10-byte file the buffer holds 11 bytes. The read fills 10,
    // the next read returns 0, and 10 bytes are kept.
    QByteArray content(std::min<qint64>(qint64(info.st_size) + 1, limit), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        if (total == content.size()) {
            // A full buffer of maxBytes + 1 bytes means the file grew beyond the bound after the
            // size check.
            if (total == limit)
                return Status::TooLarge;
            // The buffer doubles, starting at 4096, and is capped at the limit. If the 10-byte
            // file above grew to 200 bytes, the 11-byte buffer grows to 101, and filling it
            // returns TooLarge.
            content.resize(std::min<qint64>(std::max<qint64>(total * 2, 4096), limit));
        }
        const ssize_t count = ::pread(fd, content.data() + total, size_t(content.size() - total), total);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return Status::Failed;
        }
        // A read of zero bytes is the end of the file.
        if (count == 0)
            break;
        total += count;
    }
    content.resize(total);
    bytes = std::move(content);
    return Status::Read;
}

#else

namespace {

Stamp stampFrom(const QFileInfo &info)
{
    Stamp stamp;
    if (!info.exists())
        return stamp;
    stamp.exists = true;
    stamp.regular = info.isFile();
    stamp.size = info.size();
    // Milliseconds are scaled to nanoseconds, so the field keeps one unit. A change within the
    // same millisecond leaves it unchanged.
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1'000'000;
    return stamp;
}

} // namespace

Stamp stampOf(const QString &path)
{
    return stampFrom(QFileInfo(path));
}

Status read(const QString &path, qint64 maxBytes, QByteArray &bytes, Stamp *stamp)
{
    bytes.clear();
    const QFileInfo info(path);
    if (stamp)
        *stamp = stampFrom(info);
    if (!info.exists())
        return Status::Missing;
    if (!info.isFile())
        return Status::NotRegular;
    if (info.size() > maxBytes)
        return Status::TooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::Failed;
    // Asking for one byte more than the bound catches a file that grew after the size check above.
    QByteArray content = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return Status::Failed;
    if (content.size() > maxBytes)
        return Status::TooLarge;
    bytes = std::move(content);
    return Status::Read;
}

#endif

} // namespace RegularFile
