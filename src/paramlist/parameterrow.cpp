/*
 * Writes and reads the row format by plain text search on ParameterTable's keys.
 */
#include "paramlist/parameterrow.h"

namespace ParameterRow {

namespace {

// What ends Pk's value: the next key, or the end mark after the last one.
const QString &keyAfter(int k)
{
    return k + 1 < ParameterTable::Count ? ParameterTable::row(k + 1).listKey : ParameterTable::EndMark;
}

} // namespace

QString formatRow(const QString &comment, const Values &values)
{
    QString row = QStringLiteral("< ") + comment + QStringLiteral(" > ");
    for (int k = 0; k < ParameterTable::Count; ++k) {
        row += ParameterTable::row(k).listKey;
        row += values[k];
        row += k + 1 < ParameterTable::Count ? QStringLiteral(",") : ParameterTable::EndMark;
    }
    return row;
}

std::optional<QString> findValue(const QString &row, int k)
{
    const QString &key = ParameterTable::row(k).listKey;
    const qsizetype keyAt = row.indexOf(key);
    if (keyAt < 0)
        return std::nullopt;
    const qsizetype valueAt = keyAt + key.size();
    const qsizetype nextAt = row.indexOf(keyAfter(k));
    // In a row "P0:1000,P1:5" with k = 0, valueAt is 3 and nextAt is 8, giving "1000,"; the comma
    // stays in the value.
    if (nextAt < valueAt)
        return std::nullopt; // absent (-1), or first found before this key ends
    return row.mid(valueAt, nextAt - valueAt);
}

} // namespace ParameterRow
