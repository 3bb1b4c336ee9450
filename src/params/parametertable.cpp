/*
 * Holds the fixed table of the eight board parameters, built once on first use, and turns a row's
 * member pointers into the actual controls of a given window. Each row is made by define, which
 * derives the code, captions, list key and range message from the index and name, so these texts
 * stay consistent across rows.
 */
#include "params/parametertable.h"

#include "ui/form1.h"

namespace {

ParameterDefinition define(int n, const char *name, int maximum, int start, QLabel *Form1::*label,
                           QLineEdit *Form1::*current, QPushButton *Form1::*read, QScrollBar *Form1::*bar,
                           QLineEdit *Form1::*next, QPushButton *Form1::*test, QPushButton *Form1::*save)
{
    const QString code = QStringLiteral("P%1").arg(n);
    const QString caption = code + QStringLiteral(" - (") + QString::fromUtf8(name) + u')';
    return ParameterDefinition{n,
                               code,
                               caption,
                               QString::fromUtf8(name),
                               1,
                               maximum,
                               start,
                               code + u':',
                               QStringLiteral("Hibás ") + caption + QStringLiteral(" érték."),
                               label,
                               current,
                               read,
                               bar,
                               next,
                               test,
                               save};
}

} // namespace

const std::array<ParameterDefinition, ParameterTable::Count> &ParameterTable::rows()
{
    // A function-local static, so the table is built on the first call and every later call
    // returns the same array.
    static const std::array<ParameterDefinition, Count> table{
        define(0, "velocity limit", 1000, 1, &Form1::Label1, &Form1::Text1, &Form1::Command4,
               &Form1::HScroll3, &Form1::Text10, &Form1::Command1, &Form1::Command12),
        define(1, "velocity feedback", 9999, 1, &Form1::Label2, &Form1::Text2, &Form1::Command5,
               &Form1::HScroll4, &Form1::Text11, &Form1::Command13, &Form1::Command2),
        define(2, "P gain", 9999, 1, &Form1::Label3, &Form1::Text3, &Form1::Command6,
               &Form1::HScroll5, &Form1::Text12, &Form1::Command14, &Form1::Command21),
        define(3, "I gain", 1000, 1, &Form1::Label4, &Form1::Text4, &Form1::Command7,
               &Form1::HScroll6, &Form1::Text13, &Form1::Command15, &Form1::Command22),
        define(4, "torque limit", 1000, 1, &Form1::Label5, &Form1::Text5, &Form1::Command8,
               &Form1::HScroll7, &Form1::Text14, &Form1::Command16, &Form1::Command23),
        define(5, "EMF", 9999, 1, &Form1::Label6, &Form1::Text6, &Form1::Command9,
               &Form1::HScroll8, &Form1::Text15, &Form1::Command17, &Form1::Command24),
        define(6, "gear ratio", 4096, 256, &Form1::Label7, &Form1::Text7, &Form1::Command10,
               &Form1::HScroll9, &Form1::Text16, &Form1::Command18, &Form1::Command25),
        define(7, "D gain", 9999, 1, &Form1::Label8, &Form1::Text8, &Form1::Command11,
               &Form1::HScroll10, &Form1::Text17, &Form1::Command19, &Form1::Command26),
    };
    return table;
}

ParameterControls ParameterTable::controls(Form1 &window, int n)
{
    // row uses std::array::at, which throws std::out_of_range for n outside 0 to 7.
    const ParameterDefinition &d = row(n);
    return ParameterControls{window.*d.nameLabel, window.*d.currentBox, window.*d.readButton,
                             window.*d.scrollBar, window.*d.newBox,     window.*d.testButton,
                             window.*d.saveButton};
}
