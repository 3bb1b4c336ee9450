#pragma once

#include <QObject>

#include <functional>

class ControllerLink;
class Dialogs;
class Form1;

// The parameter rows of the window: what the scroll bars, the new value
// boxes and the instant-test check box do, reading the board's values, and
// sending new values for a trial or a store.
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

private:
    Form1 &m_window;
    ControllerLink &m_link;
    Dialogs &m_dialogs;
    std::function<void()> m_appendRowToFile;
};
