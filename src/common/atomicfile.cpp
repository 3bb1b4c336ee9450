#include "common/atomicfile.h"

#include "common/regularfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <optional>

namespace {

// A file written in place is held in memory whole, its old content as well
// as its new; a larger one is not written in place.
constexpr qint64 InPlaceMaxBytes = qint64(1) << 30;

#ifdef Q_OS_UNIX

class PosixFile : public InPlaceFile
{
public:
    explicit PosixFile(int fd) : m_fd(fd) {}
    ~PosixFile() override { ::close(m_fd); }
    PosixFile(const PosixFile &) = delete;
    PosixFile &operator=(const PosixFile &) = delete;

    // Why the first step that failed did.
    QString error() const { return m_error; }

    bool readAll(qint64 maxBytes, QByteArray &bytes) override
    {
        switch (RegularFile::readOpen(m_fd, maxBytes, bytes)) {
        case RegularFile::Status::Read:
            return true;
        case RegularFile::Status::Failed:
            return failed();
        default:
            return false;
        }
    }

    bool writeAt(qint64 offset, QByteArrayView bytes) override
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t count = ::pwrite(m_fd, bytes.data() + done, size_t(bytes.size() - done), offset + done);
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                return failed();
            }
            done += count;
        }
        return true;
    }

    bool resize(qint64 size) override { return ::ftruncate(m_fd, off_t(size)) == 0 || failed(); }
    bool sync() override { return ::fsync(m_fd) == 0 || failed(); }

private:
    bool failed()
    {
        if (m_error.isEmpty())
            m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }

    int m_fd;
    QString m_error;
};

// Writes the existing plain file at path in place. Empty when the file
// cannot be opened for it, so that nothing was tried.
std::optional<AtomicWrite::Result> writeInPlace(const QString &path, const QByteArray &bytes, QString *error)
{
    // Opened without waiting, and only when it is a plain file: a FIFO would
    // hold the reading of the old content forever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    PosixFile file(fd);
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return AtomicWrite::Result::Failed;
    };
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return fail(QStringLiteral("not a plain file"));

    QByteArray old;
    if (!file.readAll(InPlaceMaxBytes, old))
        return fail(file.error().isEmpty() ? QStringLiteral("too large to be written in place") : file.error());
    const AtomicWrite::Result result = replaceInPlace(file, old, bytes);
    if (result != AtomicWrite::Result::Written && error)
        *error = file.error();
    return result;
}

#else

class QtFile : public InPlaceFile
{
public:
    explicit QtFile(const QString &path) : m_file(path) {}
    bool open() { return m_file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered); }
    QString error() const { return m_file.errorString(); }

    bool readAll(qint64 maxBytes, QByteArray &bytes) override
    {
        if (!m_file.seek(0))
            return false;
        bytes = m_file.read(maxBytes + 1);
        return m_file.error() == QFileDevice::NoError && bytes.size() <= maxBytes;
    }
    bool writeAt(qint64 offset, QByteArrayView bytes) override
    {
        return m_file.seek(offset) && m_file.write(bytes.data(), bytes.size()) == bytes.size();
    }
    bool resize(qint64 size) override { return m_file.resize(size); }
    bool sync() override { return m_file.flush(); }

private:
    QFile m_file;
};

std::optional<AtomicWrite::Result> writeInPlace(const QString &path, const QByteArray &bytes, QString *error)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QtFile file(path);
    if (!file.open())
        return std::nullopt;
    QByteArray old;
    AtomicWrite::Result result = AtomicWrite::Result::Failed;
    if (file.readAll(InPlaceMaxBytes, old))
        result = replaceInPlace(file, old, bytes);
    if (result != AtomicWrite::Result::Written && error)
        *error = file.error();
    return result;
}

#endif

} // namespace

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
    const QString target = resolveLinks(path);
    QSaveFile file(target);
    // QSaveFile's own fallback would empty the file before writing it; the
    // one below keeps the old content until the new one is in place.
    file.setDirectWriteFallback(false);
    // Unbuffered, so that a failing write shows in what write() returns: a
    // buffered write can fail in the flush of commit() and still be committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // No new file beside it: the file itself, when it may be written.
        if (inPlaceFallback) {
            if (const std::optional<Result> result = writeInPlace(target, bytes, error))
                return *result;
        }
        return fail(file);
    }
    if (file.write(bytes) != bytes.size() || file.error() != QFileDevice::NoError) {
        file.cancelWriting(); // the file itself is left as it was
        return fail(file);
    }
    if (!file.commit())
        return fail(file);
    return Result::Written;
}

AtomicWrite::Result replaceInPlace(InPlaceFile &file, const QByteArray &oldBytes, const QByteArray &newBytes)
{
    // What both have in common at the start is left alone: an appended line
    // writes only itself.
    const qsizetype common =
        std::mismatch(oldBytes.cbegin(), oldBytes.cbegin() + std::min(oldBytes.size(), newBytes.size()),
                      newBytes.cbegin())
            .first
        - oldBytes.cbegin();
    const auto put = [&](const QByteArray &bytes) {
        return file.writeAt(common, QByteArrayView(bytes).sliced(common)) && file.resize(bytes.size())
               && file.sync();
    };
    if (put(newBytes))
        return AtomicWrite::Result::Written;

    // The old bytes back, as far as that goes; what the file holds then is
    // read, not assumed.
    put(oldBytes);
    QByteArray now;
    if (file.readAll(oldBytes.size(), now) && now == oldBytes)
        return AtomicWrite::Result::Failed;
    return AtomicWrite::Result::Damaged;
}
