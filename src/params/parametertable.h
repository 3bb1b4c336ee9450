#pragma once

#include <QString>

#include <array>

class Form1;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

// One of the eight tuning parameters P0..P7 of the board: its code, its
// controls in the window, the range of its scroll bar, its key in the list
// file and the texts that name it.
struct ParameterDefinition
{
    int index;
    QString code;         // "P0": on the wire, on screen, in the list file
    QString caption;      // name label caption, "P0 - (velocity limit)"
    QString name;         // "velocity limit", as named in the list panel's messages
    int minimum;          // scroll range, both ends included
    int maximum;
    int startPosition;
    QString listKey;      // "P0:"
    QString rangeMessage; // "Hibás P0 - (velocity limit) érték."

    QLabel *Form1::*nameLabel;
    QLineEdit *Form1::*currentBox;
    QPushButton *Form1::*readButton; // hidden
    QScrollBar *Form1::*scrollBar;
    QLineEdit *Form1::*newBox;
    QPushButton *Form1::*testButton; // "TESZT"
    QPushButton *Form1::*saveButton; // "MENT"
};

// The controls of one parameter row in a given window.
struct ParameterControls
{
    QLabel *nameLabel;
    QLineEdit *currentBox;
    QPushButton *readButton;
    QScrollBar *scrollBar;
    QLineEdit *newBox;
    QPushButton *testButton;
    QPushButton *saveButton;
};

class ParameterTable
{
public:
    static constexpr int Count = 8;
    static const std::array<ParameterDefinition, Count> &rows();
    static const ParameterDefinition &row(int n) { return rows().at(n); }
    static ParameterControls controls(Form1 &window, int n);
    // The end mark that follows P7's value in a list file row.
    static inline const QString EndMark = QStringLiteral("<end>");
};
