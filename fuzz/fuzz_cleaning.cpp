// The cleaning rules of the new value box (5 characters) and the step count
// box (4 characters), on any text in a point-decimal and a comma-decimal
// locale: the result is empty or a whole number without blanks or leading
// zeros, never "0", within the box's length; cleaning it again changes
// nothing; and it is the floor of what the box kept of the text, cut to
// the box's length, when that reads as a number with a floor other than 0.
//
// The input is read as UTF-8 text.
#include "common/cleaning.h"
#include "common/numbers.h"
#include "fuzzcheck.h"

#include <QLocale>

#include <cstddef>
#include <cstdint>

namespace {

bool isCleanWholeNumber(const QString &text)
{
    const qsizetype start = text.startsWith(u'-') ? 1 : 0;
    if (text.size() == start || text.at(start) == u'0')
        return false;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return false;
    }
    return true;
}

void check(const QString &given, int length, QString (*clean)(const QString &, const QLocale &),
           const QLocale &locale)
{
    const QString cleaned = clean(given, locale);
    FUZZ_CHECK(cleaned.isEmpty() || isCleanWholeNumber(cleaned), "given", given, "cleaned", cleaned);
    FUZZ_CHECK(cleaned.size() <= length, "given", given, "cleaned", cleaned);
    FUZZ_CHECK(clean(cleaned, locale) == cleaned, "given", given, "cleaned", cleaned, "again",
               clean(cleaned, locale));

    // The box keeps the first characters of the text; the rule floors what
    // reads as a number and keeps the first characters of that.
    const auto floor = readWholeNumberText(given.left(length), locale);
    const QString expected = floor && *floor != QStringLiteral("0") ? floor->left(length) : QString();
    FUZZ_CHECK(cleaned == expected, "given", given, "cleaned", cleaned, "expected", expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QLocale locales[] = {
        QLocale::c(),
        QLocale(QLocale::Hungarian, QLocale::Hungary),
    };
    const QString given = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QLocale &locale : locales) {
        check(given, NewValueLength, cleanNewValueText, locale);
        check(given, StepCountLength, cleanStepCountText, locale);
    }
    return 0;
}
