/*
 * Stores the simulated board's values as a text file of eight "Pn value" lines. Reading opens the
 * path without blocking and accepts only a plain file of at most 64 KiB. It then checks that each
 * line carries its own key, in order. Writing builds the same text and hands it to AtomicWrite.
 */
#include "sim/storedvalues.h"

#include "common/atomicfile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Eight short lines; anything much larger is not a store file.
constexpr qint64 LargestFile = 64 * 1024;

QString systemError()
{
    // Must run right after the failing call, before anything else can change errno.
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

std::optional<StoredValues> readStoredValues(const QString &path, QString *error)
{
    // Opened without waiting (a FIFO would hold the open up until a writer
    // came) and read only when it is a plain file of a sensible size (a
    // device such as /dev/zero never ends).
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, systemError());
        return std::nullopt;
    }
    struct stat status = {};
    QString problem;
    if (::fstat(fd, &status) != 0)
        problem = QStringLiteral("cannot read %1: %2").arg(path, systemError());
    else if (!S_ISREG(status.st_mode))
        problem = QStringLiteral("%1 is not a plain file").arg(path);
    else if (status.st_size > LargestFile)
        problem = QStringLiteral("%1 is too large for the stored values").arg(path);
    if (!problem.isEmpty()) {
        *error = problem;
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    // Once this succeeds, QFile owns fd and closes it (AutoCloseHandle); only the failure path
    // closes it by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        ::close(fd);
        return std::nullopt;
    }
    // Asking for one byte past the limit tells a file that grew after fstat apart from one exactly
    // at the limit.
    const QByteArray text = file.read(LargestFile + 1);
    if (text.size() > LargestFile) { // it grew since
        *error = QStringLiteral("%1 is too large for the stored values").arg(path);
        return std::nullopt;
    }
    // Trimming first lets a final newline pass, so "P7 1\n" does not become a ninth, empty line.
    const QList<QByteArray> lines = text.trimmed().split('\n');
    if (lines.size() != BoardModel::ParameterCount) {
        *error = QStringLiteral("%1 does not hold the 8 lines \"P0 <value>\" to \"P7 <value>\"").arg(path);
        return std::nullopt;
    }
    StoredValues values{};
    for (int n = 0; n < BoardModel::ParameterCount; ++n) {
        const QByteArray line = lines.at(n).trimmed();
        const QByteArray key = "P" + QByteArray::number(n) + ' ';
        bool ok = false;
        const int value = line.startsWith(key) ? line.mid(key.size()).toInt(&ok) : 0;
        if (!ok) {
            *error = QStringLiteral("%1, line %2: expected \"%3<value>\", found \"%4\"")
                         .arg(path)
                         .arg(n + 1)
                         .arg(QString::fromLatin1(key), QString::fromLatin1(line));
            return std::nullopt;
        }
        values.at(n) = value;
    }
    return values;
}

bool writeStoredValues(const QString &path, const StoredValues &values, QString *error)
{
    // Builds exactly the form readStoredValues accepts, one "Pn value" line each, in order.
    QByteArray text;
    for (int n = 0; n < BoardModel::ParameterCount; ++n)
        text += "P" + QByteArray::number(n) + ' ' + QByteArray::number(values.at(n)) + '\n';
    QString reason;
    if (AtomicWrite().write(path, text, &reason) != AtomicWrite::Result::Written) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, reason);
        return false;
    }
    return true;
}
