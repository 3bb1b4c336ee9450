#pragma once

#include "common/parametertable.h"

#include <QString>

#include <array>
#include <optional>

// The text of one saved parameter set in the list file:
//   "< comment > P0:v0,P1:v1,P2:v2,P3:v3,P4:v4,P5:v5,P6:v6,P7:v7<end>"
// Nothing is quoted or escaped; a value is found between its key and the
// first occurrence of the next key.
namespace ParameterRow {

using Values = std::array<QString, ParameterTable::Count>;

// The row that loads as P0..P7 = 1000, 5130, 1300, 120, 240, 600, 256, 1;
// shown to the operator as the example of a loadable row.
inline const QString ExampleRow =
    QStringLiteral("< Komment > P0:1000,P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1<end>");

// The row as the program writes it, without a line end. The comment and the
// values are taken exactly as given.
QString formatRow(const QString &comment, const Values &values);

// The value of Pk in a row: the text from the end of the first "Pk:" up to
// the first occurrence of the next key ("P(k+1):", or "<end>" after P7),
// unchanged. Empty optional when either key is absent, or when the next key
// first occurs before the end of Pk's key.
std::optional<QString> findValue(const QString &row, int k);

} // namespace ParameterRow
