// The list file row, written and found again: for a comment and eight
// values, findValue(formatRow(comment, values), k) gives the value of Pk as
// written (for P0..P6 with the separator "," that follows it), unless a key
// inside the comment or a value comes first. Precisely, for each k the
// value is found as written when
//   - "Pk:" occurs neither in the comment nor in the values of P0..P(k-1),
//   - the key after it ("P(k+1):", or "<end>" for P7) occurs neither in the
//     comment nor in the values of P0..Pk;
// the fixed text of the row (the marks, keys and separators) cannot form a
// key across its pieces, since every piece is bounded by a blank, a comma
// or a key. Rows outside that rule are checked only for one of its
// consequences: a comment that holds the key after Pk but not "Pk:" leaves
// Pk missing.
//
// The input is read as Latin-1 text and split at line feeds: the comment,
// then the values of P0..P7; missing pieces are empty, further ones unused.
#include "common/parametertable.h"
#include "fuzzcheck.h"
#include "paramlist/parameterrow.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList pieces = input.split(u'\n');
    const QString comment = pieces.value(0);
    ParameterRow::Values values;
    for (int k = 0; k < ParameterTable::Count; ++k)
        values[k] = pieces.value(k + 1);

    const QString row = ParameterRow::formatRow(comment, values);

    for (int k = 0; k < ParameterTable::Count; ++k) {
        const QString key = QStringLiteral("P%1:").arg(k);
        const bool last = k + 1 == ParameterTable::Count;
        const QString next = last ? QStringLiteral("<end>") : QStringLiteral("P%1:").arg(k + 1);

        bool keyEarly = comment.contains(key);
        bool nextEarly = comment.contains(next);
        for (int j = 0; j < k; ++j) {
            keyEarly = keyEarly || values[j].contains(key);
            nextEarly = nextEarly || values[j].contains(next);
        }
        nextEarly = nextEarly || values[k].contains(next);

        const std::optional<QString> found = ParameterRow::findValue(row, k);
        if (!keyEarly && !nextEarly) {
            const QString written = last ? values[k] : values[k] + u',';
            FUZZ_CHECK(found && *found == written, "row", row, "key", key, "found",
                       found.value_or(QStringLiteral("(missing)")), "written", written);
        } else if (comment.contains(next) && !comment.contains(key)) {
            FUZZ_CHECK(!found, "row", row, "key", key, "found", found.value_or(QString()));
        }
    }
    return 0;
}
