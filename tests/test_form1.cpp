#include "ui/form1.h"
#include "ui/listbox.h"
#include "ui/statusbar.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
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
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {

// Every control the window publishes, by the name the rest of the program uses.
QHash<QString, QWidget *> membersOf(Form1 &f)
{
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
    int moves = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove)
            ++moves;
        return false;
    }
};

const QString W = QStringLiteral("Form1");
const QString F1 = QStringLiteral("Frame1");
const QString F2 = QStringLiteral("Frame2");
const QString F3 = QStringLiteral("Frame3");

} // namespace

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
    void textBox_data();
    void textBox();
    void scrollBar_data();
    void scrollBar();
    void boxCoversEndOfLabel_data();
    void boxCoversEndOfLabel();

    void window();
    void statusBar();
    void startValues();
    void backgroundColours();
    void baseColourShowsInBox_data();
    void baseColourShowsInBox();
    void hiddenOptionClearsDirection();
    void programTextKeepsFirstCharacters_data();
    void programTextKeepsFirstCharacters();
    void typingIntoReadOnlyBoxChangesNothing_data();
    void typingIntoReadOnlyBoxChangesNothing();
    void typingIntoStepCountKeepsFourCharacters();
    void closeRequest_data();
    void closeRequest();
    void mousePointer();

private:
    std::unique_ptr<Form1> m_form;
    QHash<QString, QWidget *> m_members;

    QWidget *member(const QString &name) const { return m_members.value(name); }
    void addControlRows(bool visibleOnly);
};

void TestForm1::initTestCase()
{
    m_form = std::make_unique<Form1>();
    m_members = membersOf(*m_form);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestForm1::cleanupTestCase()
{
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

    const auto row = [visibleOnly](const char *name, const char *kind, const QString &container,
                                   QRect geometry, const QString &caption, bool visible = true) {
        if (visibleOnly && !visible)
            return;
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << container
                            << geometry << caption << visible;
    };
    const QString none;

    row("Frame1", "QGroupBox", W, {8, 8, 665, 321}, QStringLiteral("Paraméterek módosítása"));
    row("Frame2", "QGroupBox", W, {680, 8, 169, 321}, QStringLiteral("Motor teszt"));
    row("Frame3", "QGroupBox", W, {8, 336, 841, 145}, QStringLiteral("Mentett paraméterlisták"));
    row("StatusBar1", "StatusBar", W, {0, 489, 859, 25}, none);

    row("Label15", "QLabel", F1, {184, 16, 81, 17}, QStringLiteral("Aktuális értékek"));
    row("Label16", "QLabel", F1, {440, 16, 145, 17}, QStringLiteral("Új értékek"));

    row("Label1", "QLabel", F1, {16, 32, 161, 17}, QStringLiteral("P0 - (velocity limit)"));
    row("Label2", "QLabel", F1, {16, 56, 169, 17}, QStringLiteral("P1 - (velocity feedback)"));
    row("Label3", "QLabel", F1, {16, 80, 169, 17}, QStringLiteral("P2 - (P gain)"));
    row("Label4", "QLabel", F1, {16, 104, 185, 17}, QStringLiteral("P3 - (I gain)"));
    row("Label5", "QLabel", F1, {16, 128, 185, 17}, QStringLiteral("P4 - (torque limit)"));
    row("Label6", "QLabel", F1, {16, 152, 217, 25}, QStringLiteral("P5 - (EMF)"));
    row("Label7", "QLabel", F1, {16, 176, 193, 17}, QStringLiteral("P6 - (gear ratio)"));
    row("Label8", "QLabel", F1, {16, 200, 169, 17}, QStringLiteral("P7 - (D gain)"));

    row("Text1", "QLineEdit", F1, {184, 32, 65, 19}, none);
    row("Text2", "QLineEdit", F1, {184, 56, 65, 19}, none);
    row("Text3", "QLineEdit", F1, {184, 80, 65, 19}, none);
    row("Text4", "QLineEdit", F1, {184, 104, 65, 19}, none);
    row("Text5", "QLineEdit", F1, {184, 128, 65, 19}, none);
    row("Text6", "QLineEdit", F1, {184, 152, 65, 19}, none);
    row("Text7", "QLineEdit", F1, {184, 176, 65, 19}, none);
    row("Text8", "QLineEdit", F1, {184, 200, 65, 19}, none);

    row("HScroll3", "QScrollBar", F1, {264, 32, 161, 17}, none);
    row("HScroll4", "QScrollBar", F1, {264, 56, 161, 17}, none);
    row("HScroll5", "QScrollBar", F1, {264, 80, 161, 17}, none);
    row("HScroll6", "QScrollBar", F1, {264, 104, 161, 17}, none);
    row("HScroll7", "QScrollBar", F1, {264, 128, 161, 17}, none);
    row("HScroll8", "QScrollBar", F1, {264, 152, 161, 17}, none);
    row("HScroll9", "QScrollBar", F1, {264, 176, 161, 17}, none);
    row("HScroll10", "QScrollBar", F1, {264, 200, 161, 17}, none);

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

    row("Command3", "QPushButton", F1, {184, 224, 65, 33}, QStringLiteral("Mind KIOLVAS"));
    row("Command27", "QPushButton", F1, {512, 224, 65, 33}, QStringLiteral("Mind TESZT"));
    row("Command20", "QPushButton", F1, {584, 224, 65, 33}, QStringLiteral("Mind MENT"));
    row("Check1", "QCheckBox", F1, {16, 288, 633, 17},
        QStringLiteral("Kiválasztás esetén a scroll bar értékét az aktív boxba és microcontrollerbe "
                       "azonnal elküldöd teszt módban."));

    row("Command31", "QPushButton", F2, {16, 32, 137, 33}, QStringLiteral("Feszültségvezérelt futás"));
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
    row("Command38", "QPushButton", W, {}, QStringLiteral("Command38"), false);
    row("txtelkuld", "QLineEdit", W, {}, QStringLiteral("Text19"), false);
    row("Option3", "QRadioButton", F2, {}, none, false);
    row("Label13", "QLabel", F2, {}, QStringLiteral("30"), false);
}

void TestForm1::control_data()
{
    addControlRows(false);
}

void TestForm1::control()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, container);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(bool, visible);

    QWidget *w = member(name);
    QVERIFY2(w, "member not set or not in the test's member list");
    QCOMPARE(w->objectName(), name);
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), kind);
    QVERIFY(w->parentWidget());
    QCOMPARE(w->parentWidget()->objectName(), container);
    QCOMPARE(m_form->findChildren<QWidget *>(name).size(), 1);
    if (!geometry.isNull())
        QCOMPARE(w->geometry(), geometry);
    QCOMPARE(captionOf(w), caption);
    QCOMPARE(w->isVisible(), visible);
    if (auto *label = qobject_cast<QLabel *>(w))
        QVERIFY(!label->autoFillBackground());
    if (auto *bar = qobject_cast<QScrollBar *>(w))
        QCOMPARE(bar->orientation(), Qt::Horizontal);
}

void TestForm1::mouseMoveStaysWithControl_data()
{
    addControlRows(true);
}

// The hover help needs moves without a button from every visible control,
// and a move over a control must not count as one over the frame behind it.
void TestForm1::mouseMoveStaysWithControl()
{
    QFETCH(QString, name);

    QWidget *w = member(name);
    QVERIFY(w);
    QWidget *target = w == m_form->List1 ? m_form->List1->viewport() : w;
    MoveCounter onControl;
    MoveCounter onContainer;
    target->installEventFilter(&onControl);
    w->parentWidget()->installEventFilter(&onContainer);

    const QPoint at(target->width() / 2, target->height() / 2);
    QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &move);

    QCOMPARE(onControl.moves, 1);
    QCOMPARE(onContainer.moves, 0);
}

void TestForm1::font_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("pointSize");
    QTest::addColumn<bool>("bold");

    QTest::newRow("A label") << "Label5" << "Arial" << 9.75 << true;
    QTest::newRow("A current box") << "Text1" << "Arial" << 9.75 << true;
    QTest::newRow("A new box") << "Text17" << "Arial" << 9.75 << true;
    QTest::newRow("A list") << "List1" << "Arial" << 9.75 << true;
    QTest::newRow("B check box") << "Check1" << "Arial" << 8.25 << true;
    QTest::newRow("B button") << "Command29" << "Arial" << 8.25 << true;
    QTest::newRow("C") << "Text9" << "Arial" << 9.75 << false;
    QTest::newRow("D") << "Option2" << "Arial" << 12.0 << false;
    QTest::newRow("E") << "Command34" << "Microsoft Sans Serif" << 8.25 << true;
    QTest::newRow("F") << "Command3" << "Microsoft Sans Serif" << 8.25 << true;
}

void TestForm1::font()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(double, pointSize);
    QFETCH(bool, bold);

    QWidget *w = member(name);
    QVERIFY(w);
    QCOMPARE(w->font().family(), family);
    QCOMPARE(w->font().pointSizeF(), pointSize);
    QCOMPARE(w->font().bold(), bold);
}

void TestForm1::textBox_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("forbiddenPointer");

    const int unlimited = 32767; // QLineEdit's own limit
    for (int n = 1; n <= 8; ++n) {
        const QString name = QStringLiteral("Text%1").arg(n);
        QTest::newRow(qPrintable(name)) << name << true << unlimited << true;
    }
    for (int n = 10; n <= 17; ++n) {
        const QString name = QStringLiteral("Text%1").arg(n);
        QTest::newRow(qPrintable(name)) << name << true << 5 << false;
    }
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
    QCOMPARE(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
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
    QCOMPARE(bar->singleStep(), 1);
    QCOMPARE(bar->pageStep(), 10);
    QVERIFY(!bar->hasTracking());

    // The mouse wheel passing over a bar moves nothing.
    const QPoint centre = bar->rect().center();
    QWheelEvent wheel(centre, bar->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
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

    QVERIFY(member(label)->geometry().contains(at));
    QCOMPARE(m_form->Frame1->childAt(at), member(box));
}

void TestForm1::window()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("ZEM terminal ver.:1.1 (Tarvik)"));
    QVERIFY(m_form->isWindow());
    QCOMPARE(m_form->size(), QSize(859, 514));
    QCOMPARE(m_form->minimumSize(), QSize(859, 514));
    QCOMPARE(m_form->maximumSize(), QSize(859, 514));

    const Qt::WindowFlags flags = m_form->windowFlags();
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
    QVERIFY2(opaque > 32 * 32 / 8, "the icon is (nearly) empty");

    m_form->centreOnScreen();
    const QPoint screenCentre = m_form->screen()->availableGeometry().center();
    const QPoint windowCentre = m_form->frameGeometry().center();
    QVERIFY(qAbs(windowCentre.x() - screenCentre.x()) <= 1);
    QVERIFY(qAbs(windowCentre.y() - screenCentre.y()) <= 1);
}

void TestForm1::statusBar()
{
    StatusBar *bar = m_form->StatusBar1;
    QVERIFY(bar);
    QCOMPARE(bar->geometry().left(), 0);
    QCOMPARE(bar->width(), m_form->width());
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
    QCOMPARE(help->width(), 638);
    QCOMPARE(port->minimumWidth(), 200);
    QCOMPARE(help->minimumWidth(), 96);
    QVERIFY(port->geometry().right() < help->geometry().left());
    QVERIFY(bar->rect().contains(help->geometry()));
    QCOMPARE(port->frameShadow(), QFrame::Sunken);
    QCOMPARE(help->frameShadow(), QFrame::Sunken);
    QVERIFY(port->isVisible() && help->isVisible());
}

void TestForm1::startValues()
{
    Form1 form;
    QVERIFY(form.Option1->isChecked());
    QVERIFY(!form.Option2->isChecked());
    QVERIFY(!form.Option3->isChecked());
    QVERIFY(!form.Check1->isChecked());
    QCOMPARE(form.List1->count(), 0);
    QCOMPARE(form.List1->selectionMode(), QAbstractItemView::SingleSelection);
    for (QLineEdit *box : {form.Text1, form.Text2, form.Text3, form.Text4, form.Text5, form.Text6,
                           form.Text7, form.Text8, form.Text10, form.Text11, form.Text12, form.Text13,
                           form.Text14, form.Text15, form.Text16, form.Text17})
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    QCOMPARE(form.mousePointer(), Form1::MousePointer::Default);
}

void TestForm1::backgroundColours()
{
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

    Form1 form;
    auto *box = form.findChild<QLineEdit *>(name);
    QVERIFY(box);
    const QColor marker(200, 30, 40);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, marker);
    box->setPalette(palette);

    const QImage picture = box->grab().toImage();
    // Left of any centred text, inside the frame.
    QCOMPARE(QColor(picture.pixel(5, picture.height() / 2)), marker);
}

void TestForm1::hiddenOptionClearsDirection()
{
    Form1 form;
    QVERIFY(form.directionGroup->exclusive());
    QCOMPARE(form.Option3->group(), form.directionGroup);

    form.Option2->setChecked(true);
    QVERIFY(!form.Option1->isChecked());

    form.Option3->setChecked(true);
    QVERIFY(!form.Option1->isChecked());
    QVERIFY(!form.Option2->isChecked());
    QVERIFY(form.Option3->isHidden());
}

void TestForm1::programTextKeepsFirstCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    for (int n = 10; n <= 17; ++n) {
        const QString name = QStringLiteral("Text%1").arg(n);
        QTest::newRow(qPrintable(name)) << name << "12345";
    }
    QTest::newRow("Text9") << "Text9" << "1234";
    QTest::newRow("Text1 no limit") << "Text1" << "123456";
}

void TestForm1::programTextKeepsFirstCharacters()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);

    Form1 form;
    auto *box = form.findChild<QLineEdit *>(name);
    QVERIFY(box);
    box->setText(QStringLiteral("123456"));
    QCOMPARE(box->text(), expected);
}

void TestForm1::typingIntoReadOnlyBoxChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17}) {
        const QString name = QStringLiteral("Text%1").arg(n);
        QTest::newRow(qPrintable(name)) << name;
    }
}

void TestForm1::typingIntoReadOnlyBoxChangesNothing()
{
    QFETCH(QString, name);

    Form1 form;
    auto *box = form.findChild<QLineEdit *>(name);
    QVERIFY(box);
    box->setText(QStringLiteral("77"));
    QTest::keyClicks(box, QStringLiteral("123"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QStringLiteral("77"));
}

void TestForm1::typingIntoStepCountKeepsFourCharacters()
{
    Form1 form;
    form.Text9->selectAll();
    QTest::keyClicks(form.Text9, QStringLiteral("98765"));
    QCOMPARE(form.Text9->text(), QStringLiteral("9876"));
}

void TestForm1::closeRequest_data()
{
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

    QCOMPARE(form.close(), closes);
    QCOMPARE(form.isVisible(), !closes);
    QCOMPARE(asked, handler >= 0 ? 1 : 0);
}

void TestForm1::mousePointer()
{
    Form1 form;
    form.setMousePointer(Form1::MousePointer::Busy);
    QCOMPARE(form.mousePointer(), Form1::MousePointer::Busy);
    QCOMPARE(form.cursor().shape(), Qt::WaitCursor);
    QCOMPARE(form.Text1->cursor().shape(), Qt::ForbiddenCursor);

    form.setMousePointer(Form1::MousePointer::Default);
    QCOMPARE(form.mousePointer(), Form1::MousePointer::Default);
    QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
