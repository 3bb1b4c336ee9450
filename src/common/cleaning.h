#pragma once

#include <QLocale>
#include <QString>

// The cleaning rules of the two number boxes: a parameter's new value box
// and the motor panel's step count box. Both boxes keep at most their first
// few characters of any text given to them, and every change of their text
// runs their rule again, nested inside the change, until the text no longer
// changes. What each box holds at the end is empty or a whole number in
// decimal, without blanks or leading zeros, never "0".

// The most characters each box holds.
inline constexpr int NewValueLength = 5;
inline constexpr int StepCountLength = 4;

// What a new value box holds once text has been given to it and its rule,
// with every nested run, has ended. A number is floored, a floor of 0 and
// anything that is no number (or lies beyond a double's range) is emptied;
// negative whole numbers stay.
QString cleanNewValueText(const QString &text, const QLocale &locale = QLocale());

// The same for the step count box.
QString cleanStepCountText(const QString &text, const QLocale &locale = QLocale());
