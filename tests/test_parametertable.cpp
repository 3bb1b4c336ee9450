// The parameter rows: the table that ties every parameter to its controls,
// the scroll bars feeding the new value boxes, the instant-test check box,
// the cleaning of the new value boxes and clearing all boxes.
#include "common/parametertable.h"
#include "link/controllerlink.h"
#include "params/parametereditor.h"
#include "sim/boardmodel.h"
#include "support/boardlines.h"
#include "support/editorrig.h"
#include "support/fakedevice.h"
#include "support/scripteddialogs.h"
#include "ui/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <memory>

using Chunks = QList<QByteArray>;
using BoardLines::trialLines;

namespace {

// What the tests use as the system's window background colour, so that it
// differs from Text10's own white and from the marker colour below.
const QColor WindowBackground(0xE0, 0xE8, 0xF0);
// Put on a box before a change, to see whether the change touched it.
const QColor Marker(0x12, 0x34, 0x56);

using Rig = EditorRig;

// Sets the Base role, which a line edit paints its text area with, on the box's own palette. Tests
// put Marker on a box this way before a change.
void setBackground(QLineEdit *box, const QColor &colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

// Reads the same Base role back, so a compare shows whether a change replaced Marker with the
// window background or left it.
QColor background(const QLineEdit *box)
{
    return box->palette().color(QPalette::Base);
}

// Empty, or a whole number that a trial can send as it is.
bool isEmptyOrSendable(const QString &text)
{
    // The pattern takes an optional minus and digits with no leading zero, so "0", "-0", "007" and
    // "+5" fail. The length check counts the minus: "-9999" (5 characters) passes and "100000" (6)
    // fails.
    static const QRegularExpression whole(QStringLiteral("^-?[1-9][0-9]*$"));
    return text.isEmpty() || (text.size() <= 5 && whole.match(text).hasMatch());
}

} // namespace

// Each test drives the window's controls and then inspects what the fake device was sent, the
// board model's values and the dialogs shown.
class TestParameterTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tableTiesEachParameterToItsControls_data();
    void tableTiesEachParameterToItsControls();
    void editorStartsSilentWithBlackCaption();
    void everyRowIsWired_data();
    void everyRowIsWired();

    void scrollActionPutsPositionIntoBox_data();
    void scrollActionPutsPositionIntoBox();
    void draggedThumbCountsOnlyOnRelease();
    void instantTestSendsOneTrialPerChange_data();
    void instantTestSendsOneTrialPerChange();
    void checkBoxCaptionShowsState();

    void cleansNewValue_data();
    void cleansNewValue();
    void anyTextEndsEmptyOrSendable_data();
    void anyTextEndsEmptyOrSendable();

    void clearAllBoxesEmptiesBoxesOnly();

private:
    // Built in init and destroyed in cleanup, so no window state, recorded write or shown dialog
    // carries over between test functions or data rows.
    std::unique_ptr<Rig> m_rig;
};

// The application palette's Base colour is set once for the run. The tests expect a cleaned box to
// take this colour, distinct from Marker.
void TestParameterTable::initTestCase()
{
    QPalette system = QApplication::palette();
    system.setColor(QPalette::Base, WindowBackground);
    QApplication::setPalette(system);
}

void TestParameterTable::init()
{
    // Number cleaning follows the default locale, as the hu_HU rows of cleansNewValue show, so
    // en_US is pinned before the window is built.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_rig = std::make_unique<Rig>();
    // The link must open, and the fake device answers from the board model, so read, test and save
    // clicks get the board's replies.
    QCOMPARE(m_rig->link.openLink(), SerialDevice::OpenResult::Opened);
    m_rig->device.answerWith(m_rig->board);
}

void TestParameterTable::cleanup()
{
    m_rig.reset();
    // Some data rows switch the default locale; it is put back so the next test starts in en_US.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestParameterTable::tableTiesEachParameterToItsControls_data()
{
    // Each row lists the definition's fields and the object names of the seven controls in the
    // column comment's order. The names do not follow one pattern: P0's save button is Command12,
    // while P1's test button is Command13. The full list catches a row wired to a neighbour's
    // control.
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("listKey");
    QTest::addColumn<QString>("rangeMessage");
    QTest::addColumn<QStringList>("controls"); // label, current, read, bar, new, TESZT, MENT

    QTest::newRow("P0") << 0 << "P0" << "P0 - (velocity limit)" << "velocity limit" << 1000 << 1 << "P0:"
                        << "Hibás P0 - (velocity limit) érték."
                        << QStringList{"Label1", "Text1", "Command4", "HScroll3", "Text10", "Command1", "Command12"};
    QTest::newRow("P1") << 1 << "P1" << "P1 - (velocity feedback)" << "velocity feedback" << 9999 << 1 << "P1:"
                        << "Hibás P1 - (velocity feedback) érték."
                        << QStringList{"Label2", "Text2", "Command5", "HScroll4", "Text11", "Command13", "Command2"};
    QTest::newRow("P2") << 2 << "P2" << "P2 - (P gain)" << "P gain" << 9999 << 1 << "P2:"
                        << "Hibás P2 - (P gain) érték."
                        << QStringList{"Label3", "Text3", "Command6", "HScroll5", "Text12", "Command14", "Command21"};
    QTest::newRow("P3") << 3 << "P3" << "P3 - (I gain)" << "I gain" << 1000 << 1 << "P3:"
                        << "Hibás P3 - (I gain) érték."
                        << QStringList{"Label4", "Text4", "Command7", "HScroll6", "Text13", "Command15", "Command22"};
    QTest::newRow("P4") << 4 << "P4" << "P4 - (torque limit)" << "torque limit" << 1000 << 1 << "P4:"
                        << "Hibás P4 - (torque limit) érték."
                        << QStringList{"Label5", "Text5", "Command8", "HScroll7", "Text14", "Command16", "Command23"};
    QTest::newRow("P5") << 5 << "P5" << "P5 - (EMF)" << "EMF" << 9999 << 1 << "P5:"
                        << "Hibás P5 - (EMF) érték."
                        << QStringList{"Label6", "Text6", "Command9", "HScroll8", "Text15", "Command17", "Command24"};
    QTest::newRow("P6") << 6 << "P6" << "P6 - (gear ratio)" << "gear ratio" << 4096 << 256 << "P6:"
                        << "Hibás P6 - (gear ratio) érték."
                        << QStringList{"Label7", "Text7", "Command10", "HScroll9", "Text16", "Command18", "Command25"};
    QTest::newRow("P7") << 7 << "P7" << "P7 - (D gain)" << "D gain" << 9999 << 1 << "P7:"
                        << "Hibás P7 - (D gain) érték."
                        << QStringList{"Label8", "Text8", "Command11", "HScroll10", "Text17", "Command19", "Command26"};
}

void TestParameterTable::tableTiesEachParameterToItsControls()
{
    QFETCH(int, n);
    QFETCH(QString, code);
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QFETCH(int, maximum);
    QFETCH(int, start);
    QFETCH(QString, listKey);
    QFETCH(QString, rangeMessage);
    QFETCH(QStringList, controls);

    // Every row has minimum 1. The maxima differ, and P6 alone starts at 256.
    const ParameterDefinition &row = ParameterTable::row(n);
    QCOMPARE(row.index, n);
    QCOMPARE(row.code, code);
    QCOMPARE(row.caption, caption);
    QCOMPARE(row.name, name);
    QCOMPARE(row.minimum, 1);
    QCOMPARE(row.maximum, maximum);
    QCOMPARE(row.startPosition, start);
    QCOMPARE(row.listKey, listKey);
    QCOMPARE(row.rangeMessage, rangeMessage);

    // The controls come from the window, so this checks that the window's mapping agrees with
    // ParameterTable and that each bar got its row's range and start.
    const ParameterControls c = m_rig->window.parameterControls(n);
    const QStringList names{c.nameLabel->objectName(), c.currentBox->objectName(), c.readButton->objectName(),
                            c.scrollBar->objectName(), c.newBox->objectName(),     c.testButton->objectName(),
                            c.saveButton->objectName()};
    QCOMPARE(names, controls);
    QCOMPARE(c.nameLabel->text(), caption);
    QCOMPARE(c.readButton->text(), code + QStringLiteral(" Kiolvas"));
    QCOMPARE(c.scrollBar->minimum(), 1);
    QCOMPARE(c.scrollBar->maximum(), maximum);
    QCOMPARE(c.scrollBar->value(), start);
}

void TestParameterTable::editorStartsSilentWithBlackCaption()
{
    // Wiring the rows sends nothing to the board, and the check box caption
    // starts black whatever the desktop's text colour.
    QCOMPARE(m_rig->window.Check1->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    QVERIFY(m_rig->device.writes.isEmpty());
}

void TestParameterTable::everyRowIsWired_data()
{
    QTest::addColumn<int>("n");
    // One data row per parameter, so a row added to ParameterTable is covered without editing this
    // list.
    for (int n = 0; n < ParameterTable::Count; ++n)
        QTest::addRow("P%d", n) << n;
}

void TestParameterTable::everyRowIsWired()
{
    QFETCH(int, n);
    Rig &r = *m_rig;
    const ParameterControls c = r.window.parameterControls(n);
    // A single step adds 1 to the start position: "2" for P0 and "257" for P6. With Check1
    // unticked, nothing is sent.
    const int start = c.scrollBar->value();
    const QByteArray query = "P" + QByteArray::number(n) + "\r";

    c.scrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(c.newBox->text(), QString::number(start + 1));
    QVERIFY(r.device.writes.isEmpty());

    // The text passes through the same cleaning as in cleansNewValue, so the leading zeros go.
    c.newBox->setText(QStringLiteral("007"));
    QCOMPARE(c.newBox->text(), QStringLiteral("7"));

    // Read sends "Pn\r" and fills the current box with the board model's start value for that
    // parameter.
    c.readButton->click();
    QCOMPARE(r.device.writes, Chunks{query});
    QCOMPARE(c.currentBox->text(), QString::number(BoardModel::StartValues.at(n)));

    r.device.writes.clear();
    // Test sends the trial lines for the cleaned "7".
    c.testButton->click();
    QCOMPARE(r.device.writes, trialLines(n, "7"));

    r.device.writes.clear();
    // Save's writes include "7\rW 0\r", after which the board model holds 7 for this parameter. A
    // successful save shows no dialog.
    c.saveButton->click();
    QVERIFY(r.device.writes.contains(QByteArray("7\rW 0\r")));
    QCOMPARE(r.board.storedValue(n), 7);
    QVERIFY(r.dialogs.shown.isEmpty());
}

void TestParameterTable::scrollActionPutsPositionIntoBox_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("box"); // empty: no change reached the box

    using A = QAbstractSlider;
    // A single step moves 1 and a page step 10, clamped to the bar's range: 995 plus 10 gives
    // 1000, and 5 minus 10 gives 1. An empty expected box means the step could not move the bar
    // and nothing was written.
    QTest::newRow("right arrow of HScroll3 at 1") << 0 << 1 << int(A::SliderSingleStepAdd) << "2";
    QTest::newRow("trough right of HScroll3 at 1") << 0 << 1 << int(A::SliderPageStepAdd) << "11";
    QTest::newRow("trough right stops at the end") << 0 << 995 << int(A::SliderPageStepAdd) << "1000";
    QTest::newRow("left arrow at the minimum") << 0 << 1 << int(A::SliderSingleStepSub) << "";
    QTest::newRow("right arrow at the maximum") << 3 << 1000 << int(A::SliderSingleStepAdd) << "";
    QTest::newRow("trough left stops at 1") << 1 << 5 << int(A::SliderPageStepSub) << "1";
    QTest::newRow("left arrow of HScroll4") << 1 << 5000 << int(A::SliderSingleStepSub) << "4999";
    QTest::newRow("right arrow of HScroll9 at its start") << 6 << 256 << int(A::SliderSingleStepAdd) << "257";
    QTest::newRow("trough right of HScroll10") << 7 << 9000 << int(A::SliderPageStepAdd) << "9010";
}

void TestParameterTable::scrollActionPutsPositionIntoBox()
{
    QFETCH(int, n);
    QFETCH(int, from);
    QFETCH(int, action);
    QFETCH(QString, box);
    Rig &r = *m_rig;
    const ParameterControls c = r.window.parameterControls(n);
    // The bar is placed first and the box emptied after, so the box shows only what the triggered
    // action writes.
    c.scrollBar->setValue(from);
    c.newBox->setText(QString());

    c.scrollBar->triggerAction(QAbstractSlider::SliderAction(action));

    QCOMPARE(c.newBox->text(), box);
    QVERIFY(r.device.writes.isEmpty());
}

// While the thumb is held, position changes reach neither Text10 nor the device. On release, the
// last position 500 goes into Text10, one trial is sent and the board's working value becomes 500.
void TestParameterTable::draggedThumbCountsOnlyOnRelease()
{
    Rig &r = *m_rig;
    r.window.Check1->setChecked(true);
    QScrollBar *bar = r.window.HScroll3;

    bar->setSliderDown(true);
    bar->setSliderPosition(300);
    bar->setSliderPosition(500);
    QVERIFY(r.window.Text10->text().isEmpty());
    QVERIFY(r.device.writes.isEmpty());

    bar->setSliderDown(false);
    QCOMPARE(r.window.Text10->text(), QStringLiteral("500"));
    QCOMPARE(r.device.writes, trialLines(0, "500"));
    QCOMPARE(r.board.workingValue(0), 500);
}

void TestParameterTable::instantTestSendsOneTrialPerChange_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("arrow") << int(QAbstractSlider::SliderSingleStepAdd) << QByteArray("2");
    QTest::newRow("trough") << int(QAbstractSlider::SliderPageStepAdd) << QByteArray("11");
}

void TestParameterTable::instantTestSendsOneTrialPerChange()
{
    QFETCH(int, action);
    QFETCH(QByteArray, value);
    Rig &r = *m_rig;
    // Clicking ticks Check1, and with it ticked one bar action sends exactly one set of trial
    // lines. Both the new box Text10 and the current box Text1 then show the value.
    r.window.Check1->click();
    QVERIFY(r.window.Check1->isChecked());

    r.window.HScroll3->triggerAction(QAbstractSlider::SliderAction(action));
    QCOMPARE(r.device.writes, trialLines(0, value));
    QCOMPARE(r.window.Text10->text(), QString::fromLatin1(value));
    QCOMPARE(r.window.Text1->text(), QString::fromLatin1(value));
    // After the trial the pointer is back to Default.
    QCOMPARE(r.window.mousePointer(), Form1::MousePointer::Default);

    // A step that cannot move the bar sends nothing.
    r.device.writes.clear();
    r.window.HScroll3->setValue(1);
    // Moving to 1 from 2 or 11 is itself a change and sends a trial, so the writes are cleared
    // again before the step at the minimum.
    r.device.writes.clear();
    r.window.HScroll3->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QVERIFY(r.device.writes.isEmpty());
}

void TestParameterTable::checkBoxCaptionShowsState()
{
    Rig &r = *m_rig;
    QCheckBox *box = r.window.Check1;
    // Sized to its hint, so the grabbed image holds the whole caption.
    box->resize(box->sizeHint());
    const auto hasRedText = [box] {
        const QImage image = box->grab().toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // A pixel counts as red only when red is above 200 and green and blue are below
                // 80. This lets antialiased edges of red text count, while black text and the
                // background colours used here do not.
                if (pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80)
                    return true;
            }
        }
        return false;
    };
    QVERIFY(!hasRedText());

    box->click();
    QVERIFY(box->isChecked());
    // Ticking turns the caption's WindowText red and unticking turns it black again; neither sends
    // anything.
    QCOMPARE(box->palette().color(QPalette::WindowText), QColor(0xFF, 0x00, 0x00));
    QVERIFY(hasRedText());

    box->click();
    QVERIFY(!box->isChecked());
    QCOMPARE(box->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x00));
    QVERIFY(!hasRedText());
    QVERIFY(r.device.writes.isEmpty());
}

void TestParameterTable::cleansNewValue_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("windowBackground"); // false: the colour is left alone

    // The shared rows run once per locale. `after` is the box text after cleaning, and
    // windowBackground says the background was reset. Text that cleans to empty ("0", "00", "abc",
    // an emptied box) gets the window background. A kept number, or an empty box staying empty,
    // leaves Marker. Text longer than 5 is cut to its first 5 characters.
    const struct
    {
        const char *name;
        const char *before;
        const char *given;
        const char *after;
        bool windowBackground;
    } shared[] = {
        {"1000", "", "1000", "1000", false},
        {"1000 followed by a comma", "", "1000,", "1000", false},
        {"007", "", "007", "7", false},
        {"blank and 5", "", " 5", "5", false},
        {"0", "", "0", "", true},
        {"00", "", "00", "", true},
        {"-3", "", "-3", "-3", false},
        {"abc", "", "abc", "", true},
        {"emptied", "5", "", "", true},
        {"empty to empty", "", "", "", false},
        {"longer than 5 keeps the first 5", "", "1234567", "12345", false},
    };
    // Rows rotate over boxes 0, 3, 6 and 7 with i % 4, so the cases spread over several
    // parameters. For example, the fifth row, "0", has i = 4 and lands on box 0.
    const int boxes[] = {0, 3, 6, 7};
    for (const char *locale : {"en_US", "hu_HU"}) {
        int i = 0;
        for (const auto &row : shared) {
            QTest::addRow("%s: %s", locale, row.name) << locale << boxes[i++ % 4] << row.before << row.given
                                                      << row.after << row.windowBackground;
        }
    }

    // Decimal point, comma groups.
    QTest::newRow("en_US: 1,5 reads as 15") << "en_US" << 0 << "" << "1,5" << "15" << false;
    QTest::newRow("en_US: 12.7") << "en_US" << 1 << "" << "12.7" << "12" << false;
    QTest::newRow("en_US: 0.4") << "en_US" << 2 << "" << "0.4" << "" << true;
    QTest::newRow("en_US: -3.5") << "en_US" << 5 << "" << "-3.5" << "-4" << false;
    // Decimal comma.
    QTest::newRow("hu_HU: 12,7") << "hu_HU" << 0 << "" << "12,7" << "12" << false;
    QTest::newRow("hu_HU: 1,5") << "hu_HU" << 1 << "" << "1,5" << "1" << false;
    QTest::newRow("hu_HU: 0,4") << "hu_HU" << 2 << "" << "0,4" << "" << true;
    QTest::newRow("hu_HU: -3,5") << "hu_HU" << 4 << "" << "-3,5" << "-4" << false;
}

void TestParameterTable::cleansNewValue()
{
    QFETCH(QString, locale);
    QFETCH(int, n);
    QFETCH(QString, before);
    QFETCH(QString, given);
    QFETCH(QString, after);
    QFETCH(bool, windowBackground);
    QLocale::setDefault(QLocale(locale));

    QLineEdit *box = m_rig->window.parameterControls(n).newBox;
    box->setText(before);
    // Marker goes on after `before` is set, so only the change to `given` can alter the colour.
    setBackground(box, Marker);

    box->setText(given);

    QCOMPARE(box->text(), after);
    QCOMPARE(background(box), windowBackground ? WindowBackground : Marker);
    QVERIFY(m_rig->device.writes.isEmpty());
}

void TestParameterTable::anyTextEndsEmptyOrSendable_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("given");
    for (const char *locale : {"en_US", "hu_HU"}) {
        // The inputs mix exponents, lone signs and separators, non-finite words, blanks, overlong
        // numbers and two multibyte UTF-8 inputs. Whatever the cleaning makes of each, the kept
        // text must be empty or a short whole number.
        for (const char *given : {"1e999", "-1e99", "9e307", "1e-99", "-1e-9", "1.5e3", "1e5", "-0", "0.0", "+",
                                  "-", ".", ",", "e5", "1e", "nan", "inf", "-inf", " ", "12 34", "1-2",
                                  "\t7\t", "99999", "-9999", "100000", "abcdef", "1\xc2\xa0" "000",
                                  "\xe2\x88\x92" "5"}) {
            QTest::addRow("%s: [%s]", locale, given) << locale << QString::fromUtf8(given);
        }
    }
}

void TestParameterTable::anyTextEndsEmptyOrSendable()
{
    QFETCH(QString, locale);
    QFETCH(QString, given);
    QLocale::setDefault(QLocale(locale));
    Rig &r = *m_rig;

    // Text12 is P2's new box and Command14 its test button, as the table test lists.
    r.window.Text12->setText(given);
    const QString kept = r.window.Text12->text();
    QVERIFY2(isEmptyOrSendable(kept), qPrintable(kept));

    // An empty box makes the test button show the no-value dialog; a kept number is sent unchanged
    // in P2's trial lines. In both cases the click leaves the box text as it was.
    r.window.Command14->click();
    if (kept.isEmpty())
        QCOMPARE(r.dialogs.texts(), QStringList{QStringLiteral("Nincs érték megadva.")});
    else
        QCOMPARE(r.device.writes, trialLines(2, kept.toLatin1()));
    QCOMPARE(r.window.Text12->text(), kept);
}

void TestParameterTable::clearAllBoxesEmptiesBoxesOnly()
{
    Rig &r = *m_rig;
    Form1 &w = r.window;
    w.Check1->setChecked(true);
    w.HScroll5->setValue(40); // sends a trial with Check1 ticked
    r.device.writes.clear();
    // Every current box gets text, every new box but P7's gets a number, and all new boxes get
    // Marker.
    for (int n = 0; n < ParameterTable::Count; ++n) {
        const ParameterControls c = w.parameterControls(n);
        c.currentBox->setText(QStringLiteral("x%1").arg(n));
        if (n != 7)
            c.newBox->setText(QString::number(100 + n));
        setBackground(c.newBox, Marker);
    }

    // Command35 empties every current and new box. New boxes that changed get the window
    // background. The bars, Check1 and the device are untouched, even with Check1 ticked.
    w.Command35->click();

    for (int n = 0; n < ParameterTable::Count; ++n) {
        const ParameterControls c = w.parameterControls(n);
        QVERIFY(c.currentBox->text().isEmpty());
        QVERIFY(c.newBox->text().isEmpty());
        // The box that was empty already is no change and keeps its colour.
        QCOMPARE(background(c.newBox), n == 7 ? Marker : WindowBackground);
    }
    QCOMPARE(w.HScroll5->value(), 40);
    QCOMPARE(w.HScroll9->value(), 256);
    QVERIFY(w.Check1->isChecked());
    QVERIFY(r.device.writes.isEmpty());
    QVERIFY(r.dialogs.shown.isEmpty());
}

// The tests build widgets, so the run needs a QApplication.
QTEST_MAIN(TestParameterTable)
#include "test_parametertable.moc"
