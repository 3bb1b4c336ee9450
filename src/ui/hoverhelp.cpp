#include "ui/hoverhelp.h"

#include "common/numbers.h"
#include "common/parametertable.h"
#include "ui/form1.h"
#include "ui/listbox.h"
#include "ui/statusbar.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

// The controls outside the parameter rows with a fixed help text. The
// parameter rows take theirs from the parameter table.
template <auto member>
QWidget *control(const Form1 &window)
{
    return window.*member;
}

struct FixedHelp
{
    QWidget *(*control)(const Form1 &);
    const char *text; // UTF-8
};

const FixedHelp fixedHelp[] = {
    {control<&Form1::Command3>, "Microcontrollerben jelenleg használt összes érték kiolvasása"},
    {control<&Form1::Command27>, "Minden új értéket elküldöd a microconrollerbe , új érték mentés nélkül."},
    {control<&Form1::Command20>, "Minden új értéket elküldöd a microconrollerbe , új értékek mentéssel."},
    {control<&Form1::Check1>, "Kiválasztás esetén a scroll bar értéket azonnal mentés nélkül(teszt módban) elküldi a microcontrollerbe."},
    {control<&Form1::Command31>, "Motor futás szabályozattlan módban a scroll baron beállított sebességen."},
    {control<&Form1::Command32>, "Motor futás PID szabályozott módban a scroll baron beállított sebességen."},
    {control<&Form1::Command28>, "Lépteti a motort a kiválasztott irányba a megadott lépésjel számmal P0 sebességen."},
    {control<&Form1::Option1>, "Motor forgásirány léptető módban (+)."},
    {control<&Form1::Option2>, "Motor forgásirány léptető módban (-)."},
    {control<&Form1::Command34>, "Motor futás leállítása."},
    {control<&Form1::List1>, "Filében tárolt paraméterlista. "},
    {control<&Form1::Command36>, "A filében tárolt paraméterlista betöltése , megnyitása."},
    {control<&Form1::Command29>, "Filében tárolt paraméterlista frissítése."},
};

const QString AmpereSuffix = QStringLiteral(" Amper");

// The step count box gives the steps the motor makes (the count / 4).
const QString StepFigurePrefix = QStringLiteral("Léptetés P0 sebességen parancs esetén (");
const QString StepFigureSuffix = QStringLiteral(") lépést lép a motor majd megáll.");
const QString StepFigureShort = QStringLiteral(
    "Léptetés P0 sebességen parancs esetén az itt beállított érték / 4 - el lépést lép a motor majd megáll.");

// The box's text divided by divisor, written shortest; the short text when
// the box holds no number, nothing when the number is beyond a double.
std::optional<QString> figureText(const QLineEdit *box, double divisor, const QString &prefix,
                                  const QString &suffix, const QString &shortText)
{
    const auto number = readNumber(box->text());
    if (!number)
        return shortText;
    if (!std::isfinite(*number))
        return std::nullopt;
    return prefix + writeShortest(*number / divisor) + suffix;
}

} // namespace

HoverHelp::HoverHelp(Form1 &window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    const Rule background = [] { return std::optional<QString>(BackgroundText); };
    const QList<QWidget *> backgrounds{&m_window, m_window.Frame1, m_window.Frame2, m_window.Frame3};
    for (QWidget *area : backgrounds)
        addRule(area, background);

    for (const FixedHelp &entry : fixedHelp)
        addRule(entry.control(m_window), fixedRule(QString::fromUtf8(entry.text)));
    // The rows of the list box are its viewport, which gets the moves over them.
    addRule(m_window.List1->viewport(), m_rules.value(m_window.List1));

    for (const ParameterDefinition &parameter : ParameterTable::rows()) {
        const ParameterControls row = m_window.parameterControls(parameter.index);
        addRule(row.currentBox, valueBoxRule(row.currentBox, parameter.currentValueFigureHelp,
                                             parameter.currentValueHelp));
        addRule(row.newBox, valueBoxRule(row.newBox, parameter.newValueFigureHelp, parameter.newValueHelp));
        addRule(row.testButton, fixedRule(parameter.testHelp));
        addRule(row.saveButton, fixedRule(parameter.storeHelp));
    }
    addRule(m_window.Text9, stepFigureRule(m_window.Text9));
}

void HoverHelp::setHelpText(const QString &text)
{
    m_window.StatusBar1->helpPanel->setText(text);
}

void HoverHelp::addRule(QObject *control, Rule rule)
{
    m_rules.insert(control, std::move(rule));
    control->installEventFilter(this);
}

HoverHelp::Rule HoverHelp::fixedRule(const QString &text)
{
    return [text] { return std::optional<QString>(text); };
}

HoverHelp::Rule HoverHelp::valueBoxRule(const QLineEdit *box, const QString &figurePrefix,
                                        const QString &text)
{
    // The torque limit boxes give the motor's maximum current (the limit / 100).
    if (figurePrefix.isEmpty())
        return fixedRule(text);
    return [box, figurePrefix, text] { return figureText(box, 100.0, figurePrefix, AmpereSuffix, text); };
}

HoverHelp::Rule HoverHelp::stepFigureRule(const QLineEdit *box)
{
    return [box] { return figureText(box, 4.0, StepFigurePrefix, StepFigureSuffix, StepFigureShort); };
}

bool HoverHelp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        const auto rule = m_rules.constFind(watched);
        if (rule != m_rules.constEnd()) {
            auto *control = static_cast<QWidget *>(watched);
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            // A move that a child control passed on to its container is a
            // move over that child, not over the container's background.
            if (!control->childAt(at)) {
                if (const auto text = (*rule)())
                    setHelpText(*text);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
