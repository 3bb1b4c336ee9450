// The shared number reading and writing, in a point-decimal and a
// comma-decimal (Hungarian) locale.
#include "common/numbers.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

// A point as decimal separator and a comma as group separator, as the row where "1,5" reads 15
// shows.
QLocale pointLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// A comma as decimal separator, with a blank or a no-break space as group separator.
QLocale commaLocale()
{
    return QLocale(QLocale::Hungarian, QLocale::Hungary);
}

} // namespace

class TestNumbers : public QObject
{
    Q_OBJECT

private slots:
    void readsNumbers_data();
    void readsNumbers();
    void rejectsNonNumbers_data();
    void rejectsNonNumbers();
    void readsBeyondTheRange_data();
    void readsBeyondTheRange();
    void ignoresTheCLibraryNumberLocale();
    void floorText_data();
    void floorText();
    void writeShortest_data();
    void writeShortest();
};

// From the rows: blanks around the number, a sign, leading zeros, an exponent, a bare leading or
// trailing decimal separator and group separators are all accepted. A trailing comma is accepted
// in both locales, so "1000," reads 1000 even where the comma is the decimal separator.
void TestNumbers::readsNumbers_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    const QLocale point = pointLocale();
    const QLocale comma = commaLocale();
    QTest::newRow("point: plain") << point << "1000" << 1000.0;
    QTest::newRow("point: blanks around") << point << "  1000 " << 1000.0;
    QTest::newRow("point: blank then 5") << point << " 5" << 5.0;
    QTest::newRow("point: trailing comma") << point << "1000," << 1000.0;
    QTest::newRow("point: comma is a group separator") << point << "1,5" << 15.0;
    QTest::newRow("point: fraction") << point << "12.7" << 12.7;
    QTest::newRow("point: negative fraction") << point << "-0.5" << -0.5;
    QTest::newRow("point: plus sign") << point << "+3" << 3.0;
    QTest::newRow("point: leading zeros") << point << "007" << 7.0;
    QTest::newRow("point: exponent") << point << "1e3" << 1000.0;
    QTest::newRow("point: negative exponent") << point << "1.5E-1" << 0.15;
    QTest::newRow("point: leading point") << point << ".5" << 0.5;
    QTest::newRow("point: trailing point") << point << "3." << 3.0;
    QTest::newRow("comma: fraction") << comma << "12,7" << 12.7;
    QTest::newRow("comma: trailing comma") << comma << "1000," << 1000.0;
    QTest::newRow("comma: 1,5") << comma << "1,5" << 1.5;
    QTest::newRow("comma: 0,4") << comma << "0,4" << 0.4;
    QTest::newRow("comma: -3,5") << comma << "-3,5" << -3.5;
    QTest::newRow("comma: blank group separator") << comma << "1 000" << 1000.0;
    QTest::newRow("comma: no-break group separator") << comma << QString::fromUtf8("1\u00a0000") << 1000.0;
    QTest::newRow("comma: exponent") << comma << "1e3" << 1000.0;
}

void TestNumbers::readsNumbers()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(double, expected);
    // readNumber gives an empty optional for text it rejects; every row here must produce a value.
    const auto number = readNumber(text, locale);
    QVERIFY2(number.has_value(), qPrintable(text));
    QCOMPARE(*number, expected);
}

// The rows run in both locales, and the prefix taken from the decimal separator keeps their names
// apart. A comma is accepted after digits but not alone, and in the comma locale the point is no
// separator at all.
void TestNumbers::rejectsNonNumbers_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");

    for (const QLocale &locale : {pointLocale(), commaLocale()}) {
        const QString tag = locale.decimalPoint() == u"." ? QStringLiteral("point: ") : QStringLiteral("comma: ");
        QTest::newRow(qPrintable(tag + "empty")) << locale << "";
        QTest::newRow(qPrintable(tag + "blanks")) << locale << "   ";
        QTest::newRow(qPrintable(tag + "letters")) << locale << "abc";
        QTest::newRow(qPrintable(tag + "digits then letter")) << locale << "500a";
        QTest::newRow(qPrintable(tag + "lone minus")) << locale << "-";
        QTest::newRow(qPrintable(tag + "lone plus")) << locale << "+";
        QTest::newRow(qPrintable(tag + "lone decimal separator")) << locale << locale.decimalPoint();
        QTest::newRow(qPrintable(tag + "lone comma")) << locale << ",";
        QTest::newRow(qPrintable(tag + "exponent without digits")) << locale << "1e";
        QTest::newRow(qPrintable(tag + "two signs")) << locale << "--5";
        QTest::newRow(qPrintable(tag + "blank inside sign")) << locale << "- 5 x";
        QTest::newRow(qPrintable(tag + "colon")) << locale << "1000:";
        QTest::newRow(qPrintable(tag + "NUL")) << locale << QString(QChar(0));
    }
    QTest::newRow("point: two decimal points") << pointLocale() << "1.2.3";
    QTest::newRow("comma: point is no separator") << commaLocale() << "12.7";
}

void TestNumbers::rejectsNonNumbers()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QVERIFY2(!readNumber(text, locale).has_value(), qPrintable(text));
    QVERIFY(!readWholeNumberText(text, locale).has_value());
}

// Values past the largest double read as infinity and values below the smallest as zero, both
// keeping their sign. Exponents at and beyond the 64-bit limits still read. A 400-digit mantissa
// cannot lift the smallest exponent off zero. Forty leading zeros do not count toward an
// exponent's size, so 1e followed by those zeros and 309 is 1e309, which is infinite.
void TestNumbers::readsBeyondTheRange_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected"); // infinity for too large, zero for too small, by sign

    const QLocale point = pointLocale();
    const QLocale comma = commaLocale();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("point: 1e999") << point << "1e999" << inf;
    QTest::newRow("comma: -9e400") << comma << "-9e400" << -inf;
    QTest::newRow("point: just above the largest double") << point << "1.7976931348623159e308" << inf;
    QTest::newRow("point: 400 digits") << point << "1" + QString(400, u'0') << inf;
    QTest::newRow("point: 1e-999") << point << "1e-999" << 0.0;
    QTest::newRow("point: -1e-400") << point << "-1e-400" << -0.0;
    QTest::newRow("comma: 0,001e-330") << comma << "0,001e-330" << 0.0;
    // Exponents at and beyond the limits of a 64-bit integer.
    QTest::newRow("point: largest 64-bit exponent") << point << "1e9223372036854775807" << inf;
    QTest::newRow("point: largest 64-bit exponent, 10") << point << "10e9223372036854775807" << inf;
    QTest::newRow("point: -largest 64-bit exponent") << point << "-1e9223372036854775807" << -inf;
    QTest::newRow("point: smallest 64-bit exponent") << point << "0.01e-9223372036854775808" << 0.0;
    QTest::newRow("comma: smallest 64-bit exponent") << comma << "-0,001e-9223372036854775807" << -0.0;
    QTest::newRow("point: 40-digit exponent") << point << "1e" + QString(40, u'9') << inf;
    QTest::newRow("point: 40-digit negative exponent") << point << "-1e-" + QString(40, u'9') << -0.0;
    QTest::newRow("point: 400 digits against the smallest exponent")
        << point << "1" + QString(400, u'0') + "e-9223372036854775808" << 0.0;
    QTest::newRow("point: leading zeros in the exponent") << point << "1e" + QString(40, u'0') + "309" << inf;
    QTest::newRow("point: leading zeros, negative exponent") << point << "1e-" + QString(40, u'0') + "400" << 0.0;
}

void TestNumbers::readsBeyondTheRange()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(double, expected);
    const auto number = readNumber(text, locale);
    QVERIFY2(number.has_value(), qPrintable(text));
    QCOMPARE(*number, expected);
    // -0.0 and 0.0 compare equal, so the sign bit is compared separately.
    QCOMPARE(std::signbit(*number), std::signbit(expected));
    // Too large is no whole number at all; too small is 0.
    QCOMPARE(readWholeNumberText(text, locale).has_value(), !std::isinf(expected));
}

// A Hungarian desktop sets the C library's decimal separator to a comma for
// the whole process; the reading must not depend on it.
void TestNumbers::ignoresTheCLibraryNumberLocale()
{
    // A Hungarian C locale is compiled with localedef into a temporary directory, found through
    // LOCPATH and set for LC_NUMERIC. The decimal_point check proves the C library now uses a
    // comma.
    QTemporaryDir locales;
    QVERIFY(locales.isValid());
    const QString compiled = locales.filePath(QStringLiteral("hu_HU.UTF-8"));
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("hu_HU"), QStringLiteral("-f"),
                                                  QStringLiteral("UTF-8"), compiled});
    QVERIFY2(localedef.waitForFinished(60000), "localedef (package locales) is needed for this test");
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    QVERIFY(std::setlocale(LC_NUMERIC, "hu_HU.UTF-8") != nullptr);
    QCOMPARE(std::localeconv()->decimal_point, ",");

    // All five reads run under the Hungarian C locale. Their checks wait until the locale and
    // LOCPATH are restored, since a failing QVERIFY returns from the test and would leave the
    // process in that state.
    const auto comma = readNumber(QStringLiteral("12,7"), commaLocale());
    const auto point = readNumber(QStringLiteral("12.7"), pointLocale());
    const auto list = readNumber(QStringLiteral("1000,"), commaLocale());
    const auto huge = readNumber(QStringLiteral("-1.5e999"), pointLocale());
    const auto tiny = readNumber(QStringLiteral("1e-999"), pointLocale());
    std::setlocale(LC_NUMERIC, "C");
    qunsetenv("LOCPATH");

    QVERIFY(comma && point && list && huge && tiny);
    QCOMPARE(*comma, 12.7);
    QCOMPARE(*point, 12.7);
    QCOMPARE(*list, 1000.0);
    QVERIFY(std::isinf(*huge) && *huge < 0);
    QCOMPARE(*tiny, 0.0);
}

// floorText rounds toward minus infinity and writes the whole number without exponent or decimal
// separator: -0.5 gives "-1", -3.5 gives "-4", and -0.0 gives "0" with no sign.
void TestNumbers::floorText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << 1000.0 << "1000";
    QTest::newRow("fraction") << 12.7 << "12";
    QTest::newRow("negative fraction") << -0.5 << "-1";
    QTest::newRow("negative half") << -3.5 << "-4";
    QTest::newRow("small positive") << 0.4 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("large") << 1e20 << "100000000000000000000";
    // 10^99 cannot be stored exactly as a double, so the expected digits are not the exact value
    // of the double this literal gives.
    QTest::newRow("huge, written as its decimal") << 1e99 << "1" + QString(99, u'0');
}

void TestNumbers::floorText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(::floorText(value), expected);
}

// Whole values get no fraction, the locale's decimal separator is used, and no group separators
// appear. 240.0/100 is not exactly 2.4, yet it is written as "2.4".
void TestNumbers::writeShortest_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("point: 240/100") << pointLocale() << 240.0 / 100 << "2.4";
    QTest::newRow("point: 1000/100") << pointLocale() << 1000.0 / 100 << "10";
    QTest::newRow("point: 155/100") << pointLocale() << 155.0 / 100 << "1.55";
    QTest::newRow("point: 501/4") << pointLocale() << 501.0 / 4 << "125.25";
    QTest::newRow("point: -8/4") << pointLocale() << -8.0 / 4 << "-2";
    QTest::newRow("point: no group separator") << pointLocale() << 1234567.0 << "1234567";
    QTest::newRow("point: zero") << pointLocale() << 0.0 << "0";
    QTest::newRow("comma: 501/4") << commaLocale() << 501.0 / 4 << "125,25";
    QTest::newRow("comma: 240/100") << commaLocale() << 240.0 / 100 << "2,4";
    QTest::newRow("comma: negative") << commaLocale() << -0.25 << "-0,25";
    QTest::newRow("comma: no group separator") << commaLocale() << 1234567.5 << "1234567,5";
}

void TestNumbers::writeShortest()
{
    QFETCH(QLocale, locale);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(::writeShortest(value, locale), expected);
}

QTEST_APPLESS_MAIN(TestNumbers)
#include "test_numbers.moc"
