#include "ui/hoverhelp.h"

#include "common/numbers.h"
#include "ui/form1.h"
#include "ui/statusbar.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

#include <cmath>

namespace {

// The controls with a fixed help text, by control name.
struct FixedHelp
{
    const char *control;
    const char *text; // UTF-8
};

const FixedHelp fixedHelp[] = {
    {"Text1", "Microcontrollerben jelenleg használt velocity limit (sebesség határ) érték"},
    {"Text2", "Microcontrollerben jelenleg használt velocity feedback (sebesség visszajelzés) érték"},
    {"Text3", "Microcontrollerben jelenleg használt P gain (P tag) érték"},
    {"Text4", "Microcontrollerben jelenleg használt I gain (I tag) érték"},
    {"Text6", "Microcontrollerben jelenleg használt EMF érték"},
    {"Text7", "Microcontrollerben jelenleg használt gear ratio érték ."},
    {"Text8", "Microcontrollerben jelenleg használt D gain (D tag) érték"},
    {"Text10", "Új velocity limit értéket itt adhatsz meg .  Scroll bar értéke ide kerül."},
    {"Text11", "Új velocity feedback értéket itt adhatsz meg .  Scroll bar értéke ide kerül."},
    {"Text12", "Új P gain értéket itt adhatsz meg . Scroll bar értéke ide kerül."},
    {"Text13", "Új I gain értéket itt adhatsz meg .  Scroll bar értéke ide kerül."},
    {"Text15", "Új EMS feedback értéket itt adhatsz meg . Scroll bar értéke ide kerül."},
    {"Text16", "Új beállított gear ratio érték. Scroll bar értéke ide kerül."},
    {"Text17", "Új D gain értéket itt adhatsz meg .  Scroll bar értéke ide kerül."},
    {"Command1", "Új velocity limit értéket elküldöd a microconrollerbe mentés nélkül (teszt érték)."},
    {"Command13", "Új velocity feedback értéket elküldöd a microconrollerbe mentés nélkül (teszt érték)."},
    {"Command14", "Új P gain értéket elküldöd a microconrollerbe mentés nélkül (teszt érték)."},
    {"Command15", "Új I gain értéket elküldöd a microconrollerbe mentés nélkül (teszt érték)."},
    {"Command16", "Új torque limit értéket elküldöd a microconrollerbe mentés nélkül (teszt érték)."},
    {"Command17", "Új EMF feedback értéket elküldöd a microconrollerbe mentés nélkül (teszt érték)."},
    {"Command18", "Új gear ratio értéket elküldöd a microconrollerbe mentés nélkül (teszt érték)."},
    {"Command19", "Új D gain értéket elküldöd a microconrollerbe mentés nélkül (teszt érték)."},
    {"Command12", "Új velocity limit értéket elküldöd a microconrollerbe , új érték mentéssel."},
    {"Command2", "Új velocity feedback értéket elküldöd a microconrollerbe , új érték mentéssel."},
    {"Command21", "Új P gain értéket elküldöd a microconrollerbe , új érték mentéssel."},
    {"Command22", "Új I gain értéket elküldöd a microconrollerbe , új érték mentéssel."},
    {"Command23", "Új torque limit értéket elküldöd a microconrollerbe , új érték mentéssel."},
    {"Command24", "Új EMF feedback értéket elküldöd a microconrollerbe , új érték mentéssel."},
    {"Command25", "Új gear ratio értéket elküldöd a microconrollerbe , új érték mentéssel."},
    {"Command26", "Új D gain értéket elküldöd a microconrollerbe , új érték mentéssel."},
    {"Command3", "Microcontrollerben jelenleg használt összes érték kiolvasása"},
    {"Command27", "Minden új értéket elküldöd a microconrollerbe , új érték mentés nélkül."},
    {"Command20", "Minden új értéket elküldöd a microconrollerbe , új értékek mentéssel."},
    {"Check1", "Kiválasztás esetén a scroll bar értéket azonnal mentés nélkül(teszt módban) elküldi a microcontrollerbe."},
    {"Command31", "Motor futás szabályozattlan módban a scroll baron beállított sebességen."},
    {"Command32", "Motor futás PID szabályozott módban a scroll baron beállított sebességen."},
    {"Command28", "Lépteti a motort a kiválasztott irányba a megadott lépésjel számmal P0 sebességen."},
    {"Option1", "Motor forgásirány léptetõ módban (+)."},
    {"Option2", "Motor forgásirány léptetõ módban (-)."},
    {"Command34", "Motor futás leállítása."},
    {"List1", "Filében tárolt paraméterlista. "},
    {"Command36", "A filében tárolt paraméterlista betöltése , megnyitása."},
    {"Command29", "Filében tárolt paraméterlista frissítése."},
};

// The torque limit boxes give the motor's maximum current (the limit / 100).
const QString CurrentValueTorquePrefix = QStringLiteral(
    "Microcontrollerben jelenleg használt torque limit (nyomaték határ) érték. Motor max áram : ");
const QString CurrentValueTorqueShort =
    QStringLiteral("Microcontrollerben jelenleg használt torque limit (nyomaték határ) érték");
const QString NewValueTorquePrefix = QStringLiteral("Új torque limit (nyomaték határ) érték. Motor max áram : ");
const QString NewValueTorqueShort = QStringLiteral("Új torque limit (nyomaték határ) érték.");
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

    for (const FixedHelp &entry : fixedHelp) {
        auto *control = m_window.findChild<QWidget *>(QLatin1String(entry.control));
        Q_ASSERT_X(control, "HoverHelp", entry.control);
        if (!control)
            continue;
        const QString text = QString::fromUtf8(entry.text);
        addRule(control, [text] { return std::optional<QString>(text); });
    }
    // The rows of the list box are its viewport, which gets the moves over them.
    addRule(m_window.List1->viewport(), m_rules.value(m_window.List1));

    addRule(m_window.Text5, torqueCurrentRule(m_window.Text5, CurrentValueTorquePrefix, CurrentValueTorqueShort));
    addRule(m_window.Text14, torqueCurrentRule(m_window.Text14, NewValueTorquePrefix, NewValueTorqueShort));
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

HoverHelp::Rule HoverHelp::torqueCurrentRule(const QLineEdit *box, const QString &prefix,
                                             const QString &shortText) const
{
    return [box, prefix, shortText] { return figureText(box, 100.0, prefix, AmpereSuffix, shortText); };
}

HoverHelp::Rule HoverHelp::stepFigureRule(const QLineEdit *box) const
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
