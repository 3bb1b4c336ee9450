/*
 * Checks a fixed-layout window, Form1, against its expected build: each published control's class,
 * parent, place, caption, visibility and font, the settings of its text boxes and scroll bars, its
 * frames as they actually paint, the window's size, flags, icon and centring, its status bar
 * panels, colours, direction options, close handler and mouse pointer. initTestCase builds one
 * shared Form1, shows it and maps every control's name to its widget with membersOf. The
 * data-driven tests look controls up in that map by name. Tests that change a window's state
 * (palette, checked option, closing, pointer) build a Form1 of their own, so the shared one stays
 * as built for the other tests.
 */
#include "ui/form1.h"
#include "ui/listbox.h"
#include "ui/statusbar.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

namespace {

// Every control the window publishes, by the name the rest of the program uses.
QHash<QString, QWidget *> membersOf(Form1 &f)
{
// Stringifying the member gives the key, so a key can never differ from the member it points at; a
// member left null still gets a key, and control() reports it.
#define M(member) {QStringLiteral(#member), f.member}
    return {
        M(Frame1), M(Frame2), M(Frame3),
        M(Label1), M(Label2), M(Label3), M(Label4), M(Label5), M(Label6), M(Label7), M(Label8),
        M(Label9), M(Label11), M(Label12), M(Label13), M(Label15), M(Label16),
        M(Text1), M(Text2), M(Text3), M(Text4), M(Text5), M(Text6), M(Text7), M(Text8), M(Text9),
        M(Text10), M(Text11), M(Text12), M(Text13), M(Text14), M(Text15), M(Text16), M(Text17),
        M(txtelkuld),
        M(HScroll2), M(HScroll3), M(HScroll4), M(HScroll5), M(HScroll6), M(HScroll7), M(HScroll8),
        M(HScroll9), M(HScroll10),
        M(Command1), M(Command2), M(Command3), M(Command4), M(Command5), M(Command6), M(Command7),
        M(Command8), M(Command9), M(Command10), M(Command11), M(Command12), M(Command13),
        M(Command14), M(Command15), M(Command16), M(Command17), M(Command18), M(Command19),
        M(Command20), M(Command21), M(Command22), M(Command23), M(Command24), M(Command25),
        M(Command26), M(Command27), M(Command28), M(Command29), M(Command30), M(Command31),
        M(Command32), M(Command33), M(Command34), M(Command35), M(Command36), M(Command37),
        M(Command38),
        M(Option1), M(Option2), M(Option3), M(List1), M(Check1), M(StatusBar1),
    };
#undef M
}

// Returns the text a control shows, chosen by its kind: any button (push, check or radio), label,
// line edit or group box title. Every other kind (scroll bar, list, status bar) gives a null
// string, which the data rows give as an empty caption.
QString captionOf(const QWidget *w)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    return QString();
}

// Counts the mouse moves that reach a widget's own handling.
class MoveCounter : public QObject
{
public:
    using QObject::QObject;
    // Raised once for each mouse move delivered to the object the filter is installed on.
    int moves = 0;

protected:
    // Returning false lets the event go on to the widget, so the counter only watches and changes
    // nothing the test measures.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove)
            ++moves;
        return false;
    }
};

// The border lines of a frame as it paints itself (its children left out):
// the rows and columns that a line crosses from one side to the other, and
// the gap in the top line that leaves room for the caption.
struct FrameBorder
{
    // -1 means not found; borderOf returns as soon as a line is missing, which leaves the later
    // fields at -1 for frameBorder to report.
    int topFirst = -1, topLast = -1; // rows of the top line
    int bottomFirst = -1;            // first row of the bottom line
    int leftLast = -1;               // last column of the left line
    int rightFirst = -1;             // first column of the right line
    int gapLeft = -1, gapRight = -1; // the gap in the top line
    int lineInGap = 0;               // pixels of the line's colour in it
    int captionTop = -1, captionBottom = -1; // rows with caption ink in the gap

    // Where controls may go without crossing a line.
    QRect inside() const
    {
        // The rectangle runs strictly between the lines. For example, leftLast 1, topLast 8,
        // rightFirst 167 and bottomFirst 319 give the corners (2,9) and (166,318).
        return QRect(QPoint(leftLast + 1, topLast + 1), QPoint(rightFirst - 1, bottomFirst - 1));
    }
};

// Paints the frame alone onto an image filled with its window colour, then finds each line by
// scanning from an edge towards the middle for runs of pixels that differ from that colour.
FrameBorder borderOf(QGroupBox *frame)
{
    const QColor background = frame->palette().color(QPalette::Window);
    QImage picture(frame->size(), QImage::Format_RGB32);
    picture.fill(background);
    // Only DrawWindowBackground is passed, not DrawChildren, so the controls inside are not
    // painted and cannot hide or fake a line.
    frame->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);

    const int w = picture.width();
    const int h = picture.height();
    // Any pixel whose colour differs from the background counts as ink, whether it belongs to a
    // line or to the caption.
    const auto ink = [&](int x, int y) { return QColor(picture.pixel(x, y)) != background; };
    // A line row is drawn across the right half, where no caption is; a
    // line column down the lower half.
    const auto lineRow = [&](int y) {
        // Scans from the middle to 8 px short of the right edge and needs every pixel inked. For a
        // 169-px frame that is x 84 to 160.
        for (int x = w / 2; x < w - 8; ++x)
            if (!ink(x, y))
                return false;
        return true;
    };
    const auto lineColumn = [&](int x) {
        // Does the same down a column, from the middle to 8 px short of the bottom.
        for (int y = h / 2; y < h - 8; ++y)
            if (!ink(x, y))
                return false;
        return true;
    };

    FrameBorder border;
    // The first line row sets topFirst, and the first row after it that is not a line row closes
    // the run. For example, rows 7 and 8 lined and row 9 blank give topFirst 7 and topLast 8. A
    // run that reaches the middle leaves topLast at -1.
    for (int y = 0; y < h / 2 && border.topLast < 0; ++y) {
        if (lineRow(y) && border.topFirst < 0)
            border.topFirst = y;
        else if (!lineRow(y) && border.topFirst >= 0)
            border.topLast = y - 1;
    }
    // Scanning up from the bottom, the first lined row with an unlined row above it is the top row
    // of the bottom line.
    for (int y = h - 1; y >= h / 2 && border.bottomFirst < 0; --y)
        if (lineRow(y) && !lineRow(y - 1))
            border.bottomFirst = y;
    // The left line ends at the first lined column whose right neighbour is unlined.
    for (int x = 0; x < w / 2 && border.leftLast < 0; ++x)
        if (lineColumn(x) && !lineColumn(x + 1))
            border.leftLast = x;
    // Scanning leftwards, the right line starts at the first lined column whose left neighbour is
    // unlined.
    for (int x = w - 1; x >= w / 2 && border.rightFirst < 0; --x)
        if (lineColumn(x) && !lineColumn(x - 1))
            border.rightFirst = x;
    // Without a top or left line there is no row or start column for the gap scan, so the
    // remaining fields stay at -1.
    if (border.topFirst < 0 || border.leftLast < 0)
        return border;

    // The gap runs from the first to the last pixel of the top line's row,
    // left of the middle, that is not in the line's colour; there the caption
    // may cross the row, but the line must not.
    const QRgb line = picture.pixel(w - 10, border.topFirst);
    // Only the left half is scanned, beyond the left line. Pixels in the line's colour that fall
    // between the first and last off-colour pixels still fall inside the gap.
    for (int x = border.leftLast + 1; x < w / 2; ++x)
        if (picture.pixel(x, border.topFirst) != line) {
            if (border.gapLeft < 0)
                border.gapLeft = x;
            border.gapRight = x;
        }
    // A top line with no break leaves gapLeft at -1, and frameBorder fails on that.
    if (border.gapLeft < 0)
        return border;
    // Counts how much of the gap still has the line's colour. frameBorder allows under a quarter:
    // a 100-px gap passes with at most 24 such pixels.
    for (int x = border.gapLeft; x <= border.gapRight; ++x)
        border.lineInGap += picture.pixel(x, border.topFirst) == line;
    // The caption rows are the first and last rows in the upper half that have any ink within the
    // gap's columns.
    for (int y = 0; y < h / 2; ++y)
        for (int x = border.gapLeft; x <= border.gapRight; ++x)
            if (ink(x, y)) {
                if (border.captionTop < 0)
                    border.captionTop = y;
                border.captionBottom = y;
            }
    return border;
}

// Object names that the container column and frameBorder_data expect; each must match the
// objectName that Form1 gives the widget.
const QString W = QStringLiteral("Form1");
const QString F1 = QStringLiteral("Frame1");
const QString F2 = QStringLiteral("Frame2");
const QString F3 = QStringLiteral("Frame3");

} // namespace

// Qt Test calls each private slot in turn; a slot ending in _data fills the table that the slot of
// the same name then runs once per row.
class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void control_data();
    void control();
    void mouseMoveStaysWithControl_data();
    void mouseMoveStaysWithControl();
    void font_data();
    void font();
    void windowFont();
    void captionFits_data();
    void captionFits();
    void frameBorder_data();
    void frameBorder();
    void textBox_data();
    void textBox();
    void scrollBar_data();
    void scrollBar();
    void boxCoversEndOfLabel_data();
    void boxCoversEndOfLabel();

    void window();
    void statusBar();
    void backgroundColours();
    void baseColourShowsInBox_data();
    void baseColourShowsInBox();
    void hiddenOptionClearsDirection();
    void closeRequest_data();
    void closeRequest();
    void mousePointer();

private:
    // The window shared by the data-driven tests, owned here from initTestCase to cleanupTestCase.
    std::unique_ptr<Form1> m_form;
    // Filled once from m_form; the pointers are only valid while m_form lives.
    QHash<QString, QWidget *> m_members;

    // Gives null for a name that is not in the map, which the tests catch with QVERIFY.
    QWidget *member(const QString &name) const { return m_members.value(name); }
    void addControlRows(bool visibleOnly);
};

// Qt Test runs this before any data function, so the shared map is filled when captionFits_data
// reads it.
void TestForm1::initTestCase()
{
    m_form = std::make_unique<Form1>();
    m_members = membersOf(*m_form);
    // The window must be shown for isVisible to reflect each control's own state, and must be
    // exposed before geometry and painting are measured.
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestForm1::cleanupTestCase()
{
    // Destroys the window and every control in it; nothing reads m_members afterwards.
    m_form.reset();
}

// name, kind, container, place and size in pixels (twips / 15), caption, visible.
void TestForm1::addControlRows(bool visibleOnly)
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("visible");

    // Hidden rows are dropped only when visibleOnly is set; a row is visible unless its last
    // argument says otherwise.
    const auto row = [visibleOnly](const char *name, const char *kind, const QString &container,
                                   QRect geometry, const QString &caption, bool visible = true) {
        if (visibleOnly && !visible)
            return;
        // The control's name doubles as the row tag, so a failure names the control.
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << container
                            << geometry << caption << visible;
    };
    // A null string, which equals the null string that captionOf returns for controls without
    // text.
    const QString none;

    // The frames sit directly in the window; their places match the window size that window()
    // checks, 859 by 514.
    row("Frame1", "QGroupBox", W, {8, 8, 665, 321}, QStringLiteral("Paraméterek módosítása"));
    row("Frame2", "QGroupBox", W, {680, 8, 169, 321}, QStringLiteral("Motor teszt"));
    row("Frame3", "QGroupBox", W, {8, 336, 841, 145}, QStringLiteral("Mentett paraméterlisták"));
    // 489 + 25 = 514, so the bar ends on the window's last row, as statusBar() also checks.
    row("StatusBar1", "StatusBar", W, {0, 489, 859, 25}, none);

    row("Label15", "QLabel", F1, {184, 16, 81, 17}, QStringLiteral("Aktuális értékek"));
    row("Label16", "QLabel", F1, {440, 16, 145, 17}, QStringLiteral("Új értékek"));

    // Label2 (16 + 169 = 185) and Label6 (16 + 217 = 233) reach past x 184, where the box column
    // starts; boxCoversEndOfLabel checks that the boxes lie on top.
    row("Label1", "QLabel", F1, {16, 32, 161, 17}, QStringLiteral("P0 - (velocity limit)"));
    row("Label2", "QLabel", F1, {16, 56, 169, 17}, QStringLiteral("P1 - (velocity feedback)"));
    row("Label3", "QLabel", F1, {16, 80, 169, 17}, QStringLiteral("P2 - (P gain)"));
    row("Label4", "QLabel", F1, {16, 104, 185, 17}, QStringLiteral("P3 - (I gain)"));
    row("Label5", "QLabel", F1, {16, 128, 185, 17}, QStringLiteral("P4 - (torque limit)"));
    row("Label6", "QLabel", F1, {16, 152, 217, 25}, QStringLiteral("P5 - (EMF)"));
    row("Label7", "QLabel", F1, {16, 176, 193, 17}, QStringLiteral("P6 - (gear ratio)"));
    row("Label8", "QLabel", F1, {16, 200, 169, 17}, QStringLiteral("P7 - (D gain)"));

    // The first column of boxes; the rows step down by 24 px, from y 32 to 200, the same in every
    // column.
    row("Text1", "QLineEdit", F1, {184, 32, 65, 19}, none);
    row("Text2", "QLineEdit", F1, {184, 56, 65, 19}, none);
    row("Text3", "QLineEdit", F1, {184, 80, 65, 19}, none);
    row("Text4", "QLineEdit", F1, {184, 104, 65, 19}, none);
    row("Text5", "QLineEdit", F1, {184, 128, 65, 19}, none);
    row("Text6", "QLineEdit", F1, {184, 152, 65, 19}, none);
    row("Text7", "QLineEdit", F1, {184, 176, 65, 19}, none);
    row("Text8", "QLineEdit", F1, {184, 200, 65, 19}, none);

    // The scroll bars fill x 264 to 424, between the two columns of boxes.
    row("HScroll3", "QScrollBar", F1, {264, 32, 161, 17}, none);
    row("HScroll4", "QScrollBar", F1, {264, 56, 161, 17}, none);
    row("HScroll5", "QScrollBar", F1, {264, 80, 161, 17}, none);
    row("HScroll6", "QScrollBar", F1, {264, 104, 161, 17}, none);
    row("HScroll7", "QScrollBar", F1, {264, 128, 161, 17}, none);
    row("HScroll8", "QScrollBar", F1, {264, 152, 161, 17}, none);
    row("HScroll9", "QScrollBar", F1, {264, 176, 161, 17}, none);
    row("HScroll10", "QScrollBar", F1, {264, 200, 161, 17}, none);

    // The second column of boxes, at x 440.
    row("Text10", "QLineEdit", F1, {440, 32, 65, 19}, none);
    row("Text11", "QLineEdit", F1, {440, 56, 65, 19}, none);
    row("Text12", "QLineEdit", F1, {440, 80, 65, 19}, none);
    row("Text13", "QLineEdit", F1, {440, 104, 65, 19}, none);
    row("Text14", "QLineEdit", F1, {440, 128, 65, 19}, none);
    row("Text15", "QLineEdit", F1, {440, 152, 65, 19}, none);
    row("Text16", "QLineEdit", F1, {440, 176, 65, 19}, none);
    row("Text17", "QLineEdit", F1, {440, 200, 65, 19}, none);

    const QString teszt = QStringLiteral("TESZT");
    row("Command1", "QPushButton", F1, {512, 32, 65, 17}, teszt);
    row("Command13", "QPushButton", F1, {512, 56, 65, 17}, teszt);
    row("Command14", "QPushButton", F1, {512, 80, 65, 17}, teszt);
    row("Command15", "QPushButton", F1, {512, 104, 65, 17}, teszt);
    row("Command16", "QPushButton", F1, {512, 128, 65, 17}, teszt);
    row("Command17", "QPushButton", F1, {512, 152, 65, 17}, teszt);
    row("Command18", "QPushButton", F1, {512, 176, 65, 17}, teszt);
    row("Command19", "QPushButton", F1, {512, 200, 65, 17}, teszt);

    const QString ment = QStringLiteral("MENT");
    row("Command12", "QPushButton", F1, {584, 32, 65, 17}, ment);
    row("Command2", "QPushButton", F1, {584, 56, 65, 17}, ment);
    row("Command21", "QPushButton", F1, {584, 80, 65, 17}, ment);
    row("Command22", "QPushButton", F1, {584, 104, 65, 17}, ment);
    row("Command23", "QPushButton", F1, {584, 128, 65, 17}, ment);
    row("Command24", "QPushButton", F1, {584, 152, 65, 17}, ment);
    row("Command25", "QPushButton", F1, {584, 176, 65, 17}, ment);
    row("Command26", "QPushButton", F1, {584, 200, 65, 17}, ment);

    // These buttons are 33 px high, which is the threshold in captionFits for allowing two lines
    // of caption.
    row("Command3", "QPushButton", F1, {184, 224, 65, 33}, QStringLiteral("Mind KIOLVAS"));
    row("Command27", "QPushButton", F1, {512, 224, 65, 33}, QStringLiteral("Mind TESZT"));
    row("Command20", "QPushButton", F1, {584, 224, 65, 33}, QStringLiteral("Mind MENT"));
    row("Check1", "QCheckBox", F1, {16, 288, 633, 17},
        QStringLiteral("Kiválasztás esetén a scroll bar értékét az aktív boxba és microcontrollerbe "
                       "azonnal elküldöd teszt módban."));

    row("Command31", "QPushButton", F2, {16, 32, 137, 33}, QStringLiteral("Feszültségvezérelt futás"));
    // The leading space belongs to the expected caption and is compared exactly.
    row("Command32", "QPushButton", F2, {16, 72, 137, 33}, QStringLiteral(" PID szabályozott futás"));
    row("Command28", "QPushButton", F2, {16, 112, 137, 33}, QStringLiteral("Léptetés P0 sebességen"));
    row("Label12", "QLabel", F2, {16, 160, 65, 17}, QStringLiteral("Lépés iránya :"));
    row("Option1", "QRadioButton", F2, {96, 160, 33, 17}, QStringLiteral("+"));
    row("Option2", "QRadioButton", F2, {128, 160, 25, 17}, QStringLiteral("-"));
    row("Label11", "QLabel", F2, {16, 192, 81, 25}, QStringLiteral("Lépés száma :"));
    row("Text9", "QLineEdit", F2, {96, 192, 57, 19}, QStringLiteral("500"));
    row("Command34", "QPushButton", F2, {16, 224, 137, 33}, QStringLiteral("STOP"));
    row("Label9", "QLabel", F2, {16, 264, 73, 17}, QStringLiteral("Fordulatszám "));
    row("HScroll2", "QScrollBar", F2, {16, 280, 137, 25}, none);

    row("List1", "QListView", F3, {16, 16, 633, 116}, none);
    row("Command36", "QPushButton", F3, {688, 16, 137, 33}, QStringLiteral("Paramétersor betöltés"));
    row("Command30", "QPushButton", F3, {688, 56, 137, 33}, QStringLiteral("Paramétersor törlés"));
    row("Command29", "QPushButton", F3, {688, 96, 137, 33}, QStringLiteral("Paraméterlista frissítés"));

    // Hidden controls have no place of their own.
    row("Command4", "QPushButton", W, {}, QStringLiteral("P0 Kiolvas"), false);
    // An empty QRect is null, so control() skips the geometry check for these rows.
    row("Command5", "QPushButton", W, {}, QStringLiteral("P1 Kiolvas"), false);
    row("Command6", "QPushButton", W, {}, QStringLiteral("P2 Kiolvas"), false);
    row("Command7", "QPushButton", W, {}, QStringLiteral("P3 Kiolvas"), false);
    row("Command8", "QPushButton", W, {}, QStringLiteral("P4 Kiolvas"), false);
    row("Command9", "QPushButton", W, {}, QStringLiteral("P5 Kiolvas"), false);
    row("Command10", "QPushButton", W, {}, QStringLiteral("P6 Kiolvas"), false);
    row("Command11", "QPushButton", W, {}, QStringLiteral("P7 Kiolvas"), false);
    row("Command33", "QPushButton", W, {}, QStringLiteral("Léptetés mód"), false);
    row("Command35", "QPushButton", W, {}, QStringLiteral("Töröl"), false);
    row("Command37", "QPushButton", W, {}, QStringLiteral("Paraméterlista mentése filébe"), false);
    // The caption equals the object name here, and is still compared.
    row("Command38", "QPushButton", W, {}, QStringLiteral("Command38"), false);
    row("txtelkuld", "QLineEdit", W, {}, QStringLiteral("Text19"), false);
    // Unlike the hidden buttons, these two are children of Frame2, so frameBorder checks them only
    // through isHidden.
    row("Option3", "QRadioButton", F2, {}, none, false);
    row("Label13", "QLabel", F2, {}, QStringLiteral("30"), false);
}

void TestForm1::control_data()
{
    // Checks every row, the hidden controls included.
    addControlRows(false);
}

// Checks one control against its row: the published member, its object name, its exact class, its
// parent's name, that the name is unique, and its place, caption and visibility.
void TestForm1::control()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, container);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(bool, visible);

    QWidget *w = member(name);
    // Null means either the member was never set or membersOf does not list the name.
    QVERIFY2(w, "member not set or not in the test's member list");
    QCOMPARE(w->objectName(), name);
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), kind);
    QVERIFY(w->parentWidget());
    QCOMPARE(w->parentWidget()->objectName(), container);
    // A unique name is what lets tests that build their own Form1 find a box with findChild.
    QCOMPARE(m_form->findChildren<QWidget *>(name).size(), 1);
    if (!geometry.isNull())
        QCOMPARE(w->geometry(), geometry);
    QCOMPARE(captionOf(w), caption);
    // This is only meaningful because initTestCase showed the window; hidden rows must be
    // explicitly hidden.
    QCOMPARE(w->isVisible(), visible);
    // A label that painted its own background would paint over the frame behind its rectangle.
    if (auto *label = qobject_cast<QLabel *>(w))
        QVERIFY(!label->autoFillBackground());
    if (auto *bar = qobject_cast<QScrollBar *>(w))
        QCOMPARE(bar->orientation(), Qt::Horizontal);
}

void TestForm1::mouseMoveStaysWithControl_data()
{
    // Hidden controls never receive mouse events, so only the visible rows are sent moves.
    addControlRows(true);
}

// The hover help needs moves without a button from every visible control,
// and a move over a control must not count as one over the frame behind it.
void TestForm1::mouseMoveStaysWithControl()
{
    QFETCH(QString, name);

    QWidget *w = member(name);
    QVERIFY(w);
    // The list's mouse events go to its viewport, so the move is sent there. The container is
    // still the list's parent frame, not the list itself.
    QWidget *target = w == m_form->List1 ? m_form->List1->viewport() : w;
    MoveCounter onControl;
    MoveCounter onContainer;
    // Both counters live on the stack; Qt removes an event filter when its object is destroyed, so
    // nothing is left on the widgets after the test.
    target->installEventFilter(&onControl);
    w->parentWidget()->installEventFilter(&onContainer);

    // The centre of the target, in its own coordinates; the global point is mapped from it.
    const QPoint at(target->width() / 2, target->height() / 2);
    // A move with no button held, as when hovering.
    QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // Delivered at once. A widget that ignores a mouse event lets Qt pass it on to the parent,
    // where onContainer would count it.
    QApplication::sendEvent(target, &move);

    QCOMPARE(onControl.moves, 1);
    // Zero means the control accepted the move and it did not reach the frame.
    QCOMPARE(onContainer.moves, 0);
}

// Sizes in pixels (points x 96 / 72), whatever the screen's dots per inch;
// the Arial-metric face that the layout's widths were made for.
void TestForm1::font_data()
{
    // The size is given in pixels. For example, 13 px is 9.75 pt at 96/72, 11 px is 8.25 pt, 10 px
    // is 7.5 pt and 16 px is 12 pt.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");

    QTest::newRow("A label") << "Label5" << 13 << true;
    QTest::newRow("A current box") << "Text1" << 13 << true;
    QTest::newRow("A new box") << "Text17" << 13 << true;
    QTest::newRow("A list") << "List1" << 13 << true;
    QTest::newRow("B check box") << "Check1" << 11 << true;
    QTest::newRow("B button") << "Command29" << 11 << true;
    QTest::newRow("C") << "Text9" << 13 << false;
    QTest::newRow("D") << "Option2" << 16 << false;
    QTest::newRow("E") << "Command34" << 11 << true;
    QTest::newRow("F") << "Command3" << 11 << true;
    QTest::newRow("default, heading") << "Label15" << 10 << false;
    QTest::newRow("default, motor label") << "Label12" << 10 << false;
    QTest::newRow("default, TESZT") << "Command1" << 10 << false;
    QTest::newRow("default, frame") << "Frame2" << 10 << false;
}

void TestForm1::font()
{
    QFETCH(QString, name);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);

    QWidget *w = member(name);
    QVERIFY(w);
    // A size set in points would make pixelSize() return -1, so this passes only for a font set in
    // pixels.
    QCOMPARE(w->font().pixelSize(), pixelSize);
    QCOMPARE(w->font().bold(), bold);
    // QFontInfo reports the face the system actually matched, so the size and family are checked
    // as rendered, not just as requested.
    const QFontInfo shown(w->font());
    QCOMPARE(shown.pixelSize(), pixelSize);
    // Accepts any of three faces with the same metrics; the failure message shows the face that
    // was matched instead.
    QVERIFY2(shown.family() == QLatin1String("Arial") || shown.family() == QLatin1String("Liberation Sans")
                 || shown.family() == QLatin1String("Microsoft Sans Serif"),
             qPrintable(shown.family()));
}

// The controls without a font of their own take the window's.
void TestForm1::windowFont()
{
    // The window's own font is 10 px, which the controls listed below inherit.
    QCOMPARE(m_form->font().pixelSize(), 10);
    // WA_SetFont is false only when the widget never had a font set explicitly, so it takes its
    // font from its parent.
    for (QWidget *w : {static_cast<QWidget *>(m_form->Frame1), static_cast<QWidget *>(m_form->Label9),
                       static_cast<QWidget *>(m_form->Command26)})
        QVERIFY2(!w->testAttribute(Qt::WA_SetFont), qPrintable(w->objectName()));
}

// Every visible caption reads whole in its control's font: a label's text on
// one line within the label; a button's text, broken between words, within
// the area the button draws it in (the frame left out), at most two lines on
// the tall buttons and one on the low ones; a check box's or option
// button's text beside its indicator within the control.
void TestForm1::captionFits_data()
{
    QTest::addColumn<QString>("name");

    // QHash iterates in no set order, so sorting keeps the rows and their order stable from run to
    // run.
    QStringList names = m_members.keys();
    std::sort(names.begin(), names.end());
    for (const QString &name : names) {
        QWidget *w = m_members.value(name);
        // Only labels and buttons (push, check and radio) that are visible now, which depends on
        // the shared window having been shown.
        if (w->isVisible() && (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)))
            QTest::newRow(qPrintable(name)) << name;
    }
}

void TestForm1::captionFits()
{
    QFETCH(QString, name);

    QWidget *w = member(name);
    QVERIFY(w);
    const QString caption = captionOf(w);
    // Every visible label and button must have some text.
    QVERIFY(!caption.isEmpty());
    const QFontMetrics metrics(w->font());

    if (auto *label = qobject_cast<QLabel *>(w)) {
        // With no margin and no indent, the contents rect is exactly the room the text gets.
        QCOMPARE(label->margin(), 0);
        QVERIFY(label->indent() <= 0);
        // TextSingleLine keeps the caption on one line, so a long label cannot pass by wrapping.
        const QSize needed = metrics.size(Qt::TextSingleLine, caption);
        const QRect room = label->contentsRect();
        QVERIFY2(needed.width() <= room.width(),
                 qPrintable(QStringLiteral("%1 px needed, %2 px there").arg(needed.width()).arg(room.width())));
        QVERIFY(needed.height() <= room.height());
        return;
    }

    auto *button = qobject_cast<QAbstractButton *>(w);
    QVERIFY(button);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = caption;
    if (qobject_cast<QPushButton *>(button)) {
        // The area the style leaves for text inside the button's frame.
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // Word-wraps the caption inside the room. A word longer than the room's width still
        // overflows, and contains then fails.
        const QRect needed = metrics.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, caption);
        // Converts the wrapped height back to a line count. For example, a 27-px height with 1 px
        // of leading and 14-px line spacing gives (27 + 1) / 14 = 2 lines.
        const int lines = (needed.height() + metrics.leading()) / metrics.lineSpacing();
        QVERIFY2(room.contains(needed), qPrintable(QStringLiteral("needs %1x%2 in %3x%4")
                                                       .arg(needed.width())
                                                       .arg(needed.height())
                                                       .arg(room.width())
                                                       .arg(room.height())));
        // 2 * 17 - 1 = 33, so the 33-px buttons may wrap to two lines and the 17-px ones must fit
        // on one.
        QVERIFY(lines <= (button->height() >= 2 * 17 - 1 ? 2 : 1));
        return;
    }
    // A check box and a radio button each have their own element for the text beside the
    // indicator.
    const QStyle::SubElement contents =
        qobject_cast<QCheckBox *>(button) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
    // What the text covers when drawn at the room's left edge: "-" beside
    // its indicator needs its ink there, not the blank after it.
    const QRect room = button->style()->subElementRect(contents, &option, button);
    // The ink rectangle measured from the text's origin; a glyph that overhangs to the left gives
    // a negative left edge and fails.
    const QRect ink = metrics.boundingRect(caption);
    QVERIFY2(ink.left() >= 0 && ink.right() < room.width(),
             qPrintable(QStringLiteral("ink to %1 px, %2 px there").arg(ink.right() + 1).arg(room.width())));
}

// A frame's top line runs through the middle of its caption, which sits over
// a gap in the line, and no control inside crosses a line.
void TestForm1::frameBorder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Frame1") << F1;
    QTest::newRow("Frame2") << F2;
    QTest::newRow("Frame3") << F3;
}

void TestForm1::frameBorder()
{
    QFETCH(QString, name);

    auto *frame = qobject_cast<QGroupBox *>(member(name));
    QVERIFY(frame);
    // The border is read from a fresh paint of the frame, not from style metrics.
    const FrameBorder border = borderOf(frame);
    QVERIFY2(border.topFirst >= 0 && border.topLast >= border.topFirst, "no top line with the background inside it");
    QVERIFY2(border.bottomFirst > border.topLast, "no bottom line");
    QVERIFY2(border.leftLast >= 0 && border.rightFirst > border.leftLast, "no side lines");
    QVERIFY2(border.gapLeft >= 0, "no gap in the top line for the caption");
    QVERIFY2(border.captionTop >= 0, "no caption in the gap");
    // Under a quarter of the gap may be in the line's colour. For example, a 100-px gap allows at
    // most 24 such pixels.
    QVERIFY2(border.lineInGap * 4 < border.gapRight - border.gapLeft + 1, "the line runs through the caption");

    // The line at the caption's middle.
    QVERIFY(border.captionTop < border.topFirst);
    // Together with the check above, the caption's ink must reach both above and below the top
    // line.
    QVERIFY(border.captionBottom > border.topLast);
    // The rounded-up middle of the caption's rows. For example, rows 2 to 12 give 7, so topFirst
    // may lie from 5 to 9.
    const int middle = (border.captionTop + border.captionBottom + 1) / 2;
    QVERIFY2(qAbs(border.topFirst - middle) <= 2,
             qPrintable(QStringLiteral("line at %1, caption %2..%3")
                            .arg(border.topFirst)
                            .arg(border.captionTop)
                            .arg(border.captionBottom)));
    // The caption whole in the gap.
    const int captionWidth = QFontMetrics(frame->font()).horizontalAdvance(frame->title());
    // The gap must be at least as wide as the title's advance in the frame's font.
    QVERIFY(border.gapRight - border.gapLeft + 1 >= captionWidth);

    const QRect inside = border.inside();
    int controls = 0;
    for (QWidget *child : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // isHidden skips only controls hidden on purpose, such as Option3 and Label13 in Frame2.
        if (child->isHidden())
            continue;
        ++controls;
        QVERIFY2(inside.contains(child->geometry()),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 crosses the border %6,%7..%8,%9")
                                .arg(child->objectName())
                                .arg(child->x())
                                .arg(child->y())
                                .arg(child->width())
                                .arg(child->height())
                                .arg(inside.left())
                                .arg(inside.top())
                                .arg(inside.right())
                                .arg(inside.bottom())));
    }
    // Guards against a frame with no visible children passing without any check.
    QVERIFY(controls > 0);
}

void TestForm1::textBox_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("forbiddenPointer");

    // The default maxLength of QLineEdit, meaning that no limit was set.
    const int unlimited = 32767; // QLineEdit's own limit
    for (int n = 1; n <= 8; ++n) {
        const QString name = QStringLiteral("Text%1").arg(n);
        QTest::newRow(qPrintable(name)) << name << true << unlimited << true;
    }
    for (int n = 10; n <= 17; ++n) {
        const QString name = QStringLiteral("Text%1").arg(n);
        // The second column is read-only as well, but limited to 5 characters and without the
        // forbidden pointer.
        QTest::newRow(qPrintable(name)) << name << true << 5 << false;
    }
    // The only editable box here; its limit of 4 admits its start text, "500".
    QTest::newRow("Text9") << "Text9" << false << 4 << false;
}

void TestForm1::textBox()
{
    QFETCH(QString, name);
    QFETCH(bool, readOnly);
    QFETCH(int, maxLength);
    QFETCH(bool, forbiddenPointer);

    auto *box = qobject_cast<QLineEdit *>(member(name));
    QVERIFY(box);
    QCOMPARE(box->isReadOnly(), readOnly);
    QCOMPARE(box->maxLength(), maxLength);
    // Only the horizontal bits are compared, so the vertical alignment is left free.
    QCOMPARE(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // Only the read-only first column carries the forbidden pointer.
    QCOMPARE(box->cursor().shape() == Qt::ForbiddenCursor, forbiddenPointer);
}

void TestForm1::scrollBar_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("start");

    QTest::newRow("HScroll2 speed") << "HScroll2" << 0 << 250 << 30;
    QTest::newRow("HScroll3 P0") << "HScroll3" << 1 << 1000 << 1;
    QTest::newRow("HScroll4 P1") << "HScroll4" << 1 << 9999 << 1;
    QTest::newRow("HScroll5 P2") << "HScroll5" << 1 << 9999 << 1;
    QTest::newRow("HScroll6 P3") << "HScroll6" << 1 << 1000 << 1;
    QTest::newRow("HScroll7 P4") << "HScroll7" << 1 << 1000 << 1;
    QTest::newRow("HScroll8 P5") << "HScroll8" << 1 << 9999 << 1;
    QTest::newRow("HScroll9 P6") << "HScroll9" << 1 << 4096 << 256;
    QTest::newRow("HScroll10 P7") << "HScroll10" << 1 << 9999 << 1;
}

void TestForm1::scrollBar()
{
    QFETCH(QString, name);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, start);

    auto *bar = qobject_cast<QScrollBar *>(member(name));
    QVERIFY(bar);
    QCOMPARE(bar->minimum(), minimum);
    QCOMPARE(bar->maximum(), maximum);
    QCOMPARE(bar->value(), start);
    // One step per arrow click and 10 per page click on every bar.
    QCOMPARE(bar->singleStep(), 1);
    QCOMPARE(bar->pageStep(), 10);
    // Without tracking, dragging the handle changes the value only when it is released.
    QVERIFY(!bar->hasTracking());

    // The mouse wheel passing over a bar moves nothing.
    const QPoint centre = bar->rect().center();
    // A delta of -120 is one notch of the wheel turned down.
    QWheelEvent wheel(centre, bar->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
    // The value is unchanged, so the wheel moved nothing on this bar.
    QCOMPARE(bar->value(), start);
}

void TestForm1::boxCoversEndOfLabel_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QPoint>("at"); // in Frame1, inside both

    QTest::newRow("P1 label under Text2") << "Label2" << "Text2" << QPoint(184, 60);
    QTest::newRow("P5 label under Text6") << "Label6" << "Text6" << QPoint(200, 160);
}

void TestForm1::boxCoversEndOfLabel()
{
    QFETCH(QString, label);
    QFETCH(QString, box);
    QFETCH(QPoint, at);

    // The point must lie in both rectangles; for example, (184, 60) is on Label2's last column and
    // Text2's first.
    QVERIFY(member(label)->geometry().contains(at));
    // childAt returns the topmost child at the point, so this passes only if the box is stacked
    // above the label.
    QCOMPARE(m_form->Frame1->childAt(at), member(box));
}

void TestForm1::window()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("ZEM terminal ver.:1.1 (Tarvik)"));
    QVERIFY(m_form->isWindow());
    // Equal minimum and maximum sizes fix the window at 859 by 514, so it cannot be resized.
    QCOMPARE(m_form->size(), QSize(859, 514));
    QCOMPARE(m_form->minimumSize(), QSize(859, 514));
    QCOMPARE(m_form->maximumSize(), QSize(859, 514));

    const Qt::WindowFlags flags = m_form->windowFlags();
    // A fixed-size window offers no maximize button, but keeps minimize, close and the system
    // menu.
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));

    const QIcon icon = m_form->windowIcon();
    QVERIFY(!icon.isNull());
    const QImage picture = icon.pixmap(32, 32).toImage();
    QVERIFY(!picture.isNull());
    int opaque = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            opaque += qAlpha(picture.pixel(x, y)) == 255;
    // More than 128 of the 1024 pixels must be fully opaque.
    QVERIFY2(opaque > 32 * 32 / 8, "the icon is (nearly) empty");

    m_form->centreOnScreen();
    const QPoint screenCentre = m_form->screen()->availableGeometry().center();
    const QPoint windowCentre = m_form->frameGeometry().center();
    // A 1-px tolerance allows for rounding when the screen or frame has an odd size.
    QVERIFY(qAbs(windowCentre.x() - screenCentre.x()) <= 1);
    QVERIFY(qAbs(windowCentre.y() - screenCentre.y()) <= 1);
}

void TestForm1::statusBar()
{
    StatusBar *bar = m_form->StatusBar1;
    QVERIFY(bar);
    QCOMPARE(bar->geometry().left(), 0);
    QCOMPARE(bar->width(), m_form->width());
    // bottom() is the last row inside the rectangle, so the bar ends exactly at the window's lower
    // edge.
    QCOMPARE(bar->geometry().bottom(), m_form->height() - 1);

    QLabel *port = bar->portPanel;
    QLabel *help = bar->helpPanel;
    QVERIFY(port && help);
    QCOMPARE(port->parentWidget(), bar);
    QCOMPARE(help->parentWidget(), bar);
    QCOMPARE(port->objectName(), QStringLiteral("portPanel"));
    QCOMPARE(help->objectName(), QStringLiteral("helpPanel"));
    QCOMPARE(port->text(), QStringLiteral("Port beállítás : COM1,38400,N,8,1"));
    QCOMPARE(help->text(), QStringLiteral("Segítség helye ..."));
    QCOMPARE(port->toolTip(), QStringLiteral("COM port beállítása"));
    QCOMPARE(help->toolTip(), QStringLiteral("Online segítség"));
    QCOMPARE(port->width(), 200);
    // The port panel keeps a fixed 200 px, while the help panel is 638 px wide and may shrink to
    // 96.
    QCOMPARE(help->width(), 638);
    QCOMPARE(port->minimumWidth(), 200);
    QCOMPARE(help->minimumWidth(), 96);
    // The port panel lies wholly to the left of the help panel.
    QVERIFY(port->geometry().right() < help->geometry().left());
    QVERIFY(bar->rect().contains(help->geometry()));
    QCOMPARE(port->frameShadow(), QFrame::Sunken);
    QCOMPARE(help->frameShadow(), QFrame::Sunken);
    QVERIFY(port->isVisible() && help->isVisible());
}

void TestForm1::backgroundColours()
{
    // Only Text10 is given white here; the other boxes listed below must not have a palette set.
    QCOMPARE(m_form->Text10->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xFF));
    for (QLineEdit *box : {m_form->Text1, m_form->Text8, m_form->Text9, m_form->Text11, m_form->Text17})
        QVERIFY2(!box->testAttribute(Qt::WA_SetPalette), qPrintable(box->objectName()));
}

void TestForm1::baseColourShowsInBox_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("read-only current box") << "Text3";
    QTest::newRow("read-only new box") << "Text12";
    QTest::newRow("white new box") << "Text10";
    QTest::newRow("editable step count") << "Text9";
}

// The parameter editor colours the boxes through the Base role.
void TestForm1::baseColourShowsInBox()
{
    QFETCH(QString, name);

    // A window of its own, so the marker colour never reaches the shared window.
    Form1 form;
    auto *box = form.findChild<QLineEdit *>(name);
    QVERIFY(box);
    const QColor marker(200, 30, 40);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, marker);
    // The marker is set only on the Base role.
    box->setPalette(palette);

    // grab renders the box even though this window is never shown.
    const QImage picture = box->grab().toImage();
    // Left of any centred text, inside the frame.
    QCOMPARE(QColor(picture.pixel(5, picture.height() / 2)), marker);
}

// In an exclusive group a checked button cannot be unchecked directly, so checking the hidden
// Option3 is what leaves both visible directions unchecked.
void TestForm1::hiddenOptionClearsDirection()
{
    Form1 form;
    QVERIFY(form.directionGroup->exclusive());
    QCOMPARE(form.Option3->group(), form.directionGroup);

    // Checking Option2 unchecks Option1, which shows the group is exclusive.
    form.Option2->setChecked(true);
    QVERIFY(!form.Option1->isChecked());

    form.Option3->setChecked(true);
    QVERIFY(!form.Option1->isChecked());
    QVERIFY(!form.Option2->isChecked());
    QVERIFY(form.Option3->isHidden());
}

void TestForm1::closeRequest_data()
{
    // The handler is installed only for 0 or 1, and its answer decides whether the close goes
    // ahead.
    QTest::addColumn<int>("handler"); // -1: none, 0: answers false, 1: answers true
    QTest::addColumn<bool>("closes");

    QTest::newRow("no handler") << -1 << true;
    QTest::newRow("handler refuses") << 0 << false;
    QTest::newRow("handler agrees") << 1 << true;
}

void TestForm1::closeRequest()
{
    QFETCH(int, handler);
    QFETCH(bool, closes);

    Form1 form;
    int asked = 0;
    if (handler >= 0)
        form.setCloseRequestHandler([&asked, handler] {
            ++asked;
            return handler == 1;
        });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // close() returns true only when the window actually closed; with no handler it always closes.
    QCOMPARE(form.close(), closes);
    QCOMPARE(form.isVisible(), !closes);
    // The handler is called once when installed and never called when absent.
    QCOMPARE(asked, handler >= 0 ? 1 : 0);
}

void TestForm1::mousePointer()
{
    Form1 form;
    form.setMousePointer(Form1::MousePointer::Busy);
    QCOMPARE(form.mousePointer(), Form1::MousePointer::Busy);
    // The busy pointer sets the wait cursor on the window itself.
    QCOMPARE(form.cursor().shape(), Qt::WaitCursor);
    // Text1 keeps its own forbidden pointer, because a widget's own cursor overrides the one it
    // would get from its parent.
    QCOMPARE(form.Text1->cursor().shape(), Qt::ForbiddenCursor);

    form.setMousePointer(Form1::MousePointer::Default);
    QCOMPARE(form.mousePointer(), Form1::MousePointer::Default);
    // Returning to Default sets the arrow cursor again.
    QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
}

// Creates the application object that the widgets need and runs every private slot; the moc
// include is needed because TestForm1 is declared with Q_OBJECT in this source file.
QTEST_MAIN(TestForm1)
#include "test_form1.moc"
