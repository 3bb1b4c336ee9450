// The reply parse of a parameter query on any bytes the line may bring,
// read as Latin-1 text: it never crashes; it asks again exactly when the
// text holds neither a blank nor a colon; otherwise it shows the text
// between the first blank and the first colon (or the whole text when they
// are missing or the colon comes first), floored when it reads as a number.
#include "common/numbers.h"
#include "fuzzcheck.h"
#include "link/parameterquery.h"

#include <QLocale>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// A whole number as the parse writes one: optional "-", digits, no leading
// zeros, and never "-0".
bool isWholeNumberText(const QString &text)
{
    const qsizetype start = text.startsWith(u'-') ? 1 : 0;
    if (text.size() == start)
        return false;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return false;
    }
    if (text.at(start) == u'0')
        return text == QStringLiteral("0");
    return true;
}

void check(const QString &taken, const QLocale &locale)
{
    const QueryReply reply = parseQueryReply(taken, locale);

    // Positions counted from 1, 0 when absent.
    qsizetype blank = 0;
    qsizetype colon = 0;
    for (qsizetype i = 0; i < taken.size(); ++i) {
        if (blank == 0 && taken.at(i) == u' ')
            blank = i + 1;
        if (colon == 0 && taken.at(i) == u':')
            colon = i + 1;
    }

    FUZZ_CHECK(reply.retry == (blank == 0 && colon == 0), "taken", taken);
    if (reply.retry) {
        FUZZ_CHECK(reply.shown == taken, "taken", taken, "shown", reply.shown);
        return;
    }

    QString value = taken;
    if (blank >= 1 && colon > blank) {
        value.clear();
        for (qsizetype i = blank - 1; i < colon - 1; ++i)
            value += taken.at(i);
    }

    const auto number = readNumber(value, locale);
    if (!number || !std::isfinite(*number)) {
        FUZZ_CHECK(reply.shown == value, "taken", taken, "value", value, "shown", reply.shown);
        return;
    }
    // A number: its floor, written as a plain whole number that reads back
    // as that floor.
    FUZZ_CHECK(isWholeNumberText(reply.shown), "taken", taken, "shown", reply.shown);
    const auto shownNumber = readNumber(reply.shown, QLocale::c());
    FUZZ_CHECK(shownNumber && *shownNumber == std::floor(*number), "taken", taken, "value", value, "shown",
               reply.shown);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString taken = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QLocale point = QLocale::c();
    static const QLocale comma(QLocale::Hungarian, QLocale::Hungary);
    check(taken, point);
    check(taken, comma);
    return 0;
}
