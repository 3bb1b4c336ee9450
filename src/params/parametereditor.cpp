/*
 * Drives the parameter rows of the window: the scroll bars, the new value boxes and the read, test
 * and save buttons of each row P0 to P7, plus the whole-set buttons, all wired in the constructor.
 * Single-row operations talk to the board through ControllerLink, filling a current value box from
 * queryParameter's reply and sending new values as trial or store lines. The whole-set operations
 * reuse the single-row ones: reading loops over readParameter, and testing or saving loops over
 * the filled new value boxes. Each entry point that talks to the board first asks admitOperation
 * and returns untouched when refused.
 */
#include "params/parametereditor.h"

#include "common/cleaning.h"
#include "common/numbers.h"
#include "common/parametertable.h"
#include "link/commandlines.h"
#include "link/controllerlink.h"
#include "link/parameterquery.h"
#include "ui/dialogs.h"
#include "ui/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>

namespace {

const QString NoValueMessage = QStringLiteral("Nincs érték megadva.");
const QString NoValueTitle = QStringLiteral("Hiba");
const QString NothingToTestMessage = QStringLiteral("Nincs elküldhető paraméter.");
const QString NothingToSaveMessage = QStringLiteral("Nincs legalább egy új paraméter. Nincs mentés.");
const QString SaveToFileQuestion = QStringLiteral(
    "Microcontrollerbe a paraméterek elmentve , szeretnéd ZEMparam.txt filébe is menteni a beállításokat ?");
const QString SaveToFileTitle = QStringLiteral("Paraméterek mentése");
const QString LoneBlankMessage = QStringLiteral("dddd");

constexpr int TrialReadsAfterValue = 4;
constexpr int StoreReadsAfterValue = 5;

// Both text roles get the colour, so the caption follows it whichever of the two the style paints
// a check box caption with.
void setCaptionColour(QCheckBox *box, const QColor &colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    box->setPalette(palette);
}

} // namespace

ParameterEditor::ParameterEditor(Form1 &window, ControllerLink &link, Dialogs &dialogs, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_link(link)
    , m_dialogs(dialogs)
{
    for (int n = 0; n < ParameterTable::Count; ++n) {
        const ParameterControls row = m_window.parameterControls(n);
        // The bars do not track a dragged thumb, so valueChanged comes once
        // per arrow step, trough step, held-arrow repeat and thumb release.
        connect(row.scrollBar, &QScrollBar::valueChanged, this, [this, n] { takeScrollValue(n); });
        connect(row.newBox, &QLineEdit::textChanged, this, [this, n] { cleanNewValue(n); });
        connect(row.readButton, &QPushButton::clicked, this, [this, n] { readParameter(n); });
        connect(row.testButton, &QPushButton::clicked, this, [this, n] { testParameter(n); });
        connect(row.saveButton, &QPushButton::clicked, this, [this, n] { saveParameter(n); });
    }
    connect(m_window.Check1, &QCheckBox::clicked, this, &ParameterEditor::showInstantTestState);
    connect(m_window.Command3, &QPushButton::clicked, this, &ParameterEditor::readAllParameters);
    connect(m_window.Command27, &QPushButton::clicked, this, &ParameterEditor::testAllParameters);
    connect(m_window.Command20, &QPushButton::clicked, this, &ParameterEditor::saveAllParameters);
    connect(m_window.Command35, &QPushButton::clicked, this, &ParameterEditor::clearAllBoxes);

    // The caption starts black whatever the desktop theme's text colour is.
    setCaptionColour(m_window.Check1, QColor(0x00, 0x00, 0x00));
}

QLineEdit *ParameterEditor::currentBox(int n) const
{
    return m_window.parameterControls(n).currentBox;
}

QLineEdit *ParameterEditor::newBox(int n) const
{
    return m_window.parameterControls(n).newBox;
}

// Copies the application palette's base colour into the box, undoing any base colour set on that
// box alone.
void ParameterEditor::setWindowBackground(QLineEdit *box)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    box->setPalette(palette);
}

void ParameterEditor::takeScrollValue(int n)
{
    const QScrollBar *bar = m_window.parameterControls(n).scrollBar;
    newBox(n)->setText(QString::number(bar->value()));
    // With instant test on, each bar step becomes a trial of that parameter straight away.
    if (m_window.Check1->isChecked())
        testParameter(n);
}

void ParameterEditor::showInstantTestState()
{
    setCaptionColour(m_window.Check1,
                     m_window.Check1->isChecked() ? QColor(0xFF, 0x00, 0x00) : QColor(0x00, 0x00, 0x00));
}

// Runs on every change of the box's text, also on the change it makes
// itself: the setText below re-enters this rule, which then finds nothing
// more to change.
void ParameterEditor::cleanNewValue(int n)
{
    QLineEdit *box = newBox(n);
    const QString cleaned = cleanNewValueText(box->text());
    // The cleaning rule gives an empty text for anything it does not keep, so an empty result
    // means the box is cleared and its background reset.
    if (!cleaned.isEmpty()) {
        box->setText(cleaned);
        return; // a whole number, negative ones included, stays as it is
    }

    setWindowBackground(box);
    box->setText(QString());
}

// Empties the current value boxes first and the new value boxes second, each in row order P0 to
// P7.
void ParameterEditor::clearAllBoxes()
{
    for (int n = 0; n < ParameterTable::Count; ++n)
        currentBox(n)->setText(QString());
    for (int n = 0; n < ParameterTable::Count; ++n)
        newBox(n)->setText(QString());
}

void ParameterEditor::readParameter(int n)
{
    if (!m_link.admitOperation())
        return;
    // The box is cleared before the query, so a row that gets no reply shows nothing rather than a
    // stale value; the QPointer lets the reply handler skip a box that no longer exists when the
    // reply comes.
    QPointer<QLineEdit> box = currentBox(n);
    box->setText(QString());
    queryParameter(m_link, n, [box](const QString &text) {
        if (box)
            box->setText(text);
    });
}

// Floors the number before the range check, so "12.7" gives 12, "-0.5" gives -1, and "40000" gives
// none because 40000 exceeds 32767.
std::optional<int> ParameterEditor::toSigned16(const QString &text)
{
    const auto value = readFiniteNumber(text);
    if (!value)
        return std::nullopt;
    const double whole = std::floor(*value);
    if (whole < -32768.0 || whole > 32767.0)
        return std::nullopt;
    return static_cast<int>(whole);
}

void ParameterEditor::readAllParameters()
{
    if (!m_link.admitOperation())
        return;
    clearAllBoxes();
    // Every parameter is queried twice, P0 to P7 and then P0 to P7 again.
    for (int pass = 0; pass < 2; ++pass) {
        for (int n = 0; n < ParameterTable::Count; ++n)
            readParameter(n);
    }

    if (currentBox(0)->text() == QStringLiteral(" "))
        m_dialogs.inform(LoneBlankMessage);

    bool rangeMessageShown = false;
    // Only the first out-of-range value brings up a message; the loop stops there, and the bars of
    // the later rows are left where they were.
    for (int n = 0; n < ParameterTable::Count && !rangeMessageShown; ++n) {
        const ParameterDefinition &definition = ParameterTable::row(n);
        const auto value = toSigned16(currentBox(n)->text());
        if (!value)
            continue;
        if (*value < definition.minimum || *value > definition.maximum) {
            m_dialogs.inform(definition.rangeMessage);
            rangeMessageShown = true;
            continue;
        }
        // Moving the bar runs its change rule (and a trial when instant test
        // is on) before the next parameter is looked at.
        m_window.parameterControls(definition.index).scrollBar->setValue(*value);
    }

    // The new value boxes are emptied only when every value that read as a number was in range.
    if (!rangeMessageShown) {
        for (int n = 0; n < ParameterTable::Count; ++n)
            newBox(n)->setText(QString());
    }
    m_window.setMousePointer(Form1::MousePointer::Default);
}

void ParameterEditor::testParameter(int n)
{
    if (!m_link.admitOperation())
        return;
    // Before the value goes out, the parameter is read, an empty line is sent, and it is read
    // again.
    readParameter(n);
    m_link.sendLine(EmptyLine());
    readParameter(n);

    QLineEdit *box = newBox(n);
    if (box->text().isEmpty()) {
        m_dialogs.inform(NoValueMessage, NoValueTitle);
    } else {
        // When the box reads as a whole number, that form of it is put back into the box and is
        // what the value line carries.
        if (const auto whole = readWholeNumberText(box->text()))
            box->setText(*whole);
        m_window.setMousePointer(Form1::MousePointer::Busy);
        m_link.sendLine(ValueLine(box->text()));
        m_link.waitForReply();
        m_link.sendLine(EmptyLine());
        for (int i = 0; i < TrialReadsAfterValue; ++i)
            readParameter(n);
    }

    // Runs whether or not a value was sent: the pointer returns to default, and an empty line and
    // one more read close the trial.
    m_window.setMousePointer(Form1::MousePointer::Default);
    m_link.sendLine(EmptyLine());
    readParameter(n);
}

void ParameterEditor::saveParameter(int n)
{
    if (!m_link.admitOperation())
        return;
    readParameter(n);
    m_link.sendLine(EmptyLine());
    readParameter(n);

    const QLineEdit *box = newBox(n);
    // Unlike the trial, an empty box ends the save here, without the closing empty line and read.
    if (box->text().isEmpty()) {
        m_dialogs.inform(NoValueMessage, NoValueTitle);
        return;
    }

    m_link.sendLine(StorePair(box->text()));
    m_link.waitForReply();
    for (int i = 0; i < StoreReadsAfterValue; ++i)
        readParameter(n);
    m_link.sendLine(EmptyLine());
    readParameter(n);
}

// Returns how many boxes held text when their turn came, not how many the operation changed; zero
// means no box was filled.
int ParameterEditor::forEachFilledNewBox(void (ParameterEditor::*operation)(int))
{
    // Each box is looked at when its turn comes: an operation nested in a
    // wait may have filled or emptied it meanwhile.
    int filled = 0;
    for (int n = 0; n < ParameterTable::Count; ++n) {
        if (!newBox(n)->text().isEmpty()) {
            ++filled;
            (this->*operation)(n);
        }
    }
    return filled;
}

void ParameterEditor::testAllParameters()
{
    if (!m_link.admitOperation())
        return;
    // The notice appears only when no new value box held anything.
    if (forEachFilledNewBox(&ParameterEditor::testParameter) == 0)
        m_dialogs.inform(NothingToTestMessage);
}

void ParameterEditor::saveAllParameters()
{
    if (!m_link.admitOperation())
        return;
    // With no filled box, nothing is stored and the list file question is never asked.
    if (forEachFilledNewBox(&ParameterEditor::saveParameter) == 0) {
        m_dialogs.inform(NothingToSaveMessage);
        return;
    }

    if (m_dialogs.confirm(SaveToFileQuestion, SaveToFileTitle)) {
        m_window.setMousePointer(Form1::MousePointer::Busy);
        // The callback is optional; when none has been set, a Yes answer only shows the busy
        // pointer until it is reset below.
        if (m_appendRowToFile)
            m_appendRowToFile();
    }
    // Reset on every path past the store, whether the answer was Yes or No.
    m_window.setMousePointer(Form1::MousePointer::Default);
}
