#pragma once

#include <QString>

#include <array>

// The eight tuning parameters P0..P7 of the board as data: what the window
// builder, the parameter editor, the list panel and the hover help know of
// each. The controls that show a parameter belong to the window
// (Form1::parameterControls).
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

    // Hover help of the row's controls.
    QString currentValueHelp; // the current value box
    QString newValueHelp;     // the new value box
    QString testHelp;         // "TESZT"
    QString storeHelp;        // "MENT"
    // Where set, the value boxes give the motor's maximum current (the value
    // / 100) after these texts, and the texts above when they hold no number.
    QString currentValueFigureHelp;
    QString newValueFigureHelp;
};

class ParameterTable
{
public:
    static constexpr int Count = 8;
    static const std::array<ParameterDefinition, Count> &rows();
    static const ParameterDefinition &row(int n) { return rows().at(n); }
    // The end mark that follows P7's value in a list file row.
    static inline const QString EndMark = QStringLiteral("<end>");
};
