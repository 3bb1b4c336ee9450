#pragma once

#include <QObject>

#include <functional>
#include <optional>

class ControllerLink;
class Dialogs;
class Form1;
class QLineEdit;
class QString;

// The parameter rows of the window: what the scroll bars, the new value
// boxes and the instant-test check box do, reading the board's values, and
// sending new values for a trial or a store.
//
// Every handler may run nested inside another one's wait for the board:
// nothing here is locked or disabled, and each operation looks at the
// controls at the moment it needs them. Only when the waits are nested as
// deep as the link allows does an operation that waits not start at all,
// before it has touched a control (ControllerLink::admitOperation).
class ParameterEditor : public QObject
{
    Q_OBJECT

public:
    ParameterEditor(Form1 &window, ControllerLink &link, Dialogs &dialogs, QObject *parent = nullptr);

    // Called by "Mind MENT" when the operator wants the stored set in the
    // list file as well; the list panel provides it.
    void setAppendRowToFile(std::function<void()> appendRowToFile) { m_appendRowToFile = std::move(appendRowToFile); }

    void takeScrollValue(int n);
    void showInstantTestState();
    void cleanNewValue(int n);
    void clearAllBoxes();

    void readParameter(int n);
    void readAllParameters();

    void testParameter(int n);
    void saveParameter(int n);
    void testAllParameters();
    void saveAllParameters();

    // How "Mind KIOLVAS" reads a current value box: a text that reads as a
    // number whose floor lies within -32768..32767 gives that floor; empty
    // text, a lone blank, a reply text and anything beyond 16 bits give none.
    static std::optional<int> toSigned16(const QString &text);

private:
    // Runs operation(n) for every new value box that holds a value, P0 to
    // P7; returns how many did.
    int forEachFilledNewBox(void (ParameterEditor::*operation)(int));
    QLineEdit *currentBox(int n) const;
    QLineEdit *newBox(int n) const;
    // The system's window background colour, as the cleaning rule sets it.
    static void setWindowBackground(QLineEdit *box);

    Form1 &m_window;
    ControllerLink &m_link;
    Dialogs &m_dialogs;
    std::function<void()> m_appendRowToFile;
};
