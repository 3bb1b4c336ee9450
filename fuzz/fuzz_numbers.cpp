// The shared number reading and writing: any text is read without a crash
// in a point-decimal and two comma-decimal locales; a number written in its
// shortest form reads back as exactly that number; a floor written as a
// whole number reads back as that floor.
//
// The input is read as UTF-8 text, and its first eight bytes, when there
// are eight, also as the bits of a double.
#include "common/numbers.h"
#include "fuzzcheck.h"

#include <QLocale>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

QString describe(double value)
{
    return QString::number(value, 'g', 17);
}

// The shortest form: optional "-", whole digits without leading zeros, then
// the locale's decimal separator and fraction digits not ending in 0.
bool isShortestForm(const QString &text, const QLocale &locale)
{
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    const qsizetype wholeStart = i;
    while (i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9')
        ++i;
    const qsizetype wholeDigits = i - wholeStart;
    if (wholeDigits == 0 || (wholeDigits > 1 && text.at(wholeStart) == u'0'))
        return false;
    if (i == text.size())
        return true;
    const QString decimal = locale.decimalPoint();
    if (text.mid(i, decimal.size()) != decimal)
        return false;
    i += decimal.size();
    const qsizetype fractionStart = i;
    while (i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9')
        ++i;
    return i == text.size() && i > fractionStart && text.back() != u'0';
}

void checkWritten(double value, const QLocale &locale)
{
    if (!std::isfinite(value))
        return;
    const QString written = writeShortest(value, locale);
    FUZZ_CHECK(isShortestForm(written, locale), "value", describe(value), "written", written);
    FUZZ_CHECK(written.startsWith(u'-') == (value < 0), "value", describe(value), "written", written);
    const auto back = readNumber(written, locale);
    FUZZ_CHECK(back && *back == value, "value", describe(value), "written", written, "locale", locale.name());
    FUZZ_CHECK(readFiniteNumber(written, locale) == back, "written", written);

    // The floor reads back in every locale: it has neither separators nor
    // an exponent. Beyond 2^53 every double is whole and is its own floor.
    const QString floor = floorText(value);
    const auto floorBack = readNumber(floor, locale);
    FUZZ_CHECK(floorBack && *floorBack == std::floor(value), "value", describe(value), "floor", floor);
    FUZZ_CHECK(floor != QStringLiteral("-0") && !floor.contains(u'e'), "floor", floor);
}

void checkText(const QString &text, const QLocale &locale)
{
    const auto number = readNumber(text, locale);
    const auto finite = readFiniteNumber(text, locale);
    const auto whole = readWholeNumberText(text, locale);
    FUZZ_CHECK(finite.has_value() == (number && std::isfinite(*number)), "text", text);
    FUZZ_CHECK(whole.has_value() == finite.has_value(), "text", text);
    if (finite) {
        FUZZ_CHECK(*finite == *number && *whole == floorText(*finite), "text", text);
        checkWritten(*finite, locale);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QLocale locales[] = {
        QLocale::c(),
        QLocale(QLocale::Hungarian, QLocale::Hungary),
        QLocale(QLocale::German, QLocale::Germany),
    };

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QLocale &locale : locales)
        checkText(text, locale);

    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        for (const QLocale &locale : locales)
            checkWritten(value, locale);
    }
    return 0;
}
