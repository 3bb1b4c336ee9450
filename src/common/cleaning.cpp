#include "common/cleaning.h"

#include "common/numbers.h"

namespace {

// A box as its rule sees it: it keeps the first `length` characters of a
// text it is given, and a text that differs from the one it holds runs the
// rule again before set() returns, as a text box's change event does.
struct RuleBox
{
    using Rule = void (*)(RuleBox &);

    QString text;
    int length;
    Rule rule;
    const QLocale &locale;

    void set(const QString &given)
    {
        const QString kept = given.left(length);
        if (kept == text)
            return;
        text = kept;
        rule(*this);
    }

    std::optional<QString> whole() const { return readWholeNumberText(text, locale); }
};

void newValueRule(RuleBox &box)
{
    if (box.text == QStringLiteral("0"))
        box.set(QString());
    // A number beyond a double's range has no whole form that could be
    // sent; it counts as no number and is emptied.
    if (const auto whole = box.whole(); whole && *whole != box.text)
        box.set(*whole);
    if (box.whole())
        return; // a whole number, negative ones included, stays as it is
    box.set(QString());
}

void stepCountRule(RuleBox &box)
{
    if (box.text == QStringLiteral("0"))
        box.set(QString());
    if (const auto whole = box.whole()) {
        // A longer whole number keeps its first characters ("1e99" gives
        // "1000"); what is kept is still a whole number.
        box.set(*whole);
        return;
    }
    box.set(QString());
}

QString clean(const QString &text, int length, RuleBox::Rule rule, const QLocale &locale)
{
    RuleBox box{text.left(length), length, rule, locale};
    rule(box);
    return box.text;
}

} // namespace

QString cleanNewValueText(const QString &text, const QLocale &locale)
{
    return clean(text, NewValueLength, newValueRule, locale);
}

QString cleanStepCountText(const QString &text, const QLocale &locale)
{
    return clean(text, StepCountLength, stepCountRule, locale);
}
