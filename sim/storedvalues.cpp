#include "sim/storedvalues.h"

#include "common/atomicfile.h"

#include <QFile>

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
    QString reason;
    if (AtomicWrite().write(path, text, &reason) != AtomicWrite::Result::Written) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, reason);
        return false;
    }
    return true;
}
