#include "ui/form1.h"

#include "common/cleaning.h"
#include "common/parametertable.h"
#include "ui/appicon.h"
#include "ui/listbox.h"
#include "ui/statusbar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWheelEvent>
#include <qdrawutil.h>

namespace {

// The client area in twips.
constexpr int ClientWidth = 12885;
constexpr int ClientHeight = 7710;

// The window's own font size in pixels.
constexpr int WindowFontPixels = 10;

// The fonts the controls ask for; Default leaves the window's own font.
// Sizes are set in pixels, as the layout was drawn at 96 dots per inch
// (points x 96 / 72), so that a screen's own dots per inch cannot make a
// caption outgrow its box. A face the system lacks is drawn with the
// Arial-metric face it offers for "Arial" (Liberation Sans on Debian).
enum class FontKey { Default, A, B, C, D, E, F };

QString faceOrArial(const QString &face)
{
    return QFontDatabase::hasFamily(face) ? face : QStringLiteral("Arial");
}

QFont controlFont(FontKey key)
{
    struct Face
    {
        const char *family;
        int pixelSize;
        bool bold;
    };
    Face face{};
    switch (key) {
    case FontKey::Default: return QFont();
    case FontKey::A: face = {"Arial", 13, true}; break;  // 9.75 pt
    case FontKey::B: face = {"Arial", 11, true}; break;  // 8.25 pt
    case FontKey::C: face = {"Arial", 13, false}; break; // 9.75 pt
    case FontKey::D: face = {"Arial", 16, false}; break; // 12 pt
    case FontKey::E:
    case FontKey::F: face = {"Microsoft Sans Serif", 11, true}; break; // 8.25 pt
    }
    QFont font(faceOrArial(QString::fromLatin1(face.family)));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(face.pixelSize);
    font.setBold(face.bold);
    return font;
}

// A place (relative to the container) and a size, in twips.
struct Twips
{
    int left;
    int top;
    int width;
    int height;
};

// Names, places and fonts a visible control. Every visible control reports
// mouse moves without a button held, for the hover help, and keeps them to
// itself: a move over a control never reaches the frame or window behind it,
// so it does not count as a move over their background.
template <typename W>
W *place(W *widget, const char *name, Twips at, FontKey font = FontKey::Default)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(Form1::px(at.left), Form1::px(at.top), Form1::px(at.width), Form1::px(at.height));
    if (font != FontKey::Default)
        widget->setFont(controlFont(font));
    widget->setMouseTracking(true);
    widget->setAttribute(Qt::WA_NoMousePropagation);
    return widget;
}

QLabel *label(QWidget *container, const char *name, const QString &caption, Twips at,
              FontKey font = FontKey::Default)
{
    auto *control = place(new QLabel(caption, container), name, at, font);
    control->setTextFormat(Qt::PlainText);
    control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    control->setAutoFillBackground(false);
    return control;
}

// A push button whose caption breaks between words onto further lines when
// it is wider than the button, so the tall two-line buttons ("Mind
// KIOLVAS") read whole. It adds no signals or properties of its own and
// stays a plain QPushButton to everyone else.
class WrappingButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);

        QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        if (option.state & (QStyle::State_On | QStyle::State_Sunken))
            area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                           style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
        painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(),
                             caption, QPalette::ButtonText);
    }
};

// A horizontal scroll bar that moves only by its arrows, its track and its
// thumb (and the arrow keys when it has the focus): a turn of the mouse
// wheel passing over it must not change a parameter or the motor's speed.
class ScrollBar : public QScrollBar
{
public:
    using QScrollBar::QScrollBar;

protected:
    void wheelEvent(QWheelEvent *event) override { event->ignore(); }
};

QPushButton *button(QWidget *container, const char *name, const QString &caption, Twips at,
                    FontKey font = FontKey::Default)
{
    auto *control = place(new WrappingButton(caption, container), name, at, font);
    control->setAutoDefault(false);
    return control;
}

QLineEdit *textBox(QWidget *container, const char *name, Twips at, FontKey font, int maxLength,
                   bool readOnly)
{
    auto *control = place(new QLineEdit(container), name, at, font);
    control->setAlignment(Qt::AlignCenter);
    if (maxLength > 0)
        control->setMaxLength(maxLength);
    control->setReadOnly(readOnly);
    return control;
}

QScrollBar *scrollBar(QWidget *container, const char *name, Twips at, int minimum, int maximum,
                      int start)
{
    auto *control = place(new ScrollBar(Qt::Horizontal, container), name, at);
    control->setRange(minimum, maximum);
    control->setSingleStep(1);
    control->setPageStep(10);
    control->setValue(start);
    // A dragged thumb sets the value once, where it is let go.
    control->setTracking(false);
    return control;
}

// A frame drawn the classic way: an etched border whose top line runs
// through the middle of the caption, and the caption over a gap in that
// line. The layout puts the first controls 16 px below the frame's top,
// which is below that line; a frame that drew its caption above the border
// would push the border down through them. It adds no signals or
// properties of its own and stays a plain QGroupBox to everyone else.
class Frame : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QFontMetrics metrics(font());
        const int borderTop = metrics.height() / 2;
        const QRect caption(CaptionLeft, 0, metrics.horizontalAdvance(title()) + 2 * CaptionGap,
                            metrics.height());

        QPainter painter(this);
        painter.setClipRegion(QRegion(rect()).subtracted(caption));
        qDrawShadeRect(&painter, 0, borderTop, width(), height() - borderTop, palette(), true, 1, 0);
        painter.setClipping(false);
        style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextSingleLine, palette(), isEnabled(),
                              title(), QPalette::WindowText);
    }

private:
    // Where the gap for the caption begins, and the blank on either side of
    // the caption within it.
    static constexpr int CaptionLeft = 6;
    static constexpr int CaptionGap = 2;
};

QGroupBox *frame(QWidget *window, const char *name, const QString &caption, Twips at)
{
    return place(new Frame(caption, window), name, at);
}

// The parameter rows of Frame1, top to bottom: the member that holds each
// control, with the control's name, so the two cannot drift apart, and the
// size of the row's name label. Captions, ranges and start positions come
// from the parameter table.
template <typename W>
struct Named
{
    W *Form1::*member;
    const char *name;
};

#define NAMED(member) {&Form1::member, #member}

struct ParameterRowLayout
{
    Named<QLabel> label;
    Named<QLineEdit> current;
    Named<QPushButton> read;
    Named<QScrollBar> scroll;
    Named<QLineEdit> newValue;
    Named<QPushButton> test;
    Named<QPushButton> store;
    int labelWidth;
    int labelHeight;
};

// clang-format off
const ParameterRowLayout parameterRows[ParameterTable::Count] = {
    {NAMED(Label1), NAMED(Text1), NAMED(Command4), NAMED(HScroll3), NAMED(Text10), NAMED(Command1), NAMED(Command12), 2415, 255},
    {NAMED(Label2), NAMED(Text2), NAMED(Command5), NAMED(HScroll4), NAMED(Text11), NAMED(Command13), NAMED(Command2), 2535, 255},
    {NAMED(Label3), NAMED(Text3), NAMED(Command6), NAMED(HScroll5), NAMED(Text12), NAMED(Command14), NAMED(Command21), 2535, 255},
    {NAMED(Label4), NAMED(Text4), NAMED(Command7), NAMED(HScroll6), NAMED(Text13), NAMED(Command15), NAMED(Command22), 2775, 255},
    {NAMED(Label5), NAMED(Text5), NAMED(Command8), NAMED(HScroll7), NAMED(Text14), NAMED(Command16), NAMED(Command23), 2775, 255},
    {NAMED(Label6), NAMED(Text6), NAMED(Command9), NAMED(HScroll8), NAMED(Text15), NAMED(Command17), NAMED(Command24), 3255, 375},
    {NAMED(Label7), NAMED(Text7), NAMED(Command10), NAMED(HScroll9), NAMED(Text16), NAMED(Command18), NAMED(Command25), 2895, 255},
    {NAMED(Label8), NAMED(Text8), NAMED(Command11), NAMED(HScroll10), NAMED(Text17), NAMED(Command19), NAMED(Command26), 2535, 255},
};
// clang-format on

#undef NAMED

constexpr int FirstRowTop = 480;
constexpr int RowPitch = 360;

void buildParameterFrame(Form1 &form)
{
    QGroupBox *box = form.Frame1 =
        frame(&form, "Frame1", QStringLiteral("Paraméterek módosítása"), {120, 120, 9975, 4815});

    form.Label15 = label(box, "Label15", QStringLiteral("Aktuális értékek"), {2760, 240, 1215, 255});
    form.Label16 = label(box, "Label16", QStringLiteral("Új értékek"), {6600, 240, 2175, 255});

    int top = FirstRowTop;
    for (const ParameterDefinition &parameter : ParameterTable::rows()) {
        const ParameterRowLayout &row = parameterRows[parameter.index];
        // The label goes in first so that the current value box, made after
        // it, covers the end of a label that reaches under the box.
        form.*row.label.member = label(box, row.label.name, parameter.caption,
                                       {240, top, row.labelWidth, row.labelHeight}, FontKey::A);

        QLineEdit *current = textBox(box, row.current.name, {2760, top, 975, 285}, FontKey::A, 0, true);
        // After setReadOnly, which puts back the arrow pointer of its own.
        current->setCursor(Qt::ForbiddenCursor);
        form.*row.current.member = current;

        form.*row.scroll.member = scrollBar(box, row.scroll.name, {3960, top, 2415, 255}, parameter.minimum,
                                            parameter.maximum, parameter.startPosition);
        form.*row.newValue.member =
            textBox(box, row.newValue.name, {6600, top, 975, 285}, FontKey::A, NewValueLength, true);
        form.*row.test.member = button(box, row.test.name, QStringLiteral("TESZT"), {7680, top, 975, 255});
        form.*row.store.member = button(box, row.store.name, QStringLiteral("MENT"), {8760, top, 975, 255});
        top += RowPitch;
    }

    // The first new value box has a white background of its own; the others
    // keep the system's text box background until the program colours them.
    QPalette white = form.Text10->palette();
    white.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
    form.Text10->setPalette(white);

    form.Command3 =
        button(box, "Command3", QStringLiteral("Mind KIOLVAS"), {2760, 3360, 975, 495}, FontKey::F);
    form.Command27 =
        button(box, "Command27", QStringLiteral("Mind TESZT"), {7680, 3360, 975, 495}, FontKey::E);
    form.Command20 =
        button(box, "Command20", QStringLiteral("Mind MENT"), {8760, 3360, 975, 495}, FontKey::E);

    form.Check1 = place(new QCheckBox(QStringLiteral("Kiválasztás esetén a scroll bar értékét az aktív "
                                                     "boxba és microcontrollerbe azonnal elküldöd teszt "
                                                     "módban."),
                                      box),
                        "Check1", {240, 4320, 9495, 255}, FontKey::B);
}

void buildMotorTestFrame(Form1 &form)
{
    QGroupBox *box = form.Frame2 =
        frame(&form, "Frame2", QStringLiteral("Motor teszt"), {10200, 120, 2535, 4815});

    form.Command31 = button(box, "Command31", QStringLiteral("Feszültségvezérelt futás"),
                            {240, 480, 2055, 495}, FontKey::B);
    form.Command32 = button(box, "Command32", QStringLiteral(" PID szabályozott futás"),
                            {240, 1080, 2055, 495}, FontKey::B);
    form.Command28 = button(box, "Command28", QStringLiteral("Léptetés P0 sebességen"),
                            {240, 1680, 2055, 495}, FontKey::B);

    form.Label12 = label(box, "Label12", QStringLiteral("Lépés iránya :"), {240, 2400, 975, 255});
    form.Option1 = place(new QRadioButton(QStringLiteral("+"), box), "Option1", {1440, 2400, 495, 255},
                         FontKey::D);
    form.Option2 = place(new QRadioButton(QStringLiteral("-"), box), "Option2", {1920, 2400, 375, 255},
                         FontKey::D);

    form.Label11 = label(box, "Label11", QStringLiteral("Lépés száma :"), {240, 2880, 1215, 375});
    form.Text9 = textBox(box, "Text9", {1440, 2880, 855, 285}, FontKey::C, StepCountLength, false);
    form.Text9->setText(QStringLiteral("500"));

    form.Command34 = button(box, "Command34", QStringLiteral("STOP"), {240, 3360, 2055, 495}, FontKey::E);
    form.Label9 = label(box, "Label9", QStringLiteral("Fordulatszám "), {240, 3960, 1095, 255});
    form.HScroll2 = scrollBar(box, "HScroll2", {240, 4200, 2055, 375}, 0, 250, 30);

    // The third direction button never shows; selecting it clears "+" and "-".
    form.Option3 = new QRadioButton(box);
    form.Option3->setObjectName(QStringLiteral("Option3"));
    form.Option3->hide();

    // Holds the speed setting of the motor test panel, starting at the
    // speed scroll bar's start value.
    form.Label13 = new QLabel(QStringLiteral("30"), box);
    form.Label13->setObjectName(QStringLiteral("Label13"));
    form.Label13->hide();

    form.directionGroup = new QButtonGroup(&form);
    form.directionGroup->setObjectName(QStringLiteral("directionGroup"));
    form.directionGroup->setExclusive(true);
    form.directionGroup->addButton(form.Option1, 1);
    form.directionGroup->addButton(form.Option2, 2);
    form.directionGroup->addButton(form.Option3, 3);
    form.Option1->setChecked(true);
}

void buildParameterListFrame(Form1 &form)
{
    QGroupBox *box = form.Frame3 =
        frame(&form, "Frame3", QStringLiteral("Mentett paraméterlisták"), {120, 5040, 12615, 2175});

    form.List1 = place(new ListBox(box), "List1", {240, 240, 9495, 1740}, FontKey::A);
    form.List1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Mouse moves over the rows arrive at the viewport.
    form.List1->viewport()->setMouseTracking(true);

    form.Command36 = button(box, "Command36", QStringLiteral("Paramétersor betöltés"),
                            {10320, 240, 2055, 495}, FontKey::B);
    form.Command30 = button(box, "Command30", QStringLiteral("Paramétersor törlés"),
                            {10320, 840, 2055, 495}, FontKey::B);
    form.Command29 = button(box, "Command29", QStringLiteral("Paraméterlista frissítés"),
                            {10320, 1440, 2055, 495}, FontKey::B);
}

void buildStatusBar(Form1 &form)
{
    form.StatusBar1 = place(new StatusBar(&form), "StatusBar1", {0, 7335, ClientWidth, 375});
    form.StatusBar1->portPanel->setMouseTracking(true);
    form.StatusBar1->helpPanel->setMouseTracking(true);
}

// Controls that stand for internal operations and state; they are never shown.
QPushButton *hiddenButton(Form1 &form, const char *name, const QString &caption)
{
    auto *control = new QPushButton(caption, &form);
    control->setObjectName(QLatin1String(name));
    control->setAutoDefault(false);
    control->hide();
    return control;
}

void buildHiddenControls(Form1 &form)
{
    for (const ParameterDefinition &parameter : ParameterTable::rows()) {
        const Named<QPushButton> &read = parameterRows[parameter.index].read;
        form.*read.member = hiddenButton(form, read.name, parameter.code + QStringLiteral(" Kiolvas"));
    }
    form.Command33 = hiddenButton(form, "Command33", QStringLiteral("Léptetés mód"));
    form.Command35 = hiddenButton(form, "Command35", QStringLiteral("Töröl"));
    form.Command37 = hiddenButton(form, "Command37", QStringLiteral("Paraméterlista mentése filébe"));
    form.Command38 = hiddenButton(form, "Command38", QStringLiteral("Command38"));

    form.txtelkuld = new QLineEdit(QStringLiteral("Text19"), &form);
    form.txtelkuld->setObjectName(QStringLiteral("txtelkuld"));
    form.txtelkuld->hide();
}

} // namespace

Form1::Form1(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    // The window's own font, used by the frame captions, the column headings,
    // the motor panel's labels and the "TESZT" and "MENT" buttons. The layout
    // was drawn for the classic 8 pt dialog face, a narrow bitmap face; the
    // Arial-metric face at 10 px gives its caption widths, so every caption
    // fits its box ("Lépés iránya :" in 65 px).
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setStyleHint(QFont::SansSerif);
    windowFont.setPixelSize(WindowFontPixels);
    setFont(windowFont);
    setWindowTitle(Caption);
    setWindowIcon(appIcon());
    setFixedSize(px(ClientWidth), px(ClientHeight));
    setMouseTracking(true);

    buildParameterFrame(*this);
    buildMotorTestFrame(*this);
    buildParameterListFrame(*this);
    buildStatusBar(*this);
    buildHiddenControls(*this);

    centreOnScreen();
}

Form1::~Form1() = default;

void Form1::setMousePointer(MousePointer pointer)
{
    m_pointer = pointer;
    setCursor(pointer == MousePointer::Busy ? Qt::WaitCursor : Qt::ArrowCursor);
}

ParameterControls Form1::parameterControls(int n) const
{
    const ParameterRowLayout &row = parameterRows[ParameterTable::row(n).index];
    return ParameterControls{this->*row.label.member,    this->*row.current.member, this->*row.read.member,
                             this->*row.scroll.member,   this->*row.newValue.member, this->*row.test.member,
                             this->*row.store.member};
}

void Form1::centreOnScreen()
{
    QScreen *target = screen();
    if (!target)
        target = QGuiApplication::primaryScreen();
    if (!target)
        return;
    QRect area = frameGeometry();
    area.moveCenter(target->availableGeometry().center());
    move(area.topLeft());
}

void Form1::closeEvent(QCloseEvent *event)
{
    if (!m_closeRequest || m_closeRequest())
        event->accept();
    else
        event->ignore();
}
