// The text of a saved parameter row: how the program writes it, and how the
// value of each parameter is found in a row, whoever wrote it.
#include "paramlist/parameterrow.h"

#include <QTest>

namespace {

// Stands for a missing value in the tables below; no row here holds it.
const QString Missing = QStringLiteral("(missing)");

// Looks up keys 0 to 7 in turn and puts Missing wherever findValue returns no value. A test can
// then check all eight lookups with one compare, and a row with fewer keys still yields eight
// entries.
QStringList allValues(const QString &row)
{
    QStringList values;
    for (int k = 0; k < 8; ++k) {
        const std::optional<QString> value = ParameterRow::findValue(row, k);
        values << (value ? *value : Missing);
    }
    return values;
}

} // namespace

class TestParameterRow : public QObject
{
    Q_OBJECT

private slots:
    void formatsRow_data();
    void formatsRow();
    void findsValues_data();
    void findsValues();
    void findsValuesInLongRows();
    void writtenRowsReadBack();
};

void TestParameterRow::formatsRow_data()
{
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("row");

    // Each row gives a comment, the eight values in key order and the exact text formatRow must
    // produce: "< ", the comment, " > ", then the pairs P0:value to P7:value joined by commas,
    // then <end>.
    QTest::newRow("example row")
        << QStringLiteral("Komment")
        << QStringList{"1000", "5130", "1300", "120", "240", "600", "256", "1"}
        << QStringLiteral("< Komment > P0:1000,P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1<end>");
    // The comment and values appear verbatim even when they hold " > ", a key, a comma or <end>.
    // For example, the comment "  a > P3:<end>, " behind "< " and before " > " gives "<   a >
    // P3:<end>,  > P0:".
    QTest::newRow("comment and values taken exactly, nothing escaped")
        << QStringLiteral("  a > P3:<end>, ")
        << QStringList{"-3", " 5", "", "x,y", "1", "2", "3", "4<end>"}
        << QStringLiteral("<   a > P3:<end>,  > P0:-3,P1: 5,P2:,P3:x,y,P4:1,P5:2,P6:3,P7:4<end><end>");
    QTest::newRow("Hungarian comment")
        << QStringLiteral("Hangolás őszi ű")
        << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}
        << QStringLiteral("< Hangolás őszi ű > P0:1,P1:2,P2:3,P3:4,P4:5,P5:6,P6:7,P7:8<end>");
}

// The list is copied into a Values array by index 0 to 7, so every table row must list exactly
// eight values.
void TestParameterRow::formatsRow()
{
    QFETCH(QString, comment);
    QFETCH(QStringList, values);
    QFETCH(QString, row);
    ParameterRow::Values array;
    for (int k = 0; k < 8; ++k)
        array[k] = values[k];
    QCOMPARE(ParameterRow::formatRow(comment, array), row);
}

// The rows show how a value is found. The value of Pk runs from the first "Pk:" in the row to the
// first "P(k+1):" in the row, and for P7 to the first "<end>". It is missing when either mark is
// absent or the end mark lies before the start, and an empty value between adjacent marks still
// counts as found. For example, in "P1:5,P0:4,P2:3" the first "P1:" lies before the first "P0:",
// so P0 is missing, while P1 takes "5,P0:4,".
void TestParameterRow::findsValues_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("example row")
        << QStringLiteral("< Komment > P0:1000,P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1<end>")
        << QStringList{"1000,", "5130,", "1300,", "120,", "240,", "600,", "256,", "1"};
    QTest::newRow("eight empty values")
        << QStringLiteral("P0:P1:P2:P3:P4:P5:P6:P7:<end>")
        << QStringList{"", "", "", "", "", "", "", ""};
    QTest::newRow("lower-case keys")
        << QStringLiteral("< Komment > p0:1000,p1:5130,p2:1300,p3:120,p4:240,p5:600,p6:256,p7:1<end>")
        << QStringList{Missing, Missing, Missing, Missing, Missing, Missing, Missing, Missing};
    // The search is case-sensitive: "p0:" is not a key, so only P0 goes missing here.
    QTest::newRow("only P0 in lower case")
        << QStringLiteral("< Komment > p0:1000,P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1<end>")
        << QStringList{Missing, "5130,", "1300,", "120,", "240,", "600,", "256,", "1"};
    QTest::newRow("no end mark")
        << QStringLiteral("< Komment > P0:1000,P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1")
        << QStringList{"1000,", "5130,", "1300,", "120,", "240,", "600,", "256,", Missing};
    // The first "P2:" sits in the comment, ahead of the first "P1:", so P1 has no end and is
    // missing, while P2 reaches from the comment to the real "P3:".
    QTest::newRow("comment holding P2:")
        << QStringLiteral("< a P2: b > P0:1000,P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1<end>")
        << QStringList{"1000,", Missing, " b > P0:1000,P1:5130,P2:1300,", "120,", "240,", "600,", "256,", "1"};
    QTest::newRow("comment holding P0:")
        << QStringLiteral("< x P0: y > P0:1000,P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1<end>")
        << QStringList{" y > P0:1000,", "5130,", "1300,", "120,", "240,", "600,", "256,", "1"};
    // The first "<end>" is in the comment, before "P7:", so only P7 is lost.
    QTest::newRow("comment holding the end mark")
        << QStringLiteral("< <end> > P0:1000,P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1<end>")
        << QStringList{"1000,", "5130,", "1300,", "120,", "240,", "600,", "256,", Missing};
    QTest::newRow("keys out of order")
        << QStringLiteral("P1:5,P0:4,P2:3,P3:2,P4:1,P5:0,P6:9,P7:8<end>")
        << QStringList{Missing, "5,P0:4,", "3,", "2,", "1,", "0,", "9,", "8"};
    QTest::newRow("text before P0: and after the end mark")
        << QStringLiteral("P 0 P1 text P0:1,P1:2,P2:3,P3:4,P4:5,P5:6,P6:7,P7:8<end> and P0:9<end>")
        << QStringList{"1,", "2,", "3,", "4,", "5,", "6,", "7,", "8"};
    QTest::newRow("no marks, other separators, blanks kept")
        << QStringLiteral("P0: 12 ;P1:-3P2:word P3:1.5|P4:P5:0 P6:00P7: 7 <end>")
        << QStringList{" 12 ;", "-3", "word ", "1.5|", "", "0 ", "00", " 7 "};
    QTest::newRow("empty row")
        << QString()
        << QStringList{Missing, Missing, Missing, Missing, Missing, Missing, Missing, Missing};
}

void TestParameterRow::findsValues()
{
    QFETCH(QString, row);
    QFETCH(QStringList, values);
    QCOMPARE(allValues(row), values);
}

// The comment pushes P0: past offset 70 000, and its value spans 40 000 characters. Every key must
// still be found and every value cut at the right place, with P0's value keeping its trailing
// comma as in short rows.
void TestParameterRow::findsValuesInLongRows()
{
    // Far beyond 32 766 characters, before and inside the values.
    const QString comment(70000, u'x');
    const QString longValue(40000, u'7');
    const QString row = QStringLiteral("< ") + comment + QStringLiteral(" > P0:") + longValue
                        + QStringLiteral(",P1:2,P2:3,P3:4,P4:5,P5:6,P6:7,P7:8<end>");
    QCOMPARE(allValues(row), (QStringList{longValue + u',', "2,", "3,", "4,", "5,", "6,", "7,", "8"}));
}

// The comment holds "<" and ">" but no key, so nothing in it disturbs the lookup. Each value comes
// back with the comma formatRow put after it, so the empty third value reads back as ",", and only
// P7, ended by <end>, has none.
void TestParameterRow::writtenRowsReadBack()
{
    const ParameterRow::Values values{"1000", "5130", "", "120", "-3", "abc", "256", "1"};
    const QString row = ParameterRow::formatRow(QStringLiteral("Próba < 1 >"), values);
    QCOMPARE(allValues(row), (QStringList{"1000,", "5130,", ",", "120,", "-3,", "abc,", "256,", "1"}));
}

QTEST_APPLESS_MAIN(TestParameterRow)
#include "test_parameterrow.moc"
