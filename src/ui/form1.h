#pragma once

#include <QWidget>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class ListBox;
class StatusBar;

// The controls of one parameter row of the window.
struct ParameterControls
{
    QLabel *nameLabel;
    QLineEdit *currentBox;
    QPushButton *readButton; // hidden
    QScrollBar *scrollBar;
    QLineEdit *newBox;
    QPushButton *testButton; // "TESZT"
    QPushButton *saveButton; // "MENT"
};

// The terminal's one window. It builds, names and places every control and
// holds the program's state in them; what the controls do is wired by the
// subsystems (params/, paramlist/, motortest/, ui/hoverhelp). Each control is
// a public member named as it is known throughout the program, and carries
// the same name as its object name.
//
// Places and sizes are given in twips and shown at 15 twips per pixel.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TwipsPerPixel = 15;
    static constexpr int px(int twips) { return twips / TwipsPerPixel; }

    static inline const QString Caption = QStringLiteral("ZEM terminal ver.:1.1 (Tarvik)");

    enum class MousePointer { Default, Busy };

    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // The window's own mouse pointer: the default arrow or the busy hourglass.
    void setMousePointer(MousePointer pointer);
    MousePointer mousePointer() const { return m_pointer; }

    // Asked on every request to close the window; the window closes only
    // when it returns true. Without a handler the window closes.
    void setCloseRequestHandler(std::function<bool()> handler) { m_closeRequest = std::move(handler); }

    // Centres the window on the screen it is shown on.
    void centreOnScreen();

    // The controls of parameter Pn, n = 0..7.
    ParameterControls parameterControls(int n) const;

    // Frames.
    QGroupBox *Frame1 = nullptr; // "Paraméterek módosítása"
    QGroupBox *Frame2 = nullptr; // "Motor teszt"
    QGroupBox *Frame3 = nullptr; // "Mentett paraméterlisták"

    // Labels (there is no Label10 or Label14).
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr;
    QLabel *Label9 = nullptr, *Label11 = nullptr, *Label12 = nullptr;
    QLabel *Label13 = nullptr; // hidden: speedSetting
    QLabel *Label15 = nullptr, *Label16 = nullptr;

    // Text boxes: Text1..Text8 current values, Text9 step count,
    // Text10..Text17 new values; txtelkuld hidden scratch box.
    QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr;
    QLineEdit *Text5 = nullptr, *Text6 = nullptr, *Text7 = nullptr, *Text8 = nullptr;
    QLineEdit *Text9 = nullptr;
    QLineEdit *Text10 = nullptr, *Text11 = nullptr, *Text12 = nullptr, *Text13 = nullptr;
    QLineEdit *Text14 = nullptr, *Text15 = nullptr, *Text16 = nullptr, *Text17 = nullptr;
    QLineEdit *txtelkuld = nullptr;

    // Horizontal scroll bars: HScroll2 speed, HScroll3..HScroll10 P0..P7.
    QScrollBar *HScroll2 = nullptr, *HScroll3 = nullptr, *HScroll4 = nullptr, *HScroll5 = nullptr;
    QScrollBar *HScroll6 = nullptr, *HScroll7 = nullptr, *HScroll8 = nullptr, *HScroll9 = nullptr;
    QScrollBar *HScroll10 = nullptr;

    // Push buttons Command1..Command38 (Command4..11, 33, 35, 37, 38 hidden).
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;
    QPushButton *Command5 = nullptr, *Command6 = nullptr, *Command7 = nullptr, *Command8 = nullptr;
    QPushButton *Command9 = nullptr, *Command10 = nullptr, *Command11 = nullptr, *Command12 = nullptr;
    QPushButton *Command13 = nullptr, *Command14 = nullptr, *Command15 = nullptr, *Command16 = nullptr;
    QPushButton *Command17 = nullptr, *Command18 = nullptr, *Command19 = nullptr, *Command20 = nullptr;
    QPushButton *Command21 = nullptr, *Command22 = nullptr, *Command23 = nullptr, *Command24 = nullptr;
    QPushButton *Command25 = nullptr, *Command26 = nullptr, *Command27 = nullptr, *Command28 = nullptr;
    QPushButton *Command29 = nullptr, *Command30 = nullptr, *Command31 = nullptr, *Command32 = nullptr;
    QPushButton *Command33 = nullptr, *Command34 = nullptr, *Command35 = nullptr, *Command36 = nullptr;
    QPushButton *Command37 = nullptr, *Command38 = nullptr;

    // Direction: "+", "-" and the hidden third member that clears both.
    QRadioButton *Option1 = nullptr, *Option2 = nullptr, *Option3 = nullptr;
    QButtonGroup *directionGroup = nullptr;

    ListBox *List1 = nullptr;
    QCheckBox *Check1 = nullptr;
    StatusBar *StatusBar1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    MousePointer m_pointer = MousePointer::Default;
    std::function<bool()> m_closeRequest;
};
