// Reading the board's values: one parameter through its hidden read button,
// and "Mind KIOLVAS" with its two passes, the lone-blank message, the 16-bit
// and range checks, the scroll bars it moves and the boxes it empties.
#include "common/parametertable.h"
#include "link/controllerlink.h"
#include "params/parametereditor.h"
#include "sim/boardmodel.h"
#include "support/boardlines.h"
#include "support/editorrig.h"
#include "support/fakedevice.h"
#include "support/scripteddialogs.h"
#include "ui/form1.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

using Chunks = QList<QByteArray>;
using BoardLines::queryOf;
using BoardLines::trialLines;

namespace {

using Rig = EditorRig;

// Builds the exact write log that reading all values must produce: a query for every parameter
// from 0 to Count-1, then the same run again. Any extra, missing or reordered query makes the
// comparison fail.
Chunks twoPasses()
{
    Chunks lines;
    for (int pass = 0; pass < 2; ++pass) {
        for (int n = 0; n < ParameterTable::Count; ++n)
            lines << queryOf(n);
    }
    return lines;
}

// The board's replies to P0..P7 in the shape of its own answers.
QStringList replies(const QList<int> &values)
{
    // Each reply's parameter number comes from its place in the list, so replies({1000, 5130})
    // gives "P0 1000:\r\n" then "P1 5130:\r\n".
    QStringList texts;
    for (int n = 0; n < values.size(); ++n)
        texts << QStringLiteral("P%1 %2:\r\n").arg(n).arg(values.at(n));
    return texts;
}

// Takes the list by value and returns the changed copy, so calls can nest to swap several replies,
// as in "raw replies passed over".
QStringList replaced(QStringList texts, int n, const QString &reply)
{
    texts[n] = reply;
    return texts;
}

// Bar values before any read. Rows where a check stops early expect these from the failing
// parameter onward.
const QList<int> Start{1, 1, 1, 1, 1, 1, 256, 1};
// Also the values the rig's board model answers with, as the instant-test case relies on.
const QList<int> Board{1000, 5130, 1300, 120, 240, 600, 256, 1};

} // namespace

class TestReadParameters : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readButtonEmptiesThenShowsReply_data();
    void readButtonEmptiesThenShowsReply();
    void readAll_data();
    void readAll();
    void readAllWithInstantTestSendsTrialsForMovedBars();
    void toSigned16_data();
    void toSigned16();

private:
    // Made fresh in init and destroyed in cleanup, so no device log, responder or dialog record
    // carries over between rows.
    std::unique_ptr<Rig> m_rig;
};

void TestReadParameters::init()
{
    // Pins the default locale for every test, so any locale-aware conversion under test behaves
    // the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_rig = std::make_unique<Rig>();
    // The link must be open, or the queries would never reach the fake device and every write
    // comparison would fail.
    QCOMPARE(m_rig->link.openLink(), SerialDevice::OpenResult::Opened);
}

void TestReadParameters::cleanup()
{
    m_rig.reset();
}

void TestReadParameters::readButtonEmptiesThenShowsReply_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("shown");
    QTest::newRow("P0 worked example") << 0 << QByteArray("P0 1000:") << "1000";
    // -0.5 is floored, not rounded toward zero, so the box shows -1.
    QTest::newRow("P7 fraction floored") << 7 << QByteArray("P7 -0.5:\r\n") << "-1";
    // A reply that is not a number shows the text from the blank up to the colon, blank included.
    // Here that is the blank alone.
    QTest::newRow("P3 blank then colon") << 3 << QByteArray("P3 :") << " ";
    // With no blank before the colon, the whole raw reply is shown as it came.
    QTest::newRow("P5 colon without blank") << 5 << QByteArray("P5:77") << "P5:77";
    QTest::newRow("P2 not a number") << 2 << QByteArray("P2 x7:") << " x7";
    QTest::newRow("P1 beyond a double") << 1 << QByteArray("P1 1e999:") << " 1e999";
    // The whole number is shown as the box renders it, so 99999999999999999999 appears as
    // 100000000000000000000.
    QTest::newRow("P6 huge whole") << 6 << QByteArray("P6 99999999999999999999:") << "100000000000000000000";
}

void TestReadParameters::readButtonEmptiesThenShowsReply()
{
    QFETCH(int, n);
    QFETCH(QByteArray, reply);
    QFETCH(QString, shown);
    Rig &r = *m_rig;
    const ParameterControls c = r.window.parameterControls(n);
    // Filled beforehand so that its emptying can be seen.
    c.currentBox->setText(QStringLiteral("old"));
    // Starts as a value the box never holds, so the check still fails if no query is ever written.
    QString atQuery = QStringLiteral("not asked");
    // Records the box text at the moment the query goes out. This proves the box is emptied before
    // the write, not after the reply.
    r.device.onWrite = [&](const QByteArray &) { atQuery = c.currentBox->text(); };
    r.device.setResponder([&](const QByteArray &) { return reply; });

    c.readButton->click();

    QCOMPARE(r.device.writes, Chunks{queryOf(n)});
    QCOMPARE(atQuery, QString());
    QCOMPARE(c.currentBox->text(), shown);
}

void TestReadParameters::readAll_data()
{
    QTest::addColumn<QStringList>("secondPass");   // the board's replies to P0..P7
    QTest::addColumn<QList<int>>("bars");          // HScroll3..HScroll10 afterwards
    QTest::addColumn<QStringList>("newBoxes");     // Text10..Text17 afterwards
    QTest::addColumn<QStringList>("messages");     // all shown, application title
    QTest::addColumn<QString>("firstCurrentBox");  // Text1 afterwards

    // Eight empty strings: every new box is emptied when nothing stops the check.
    const QStringList none(8);

    QTest::newRow("all in range") << replies(Board) << Board << none << QStringList{} << "1000";
    // The check stops at the first failing value. Bars before P3 move, P3 onward keep their start
    // values. New boxes before P3 show the values read and the rest are empty.
    QTest::newRow("0 at P3 stops the check")
        << replies({1000, 5130, 1300, 0, 240, 600, 256, 1}) << QList<int>{1000, 5130, 1300, 1, 1, 1, 256, 1}
        << QStringList{"1000", "5130", "1300", "", "", "", "", ""}
        << QStringList{"Hibás P3 - (I gain) érték."} << "1000";
    // Text1 still shows the 0 read even though no bar moves.
    QTest::newRow("0 at P0 moves nothing")
        << replies({0, 5130, 1300, 120, 240, 600, 256, 1}) << Start << none
        << QStringList{"Hibás P0 - (velocity limit) érték."} << "0";
    // P7's 9999 is never checked: only the first failing parameter, P6, gets a message.
    QTest::newRow("P6 above its range") << replies({1000, 5130, 1300, 120, 240, 600, 5000, 9999})
                                        << QList<int>{1000, 5130, 1300, 120, 240, 600, 256, 1}
                                        << QStringList{"1000", "5130", "1300", "120", "240", "600", "", ""}
                                        << QStringList{"Hibás P6 - (gear ratio) érték."} << "1000";
    // -32768 passes as a 16-bit number (see toSigned16) but fails P7's own range.
    QTest::newRow("P7 at -32768 is a 16-bit number out of range")
        << replies({1000, 5130, 1300, 120, 240, 600, 256, -32768})
        << QList<int>{1000, 5130, 1300, 120, 240, 600, 256, 1}
        << QStringList{"1000", "5130", "1300", "120", "240", "600", "", ""}
        << QStringList{"Hibás P7 - (D gain) érték."} << "1000";
    // Values that are not 16-bit raise no message and do not stop the check. P1 and P7 keep 1
    // while the others move.
    QTest::newRow("over 32767 passed over") << replies({1000, 40000, 1300, 120, 240, 600, 256, 32768})
                                            << QList<int>{1000, 1, 1300, 120, 240, 600, 256, 1} << none
                                            << QStringList{} << "1000";
    QTest::newRow("under -32768 passed over") << replies({1000, 5130, -32769, 120, 240, 600, 256, 1})
                                              << QList<int>{1000, 5130, 1, 120, 240, 600, 256, 1} << none
                                              << QStringList{} << "1000";
    // A lone blank at P0 brings the "dddd" message and leaves Text1 holding the blank. The
    // remaining bars still move.
    QTest::newRow("lone blank at P0") << replaced(replies(Board), 0, "P0 :\r\n")
                                      << QList<int>{1, 5130, 1300, 120, 240, 600, 256, 1} << none
                                      << QStringList{"dddd"} << " ";
    // Both messages appear in order, and the 0 at P1 stops every bar from moving.
    QTest::newRow("lone blank at P0 and 0 at P1")
        << replaced(replaced(replies(Board), 0, "P0 :\r\n"), 1, "P1 0:\r\n") << Start << none
        << QStringList{"dddd", "Hibás P1 - (velocity feedback) érték."} << " ";
    // The lone-blank message belongs to P0 only. At P4 the bar is just left at 1.
    QTest::newRow("lone blank at P4 is no message") << replaced(replies(Board), 4, "P4 :\r\n")
                                                    << QList<int>{1000, 5130, 1300, 120, 1, 600, 256, 1}
                                                    << none << QStringList{} << "1000";
    // Replies that give no 16-bit number are skipped like out-of-range ones. Text1 keeps the raw
    // P0 reply with its line end.
    QTest::newRow("raw replies passed over")
        << replaced(replaced(replaced(replies(Board), 0, "P0:1000\r\n"), 2, "P2 x:\r\n"), 5, "P5 1e999:\r\n")
        << QList<int>{1, 5130, 1, 120, 240, 1, 256, 1} << none << QStringList{} << "P0:1000\r\n";
    // 0.9 is floored to 0 before the range check, so it fails like a 0.
    QTest::newRow("fraction floored before the check")
        << replaced(replies(Board), 3, "P3 0.9:\r\n") << QList<int>{1000, 5130, 1300, 1, 1, 1, 256, 1}
        << QStringList{"1000", "5130", "1300", "", "", "", "", ""}
        << QStringList{"Hibás P3 - (I gain) érték."} << "1000";
    // Every reply is the same run of non-text bytes. Nothing moves, no message appears, and Text1
    // shows the piece given.
    QTest::newRow("bytes that are no text") << QStringList(8, QString::fromLatin1("\xff\x00 \x01:\x7f", 6)) << Start
                                            << none << QStringList{} << QString::fromLatin1(" \x01", 2);
}

void TestReadParameters::readAll()
{
    QFETCH(QStringList, secondPass);
    QFETCH(QList<int>, bars);
    QFETCH(QStringList, newBoxes);
    QFETCH(QStringList, messages);
    QFETCH(QString, firstCurrentBox);
    Rig &r = *m_rig;
    Form1 &w = r.window;

    // The first pass gets other values: what counts is the second.
    int queries = 0;
    r.device.setResponder([&](const QByteArray &written) {
        // The parameter number is the digit after the "P" of the query, which holds for the
        // single-digit numbers 0 to 7.
        const int n = written.at(1) - '0';
        // The first eight queries, the first pass, get 7. A result that used them would show 7
        // where the second pass gave something else.
        const QString reply = queries++ < 8 ? QStringLiteral("P%1 7:\r\n").arg(n) : secondPass.at(n);
        return reply.toLatin1();
    });
    for (int n = 0; n < ParameterTable::Count; ++n) {
        const ParameterControls c = w.parameterControls(n);
        c.currentBox->setText(QStringLiteral("old"));
        // A preset value shows which boxes the read empties or fills.
        c.newBox->setText(QStringLiteral("77"));
    }
    // Must be back to Default afterwards in every row, including those that stop with a message.
    w.setMousePointer(Form1::MousePointer::Busy);

    w.Command3->click();

    QCOMPARE(r.device.writes, twoPasses());
    QList<int> barsAfter;
    QStringList newBoxesAfter;
    for (int n = 0; n < ParameterTable::Count; ++n) {
        const ParameterControls c = w.parameterControls(n);
        barsAfter << c.scrollBar->value();
        newBoxesAfter << c.newBox->text();
    }
    QCOMPARE(barsAfter, bars);
    QCOMPARE(newBoxesAfter, newBoxes);
    QCOMPARE(r.dialogs.texts(), messages);
    // Every message is informational, with an empty title.
    for (const ScriptedDialogs::Shown &shown : r.dialogs.shown) {
        QCOMPARE(shown.kind, ScriptedDialogs::Kind::Inform);
        QCOMPARE(shown.title, QString());
    }
    QCOMPARE(w.Text1->text(), firstCurrentBox);
    QCOMPARE(w.mousePointer(), Form1::MousePointer::Default);
}

void TestReadParameters::readAllWithInstantTestSendsTrialsForMovedBars()
{
    Rig &r = *m_rig;
    Form1 &w = r.window;
    r.device.answerWith(r.board);
    w.Check1->click();
    w.HScroll4->setValue(5130); // already where the board stands: no trial for P1
    // Drops the writes made while setting up, so only those of the read are compared.
    r.device.writes.clear();

    w.Command3->click();

    // P1, P6 and P7 already stand at the values read; every other bar moves
    // and sends its value back as a trial before the next one is looked at.
    Chunks expected = twoPasses();
    // The trials follow both passes in parameter order. P6 and P7 start at 256 and 1, which
    // already match the board.
    for (int n : {0, 2, 3, 4, 5})
        expected << trialLines(n, QByteArray::number(Board.at(n)));
    QCOMPARE(r.device.writes, expected);
    for (int n = 0; n < ParameterTable::Count; ++n) {
        const ParameterControls c = w.parameterControls(n);
        QCOMPARE(c.scrollBar->value(), Board.at(n));
        // Sending trials does not keep the new boxes from being emptied.
        QVERIFY(c.newBox->text().isEmpty());
        QCOMPARE(c.currentBox->text(), QString::number(Board.at(n)));
    }
    QVERIFY(r.dialogs.shown.isEmpty());
    QCOMPARE(w.mousePointer(), Form1::MousePointer::Default);
}

void TestReadParameters::toSigned16_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<int>("value");
    QTest::newRow("12") << "12" << true << 12;
    QTest::newRow("-3") << "-3" << true << -3;
    // The accepted range is -32768 to 32767, both ends included.
    QTest::newRow("32767") << "32767" << true << 32767;
    QTest::newRow("-32768") << "-32768" << true << -32768;
    QTest::newRow("32768") << "32768" << false << 0;
    QTest::newRow("-32769") << "-32769" << false << 0;
    QTest::newRow("huge whole") << "100000000000000000000" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    // Empty text and a lone blank are both "no number".
    QTest::newRow("lone blank") << " " << false << 0;
    QTest::newRow("raw reply") << "P0:1000\r\n" << false << 0;
    // A leading blank before non-digits does not make a number.
    QTest::newRow("value text") << " abc" << false << 0;
    QTest::newRow("beyond a double") << " 1e999" << false << 0;
}

void TestReadParameters::toSigned16()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(int, value);
    const auto converted = ParameterEditor::toSigned16(text);
    QCOMPARE(converted.has_value(), isNumber);
    // The value is read only when one is present, since isNumber is false for every row that gives
    // 0.
    if (isNumber)
        QCOMPARE(*converted, value);
}

QTEST_MAIN(TestReadParameters)
#include "test_readparameters.moc"
