#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// Number reading and writing shared by every part of the terminal.
//
// readNumber accepts what an operator would type as a decimal number in
// their locale: blanks around it, an optional sign, digits with the locale's
// group separators, at most one decimal separator and an optional exponent.
// A separator standing directly behind the digits ("1000," in either a
// point- or a comma-decimal locale) leaves the value unchanged. Empty text,
// letters, and a lone sign or separator are not numbers.
//
// A text that has the form of a number but lies beyond the range of a double
// reads as plus or minus infinity, so that callers can tell "too large" from
// "not a number".
std::optional<double> readNumber(const QString &text, const QLocale &locale = QLocale());

// readNumber for the numbers a double can hold: empty for a text that is
// not a number and for one beyond a double's range.
std::optional<double> readFiniteNumber(const QString &text, const QLocale &locale = QLocale());

// A finite value's floor written as a plain whole number: decimal digits,
// a leading "-" when negative, never "-0". Any length; no exponent.
QString floorText(double value);

// A finite value in its shortest exact decimal form: no exponent, no blanks,
// no group separators, no trailing zeros, the locale's decimal separator when
// it has a fraction, and a leading "-" when negative.
QString writeShortest(double value, const QLocale &locale = QLocale());

// readFiniteNumber followed by floorText.
std::optional<QString> readWholeNumberText(const QString &text, const QLocale &locale = QLocale());
