// The hover help: every control's text in the status bar, driven by real
// mouse moves over the shown window; backgrounds, controls without help,
// and the figures computed from the torque limit and step count boxes.
#include "ui/form1.h"
#include "ui/hoverhelp.h"
#include "ui/statusbar.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace {

// Set before each move, so that "unchanged" can be told from any rule's text.
const QString Untouched = QStringLiteral("-- untouched --");
// Panel text when the mouse is over the window's or a frame's background; the background and frame
// tests compare against exactly this string.
const QString Background = QStringLiteral("Segítség helye...");

// Fixed start of Text5's help when its box holds a number; the box value divided by 100 and then
// Amper follow. For example, 155 reads as 1.55.
const QString Text5Prefix = QStringLiteral(
    "Microcontrollerben jelenleg használt torque limit (nyomaték határ) érték. Motor max áram : ");
// Text14 uses the same scheme as Text5: the box value divided by 100 between this prefix and
// Amper. For example, 240 gives 2.4 and 1000 gives 10.
const QString Text14Prefix = QStringLiteral("Új torque limit (nyomaték határ) érték. Motor max áram : ");
const QString Amper = QStringLiteral(" Amper");
// Text9's help puts the box value divided by 4 between StepPrefix and StepSuffix. For example, 500
// gives 125.
const QString StepPrefix = QStringLiteral("Léptetés P0 sebességen parancs esetén (");
const QString StepSuffix = QStringLiteral(") lépést lép a motor majd megáll.");

// The default locale picks the decimal sign in computed figures: 2.4 with PointLocale, 2,4 with
// CommaLocale.
const QLocale PointLocale(QLocale::English, QLocale::UnitedStates);
const QLocale CommaLocale(QLocale::Hungarian, QLocale::Hungary);

} // namespace

// QtTest fixture in which every test function, and every data row, gets a freshly built and shown
// window with its own HoverHelp.
class TestHoverHelp : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row.
    void init();
    void cleanup();

    void fixedText_data();
    void fixedText();
    void background_data();
    void background();
    void noHelpLeavesText_data();
    void noHelpLeavesText();
    void labelUnderABoxKeepsTheBoxText();
    void labelInsideAFrameKeepsTheFrameText();
    void computedText_data();
    void computedText();
    void moveWithButtonHeld();

private:
    // Looks up a widget by object name. The window's own name gives the window itself.
    QWidget *control(const QString &name) const;
    // Reads what the hover help last wrote into the status bar's help panel.
    QString help() const { return m_window->StatusBar1->helpPanel->text(); }
    // Puts the mouse somewhere without help, marks the panel, then moves to
    // at (the centre when null) over target.
    void moveOnto(QWidget *target, QPoint at = QPoint());

    // Created in init and destroyed in cleanup, so no test sees another test's text or mouse
    // state.
    std::unique_ptr<Form1> m_window;
    // Built on the window, so it must not outlive it; cleanup resets it first.
    std::unique_ptr<HoverHelp> m_help;
};

// The point locale is made the default again before each row, because computedText changes it per
// row. The window must be exposed before any QTest::mouseMove, or the moves would reach no real
// widget.
void TestHoverHelp::init()
{
    QLocale::setDefault(PointLocale);
    m_window = std::make_unique<Form1>();
    m_help = std::make_unique<HoverHelp>(*m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// Drops the helper before the window it was built on. Both are gone before the next init builds
// new ones.
void TestHoverHelp::cleanup()
{
    m_help.reset();
    m_window.reset();
}

// findChild searches only children, never the object itself, so the window's name is checked
// first; background_data's "Form1" rows rely on this. Returns null when nothing matches, and
// callers QVERIFY that.
QWidget *TestHoverHelp::control(const QString &name) const
{
    return name == m_window->objectName() ? m_window.get() : m_window->findChild<QWidget *>(name);
}

// After the move and the mark, the panel reads Untouched if the move onto target set no text;
// otherwise it shows the rule's text for that move.
void TestHoverHelp::moveOnto(QWidget *target, QPoint at)
{
    // portPanel is one of the controls without help, so this move leaves the panel alone. It also
    // makes the following move start from a different point.
    QTest::mouseMove(m_window->StatusBar1->portPanel);
    m_help->setHelpText(Untouched);
    QTest::mouseMove(target, at.isNull() ? target->rect().center() : at);
}

// Texts are compared character for character, including spaces before full stops and List1's
// trailing space, so any change to a control's help must be copied here exactly.
void TestHoverHelp::fixedText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Text1") << "Text1" << QStringLiteral("Microcontrollerben jelenleg használt velocity limit (sebesség határ) érték");
    QTest::newRow("Text2") << "Text2" << QStringLiteral("Microcontrollerben jelenleg használt velocity feedback (sebesség visszajelzés) érték");
    QTest::newRow("Text3") << "Text3" << QStringLiteral("Microcontrollerben jelenleg használt P gain (P tag) érték");
    QTest::newRow("Text4") << "Text4" << QStringLiteral("Microcontrollerben jelenleg használt I gain (I tag) érték");
    QTest::newRow("Text6") << "Text6" << QStringLiteral("Microcontrollerben jelenleg használt EMF érték");
    QTest::newRow("Text7") << "Text7" << QStringLiteral("Microcontrollerben jelenleg használt gear ratio érték .");
    QTest::newRow("Text8") << "Text8" << QStringLiteral("Microcontrollerben jelenleg használt D gain (D tag) érték");
    QTest::newRow("Text10") << "Text10" << QStringLiteral("Új velocity limit értéket itt adhatsz meg .  Scroll bar értéke ide kerül.");
    QTest::newRow("Text11") << "Text11" << QStringLiteral("Új velocity feedback értéket itt adhatsz meg .  Scroll bar értéke ide kerül.");
    QTest::newRow("Text12") << "Text12" << QStringLiteral("Új P gain értéket itt adhatsz meg . Scroll bar értéke ide kerül.");
    QTest::newRow("Text13") << "Text13" << QStringLiteral("Új I gain értéket itt adhatsz meg .  Scroll bar értéke ide kerül.");
    QTest::newRow("Text15") << "Text15" << QStringLiteral("Új EMS feedback értéket itt adhatsz meg . Scroll bar értéke ide kerül.");
    QTest::newRow("Text16") << "Text16" << QStringLiteral("Új beállított gear ratio érték. Scroll bar értéke ide kerül.");
    QTest::newRow("Text17") << "Text17" << QStringLiteral("Új D gain értéket itt adhatsz meg .  Scroll bar értéke ide kerül.");
    QTest::newRow("Command1") << "Command1" << QStringLiteral("Új velocity limit értéket elküldöd a microconrollerbe mentés nélkül (teszt érték).");
    QTest::newRow("Command13") << "Command13" << QStringLiteral("Új velocity feedback értéket elküldöd a microconrollerbe mentés nélkül (teszt érték).");
    QTest::newRow("Command14") << "Command14" << QStringLiteral("Új P gain értéket elküldöd a microconrollerbe mentés nélkül (teszt érték).");
    QTest::newRow("Command15") << "Command15" << QStringLiteral("Új I gain értéket elküldöd a microconrollerbe mentés nélkül (teszt érték).");
    QTest::newRow("Command16") << "Command16" << QStringLiteral("Új torque limit értéket elküldöd a microconrollerbe mentés nélkül (teszt érték).");
    QTest::newRow("Command17") << "Command17" << QStringLiteral("Új EMF feedback értéket elküldöd a microconrollerbe mentés nélkül (teszt érték).");
    QTest::newRow("Command18") << "Command18" << QStringLiteral("Új gear ratio értéket elküldöd a microconrollerbe mentés nélkül (teszt érték).");
    QTest::newRow("Command19") << "Command19" << QStringLiteral("Új D gain értéket elküldöd a microconrollerbe mentés nélkül (teszt érték).");
    QTest::newRow("Command12") << "Command12" << QStringLiteral("Új velocity limit értéket elküldöd a microconrollerbe , új érték mentéssel.");
    QTest::newRow("Command2") << "Command2" << QStringLiteral("Új velocity feedback értéket elküldöd a microconrollerbe , új érték mentéssel.");
    QTest::newRow("Command21") << "Command21" << QStringLiteral("Új P gain értéket elküldöd a microconrollerbe , új érték mentéssel.");
    QTest::newRow("Command22") << "Command22" << QStringLiteral("Új I gain értéket elküldöd a microconrollerbe , új érték mentéssel.");
    QTest::newRow("Command23") << "Command23" << QStringLiteral("Új torque limit értéket elküldöd a microconrollerbe , új érték mentéssel.");
    QTest::newRow("Command24") << "Command24" << QStringLiteral("Új EMF feedback értéket elküldöd a microconrollerbe , új érték mentéssel.");
    QTest::newRow("Command25") << "Command25" << QStringLiteral("Új gear ratio értéket elküldöd a microconrollerbe , új érték mentéssel.");
    QTest::newRow("Command26") << "Command26" << QStringLiteral("Új D gain értéket elküldöd a microconrollerbe , új érték mentéssel.");
    QTest::newRow("Command3") << "Command3" << QStringLiteral("Microcontrollerben jelenleg használt összes érték kiolvasása");
    QTest::newRow("Command27") << "Command27" << QStringLiteral("Minden új értéket elküldöd a microconrollerbe , új érték mentés nélkül.");
    QTest::newRow("Command20") << "Command20" << QStringLiteral("Minden új értéket elküldöd a microconrollerbe , új értékek mentéssel.");
    QTest::newRow("Check1") << "Check1" << QStringLiteral("Kiválasztás esetén a scroll bar értéket azonnal mentés nélkül(teszt módban) elküldi a microcontrollerbe.");
    QTest::newRow("Command31") << "Command31" << QStringLiteral("Motor futás szabályozattlan módban a scroll baron beállított sebességen.");
    QTest::newRow("Command32") << "Command32" << QStringLiteral("Motor futás PID szabályozott módban a scroll baron beállított sebességen.");
    QTest::newRow("Command28") << "Command28" << QStringLiteral("Lépteti a motort a kiválasztott irányba a megadott lépésjel számmal P0 sebességen.");
    QTest::newRow("Option1") << "Option1" << QStringLiteral("Motor forgásirány léptető módban (+).");
    QTest::newRow("Option2") << "Option2" << QStringLiteral("Motor forgásirány léptető módban (-).");
    QTest::newRow("Command34") << "Command34" << QStringLiteral("Motor futás leállítása.");
    QTest::newRow("List1") << "List1" << QStringLiteral("Filében tárolt paraméterlista. ");
    QTest::newRow("Command36") << "Command36" << QStringLiteral("A filében tárolt paraméterlista betöltése , megnyitása.");
    QTest::newRow("Command29") << "Command29" << QStringLiteral("Filében tárolt paraméterlista frissítése.");
}

// Fails on an unknown name before any mouse move, so a renamed control shows up as a lookup
// failure.
void TestHoverHelp::fixedText()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);

    QWidget *target = control(name);
    QVERIFY(target);
    moveOnto(target);
    QCOMPARE(help(), expected);
}

// Points are in the named area's own coordinates, not the window's.
void TestHoverHelp::background_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("at");

    // Points left of every control and below every frame caption.
    QTest::newRow("window") << "Form1" << QPoint(3, 3);
    QTest::newRow("window between the frames") << "Form1" << QPoint(400, 332);
    QTest::newRow("Frame1") << "Frame1" << QPoint(5, 150);
    QTest::newRow("Frame1 between rows") << "Frame1" << QPoint(300, 30);
    QTest::newRow("Frame2") << "Frame2" << QPoint(5, 150);
    QTest::newRow("Frame3") << "Frame3" << QPoint(5, 60);
}

// Hovers a point that shows no control and expects the background text.
void TestHoverHelp::background()
{
    QFETCH(QString, name);
    QFETCH(QPoint, at);

    QWidget *area = control(name);
    QVERIFY(area);
    // The point must lie inside the area and have no child at it. A layout change that puts a
    // control there fails these checks before the help text is compared.
    QVERIFY(area->rect().contains(at));
    QCOMPARE(area->childAt(at), nullptr); // really the background
    moveOnto(area, at);
    QCOMPARE(help(), Background);
}

// Labels, some scroll bars, one button, the status bar and both of its panels: hovering any of
// them must leave the panel's text as it is.
void TestHoverHelp::noHelpLeavesText_data()
{
    QTest::addColumn<QString>("name");

    for (const char *name : {"Label1", "Label5", "Label8", "Label9", "Label11", "Label12", "Label15", "Label16",
                             "HScroll2", "HScroll3", "HScroll7", "HScroll10", "Command30", "StatusBar1",
                             "helpPanel", "portPanel"})
        QTest::newRow(name) << name;
}

// Expects Untouched after hovering, proving the control wrote nothing.
void TestHoverHelp::noHelpLeavesText()
{
    QFETCH(QString, name);

    QWidget *target = control(name);
    QVERIFY(target);
    // The target must be visible for the mouse move over it to test anything.
    QVERIFY(target->isVisible());
    // The status bar's own point: between its two panels.
    const QPoint at = name == QStringLiteral("StatusBar1")
                          ? m_window->StatusBar1->helpPanel->geometry().topLeft() - QPoint(1, 0)
                          : QPoint();
    QTest::mouseMove(m_window->Frame1, QPoint(5, 150)); // not where the panel is marked
    moveOnto(target, at);
    QCOMPARE(help(), Untouched);
}

// Label6 shows no help of its own here: after Text6 sets its text, neither the label's visible
// part nor the part covered by the box changes it.
void TestHoverHelp::labelUnderABoxKeepsTheBoxText()
{
    // Label6 reaches under Text6; its visible part lies left of the box.
    QLabel *label = m_window->Label6;
    QLineEdit *box = m_window->Text6;
    // A quarter of the way in and halfway down lies left of the box. The next check confirms
    // Frame1 reports the label there, not Text6.
    const QPoint onLabel(label->width() / 4, label->height() / 2);
    QCOMPARE(m_window->Frame1->childAt(label->mapTo(m_window->Frame1, onLabel)), label);

    QTest::mouseMove(box);
    QCOMPARE(help(), QStringLiteral("Microcontrollerben jelenleg használt EMF érték"));
    QTest::mouseMove(label, onLabel);
    QCOMPARE(help(), QStringLiteral("Microcontrollerben jelenleg használt EMF érték"));
    // The end of the label under the box is the box.
    QTest::mouseMove(m_window->Frame1, box->geometry().topLeft() + QPoint(3, 3));
    QCOMPARE(help(), QStringLiteral("Microcontrollerben jelenleg használt EMF érték"));
}

// Labels inside Frame2 keep whatever text came before: Text9's help survives hovering Label11, and
// the background text survives hovering Label12.
void TestHoverHelp::labelInsideAFrameKeepsTheFrameText()
{
    QTest::mouseMove(m_window->Frame2, QPoint(5, 150));
    QCOMPARE(help(), Background);
    QTest::mouseMove(m_window->Text9);
    QVERIFY(help() != Background);
    // Label11 is in noHelpLeavesText's list, so Text9's computed help stays.
    QTest::mouseMove(m_window->Label11);
    QVERIFY(help() != Background);
    QTest::mouseMove(m_window->Frame2, QPoint(5, 150));
    QCOMPARE(help(), Background);
    QTest::mouseMove(m_window->Label12);
    QCOMPARE(help(), Background);
}

// Text5 and Text14 divide the box value by 100 and Text9 divides it by 4, formatted in the row's
// locale. An empty box, a lone sign or letters give a fixed text without a figure.
void TestHoverHelp::computedText_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QString>("expected"); // Untouched: the panel keeps its text

    // 240 / 100 = 2.4, written with a point under PointLocale.
    QTest::newRow("Text14 240") << PointLocale << "Text14" << "240" << Text14Prefix + "2.4" + Amper;
    QTest::newRow("Text14 1000") << PointLocale << "Text14" << "1000" << Text14Prefix + "10" + Amper;
    QTest::newRow("Text14 240, comma locale") << CommaLocale << "Text14" << "240" << Text14Prefix + "2,4" + Amper;
    QTest::newRow("Text14 empty") << PointLocale << "Text14" << ""
                                  << QStringLiteral("Új torque limit (nyomaték határ) érték.");
    QTest::newRow("Text14 lone sign") << PointLocale << "Text14" << "-"
                                      << QStringLiteral("Új torque limit (nyomaték határ) érték.");
    // 1e999 and -1e999 are beyond double range. For these rows the help writes nothing and the
    // panel keeps the mark set by moveOnto.
    QTest::newRow("Text14 1e999") << PointLocale << "Text14" << "1e999" << Untouched;
    QTest::newRow("Text5 155") << PointLocale << "Text5" << "155" << Text5Prefix + "1.55" + Amper;
    QTest::newRow("Text5 155, comma locale") << CommaLocale << "Text5" << "155" << Text5Prefix + "1,55" + Amper;
    QTest::newRow("Text5 empty") << PointLocale << "Text5" << ""
                                 << QStringLiteral("Microcontrollerben jelenleg használt torque limit (nyomaték határ) érték");
    QTest::newRow("Text5 letters") << PointLocale << "Text5" << "abc"
                                   << QStringLiteral("Microcontrollerben jelenleg használt torque limit (nyomaték határ) érték");
    QTest::newRow("Text5 1e999") << PointLocale << "Text5" << "1e999" << Untouched;
    QTest::newRow("Text5 -1e999") << PointLocale << "Text5" << "-1e999" << Untouched;
    // 500 / 4 = 125; 501 / 4 = 125.25; -8 / 4 = -2, kept with its sign.
    QTest::newRow("Text9 500") << PointLocale << "Text9" << "500" << StepPrefix + "125" + StepSuffix;
    QTest::newRow("Text9 501") << PointLocale << "Text9" << "501" << StepPrefix + "125.25" + StepSuffix;
    QTest::newRow("Text9 501, comma locale") << CommaLocale << "Text9" << "501" << StepPrefix + "125,25" + StepSuffix;
    QTest::newRow("Text9 -8") << PointLocale << "Text9" << "-8" << StepPrefix + "-2" + StepSuffix;
    QTest::newRow("Text9 empty")
        << PointLocale << "Text9" << ""
        << QStringLiteral("Léptetés P0 sebességen parancs esetén az itt beállított érték / 4 - el lépést lép a motor "
                          "majd megáll.");
}

// Fills the named box, hovers it, and compares the computed help.
void TestHoverHelp::computedText()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, name);
    QFETCH(QString, boxText);
    QFETCH(QString, expected);

    // Applies to this row only; init restores PointLocale before the next row.
    QLocale::setDefault(locale);
    auto *box = m_window->findChild<QLineEdit *>(name);
    QVERIFY(box);
    box->setText(boxText);
    // Confirms the box holds exactly the row's text before hovering, so the expected figure comes
    // from that text.
    QCOMPARE(box->text(), boxText);
    moveOnto(box);
    QCOMPARE(help(), expected);
}

// Presses inside Text1 and moves within it with the left button down. The move must still bring
// the box's help.
void TestHoverHelp::moveWithButtonHeld()
{
    // A drag that starts on a box keeps giving the box's help.
    QLineEdit *box = m_window->Text1;
    moveOnto(m_window->Frame1, QPoint(5, 150));
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 5));
    // Marked after the press, so the text compared can only come from the move that follows.
    m_help->setHelpText(Untouched);
    QTest::mouseMove(box, QPoint(20, 6));
    QCOMPARE(help(), QStringLiteral("Microcontrollerben jelenleg használt velocity limit (sebesség határ) érték"));
    // Releases the button so no press stays held after the test.
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(20, 6));
}

// Creates the application and runs the private slots in declaration order, with each _data slot
// feeding its test.
QTEST_MAIN(TestHoverHelp)
#include "test_hoverhelp.moc"
