#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

// A property that does not hold is a finding: say which and with what
// texts, then abort, so that libFuzzer keeps the input that caused it.
#define FUZZ_CHECK(condition, ...)                                                                  \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__, #condition); \
            fuzzDescribe(__VA_ARGS__);                                                             \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

inline void fuzzDescribe() {}

// Every named text, quoted with its odd characters escaped.
template <typename... Rest>
void fuzzDescribe(const char *name, const QString &text, const Rest &...rest)
{
    QByteArray shown;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7f && u != u'\\' && u != u'"')
            shown += char(u);
        else
            shown += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0');
    }
    std::fprintf(stderr, "  %s = \"%s\"\n", name, shown.constData());
    fuzzDescribe(rest...);
}
