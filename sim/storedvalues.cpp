#include "sim/storedvalues.h"

#include <QFile>

#include <cstdio>

std::optional<StoredValues> readStoredValues(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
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
    QByteArray text;
    for (int n = 0; n < BoardModel::ParameterCount; ++n)
        text += "P" + QByteArray::number(n) + ' ' + QByteArray::number(values.at(n)) + '\n';
    // Written beside and then renamed over the old file, so that the file is
    // always whole. Not synced to the disk: that would hold up the board's
    // replies, and a simulated board's values are not worth it.
    const QString temporary = path + QStringLiteral(".new");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() || !file.flush()) {
        *error = QStringLiteral("cannot write %1: %2").arg(temporary, file.errorString());
        file.remove();
        return false;
    }
    file.close();
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        *error = QStringLiteral("cannot replace %1").arg(path);
        QFile::remove(temporary);
        return false;
    }
    return true;
}
