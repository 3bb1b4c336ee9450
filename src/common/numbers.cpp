#include "common/numbers.h"

#include <QByteArray>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0x00A0) || c == QChar(0x202F);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The locale's group separator; a no-break space also matches a plain blank,
// since that is what an operator types.
bool isGroupSeparator(QChar c, const QString &group)
{
    if (group.isEmpty())
        return false;
    if (c == group.front())
        return true;
    const QChar g = group.front();
    const bool spaceLike = g == QChar(0x00A0) || g == QChar(0x202F) || g == u' ';
    return spaceLike && (c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F));
}

// Reads "-12.5e3" whatever the C library's locale says the decimal
// separator is (a Hungarian desktop sets it to a comma for the whole
// process). A value beyond a double's range is infinity; one too small to
// hold is zero.
std::optional<double> parsePlainNumber(QByteArray plain)
{
    if (plain.startsWith('+'))
        plain.remove(0, 1);
    const char *first = plain.constData();
    const char *last = first + plain.size();
    double value = 0;
    const auto [stop, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (stop != last)
        return std::nullopt;
    if (error != std::errc::result_out_of_range)
        return error == std::errc() ? std::optional<double>(value) : std::nullopt;

    // Out of range: too large or too small. The position of the first
    // significant digit and the exponent tell which.
    const bool negative = plain.startsWith('-');
    const double zero = negative ? -0.0 : 0.0;
    const qsizetype e = plain.indexOf('e');
    const qsizetype mantissaBegin = negative ? 1 : 0;
    const qsizetype mantissaEnd = e < 0 ? plain.size() : e;

    // The exponent's magnitude, held at the largest long long however many
    // digits it has: any exponent that large is out of range by far.
    bool negativeExponent = false;
    long long exponent = 0;
    if (e >= 0) {
        qsizetype i = e + 1;
        if (i < plain.size() && (plain.at(i) == '-' || plain.at(i) == '+'))
            negativeExponent = plain.at(i++) == '-';
        constexpr long long Largest = std::numeric_limits<long long>::max();
        for (; i < plain.size(); ++i) {
            const int digit = plain.at(i) - '0';
            exponent = exponent > (Largest - digit) / 10 ? Largest : exponent * 10 + digit;
        }
    }

    // Where the first significant digit stands: the mantissa lies in
    // [10^(shift - 1), 10^shift).
    qsizetype point = mantissaEnd;
    qsizetype significant = -1;
    for (qsizetype i = mantissaBegin; i < mantissaEnd; ++i) {
        const char c = plain.at(i);
        if (c == '.')
            point = i;
        else if (c != '0' && significant < 0)
            significant = i;
    }
    if (significant < 0)
        return zero;
    const qsizetype shift = significant < point ? point - significant : point - significant + 1;

    // Too large when shift + exponent > 0; compared rather than added, as
    // the exponent may be the largest long long.
    const bool tooLarge = negativeExponent ? exponent < shift : exponent > -shift;
    if (tooLarge)
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return zero;
}

} // namespace

std::optional<double> readNumber(const QString &text, const QLocale &locale)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    if (begin == end)
        return std::nullopt;

    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    const QString minus = locale.negativeSign();
    const QString plus = locale.positiveSign();

    // Build the number in the plain form that parsePlainNumber reads.
    QByteArray plain;
    plain.reserve(end - begin);
    qsizetype i = begin;

    const auto signAt = [&](qsizetype pos) -> char {
        const QChar c = text.at(pos);
        if (c == u'-' || (!minus.isEmpty() && c == minus.front()) || c == QChar(0x2212))
            return '-';
        if (c == u'+' || (!plus.isEmpty() && c == plus.front()))
            return '+';
        return 0;
    };

    if (const char sign = signAt(i)) {
        plain.append(sign);
        ++i;
    }

    int integerDigits = 0;
    int fractionDigits = 0;
    bool seenDecimal = false;
    for (; i < end; ++i) {
        const QChar c = text.at(i);
        if (isDigit(c)) {
            plain.append(char(c.unicode()));
            (seenDecimal ? fractionDigits : integerDigits) += 1;
        } else if (!decimal.isEmpty() && c == decimal.front() && !seenDecimal) {
            seenDecimal = true;
            plain.append('.');
        } else if (!seenDecimal && integerDigits > 0 && isGroupSeparator(c, group)) {
            continue;
        } else {
            break;
        }
    }
    if (integerDigits + fractionDigits == 0)
        return std::nullopt;

    if (i < end && (text.at(i) == u'e' || text.at(i) == u'E')) {
        plain.append('e');
        ++i;
        if (i < end) {
            if (const char sign = signAt(i)) {
                plain.append(sign);
                ++i;
            }
        }
        int exponentDigits = 0;
        while (i < end && isDigit(text.at(i))) {
            plain.append(char(text.at(i).unicode()));
            ++exponentDigits;
            ++i;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != end)
        return std::nullopt;

    return parsePlainNumber(plain);
}

std::optional<double> readFiniteNumber(const QString &text, const QLocale &locale)
{
    const auto number = readNumber(text, locale);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

QString floorText(double value)
{
    const double whole = std::floor(value);
    if (whole == 0.0)
        return QStringLiteral("0");
    // Shortest form: 1e99 is written as 1 and 99 zeros, not as the digits of
    // the binary value nearest to it.
    return QString::number(whole, 'f', QLocale::FloatingPointShortest);
}

QString writeShortest(double value, const QLocale &locale)
{
    if (value == 0.0)
        return QStringLiteral("0");
    QString digits = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    digits.replace(u'.', locale.decimalPoint());
    return value < 0 ? QStringLiteral("-") + digits : digits;
}

std::optional<QString> readWholeNumberText(const QString &text, const QLocale &locale)
{
    const auto number = readFiniteNumber(text, locale);
    return number ? std::optional<QString>(floorText(*number)) : std::nullopt;
}
